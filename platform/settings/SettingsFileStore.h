#pragma once

#include "platform/settings/IUserSettingsStore.h"

#include <cstddef>
#include <mutex>
#include <string>

/// User settings in one JSON object of texts, "registry.json" in a folder of the
/// caller's choice, private to the user (mode 0600) and replaced whole on every
/// write so that a crash never leaves half a file.
class SettingsFileStore final : public IUserSettingsStore {
public:
    static constexpr const char* FILE_NAME = "registry.json";
    /// The longest value read, with its terminating zero byte, as a registry
    /// query buffer holds it.
    static constexpr std::size_t VALUE_LIMIT = 1024;

    explicit SettingsFileStore(std::string folder);

    SettingsRead read(const std::string& key) const override;
    bool write(const std::string& key, const std::string& value, std::string& error) override;
    std::string location() const override { return filePath(); }

    std::string filePath() const;

private:
    std::string mFolder;
    mutable std::mutex mMutex;
};
