#pragma once

#include <string>

namespace zuz {
class IConfigManager;
}

/// Reads the `AirbusClass2` section of the application state; never writes it.
class AirbusClass2Settings {
public:
    explicit AirbusClass2Settings(const zuz::IConfigManager* config) : mConfig(config) {}

    /// The key's text, or `defaultValue` when the section or key is missing.
    std::string getValue(const std::string& key, const std::string& defaultValue) const;
    /// The connection event value that the device reports when it is connected.
    std::string getConnectedEventValue() const;

private:
    const zuz::IConfigManager* mConfig;
};
