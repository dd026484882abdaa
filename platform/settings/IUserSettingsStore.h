#pragma once

#include <string>

/// The answer of a settings read.
struct SettingsRead {
    enum Status {
        FOUND,
        /// No settings were ever stored (the store's file does not exist).
        NO_STORE,
        /// The store exists but holds no such value.
        NO_VALUE,
        /// The store cannot be read; `error` says why.
        STORE_UNREADABLE,
        /// The value is there but is no text or too long; `error` says why.
        VALUE_UNREADABLE,
    };
    Status status = STORE_UNREADABLE;
    std::string value;
    std::string error;
};

/// Per-user settings kept between runs, keyed by a path-like text such as
/// "SOFTWARE/Zava/Version" (the place Windows programs keep them in the registry).
class IUserSettingsStore {
public:
    virtual SettingsRead read(const std::string& key) const = 0;
    /// Stores the value under key, keeping the other values; on failure returns
    /// false and sets error.
    virtual bool write(const std::string& key, const std::string& value, std::string& error) = 0;
    /// Where the values are kept, to name it to whoever mends it; empty when nothing names it.
    virtual std::string location() const { return {}; }
    virtual ~IUserSettingsStore() = default;
};
