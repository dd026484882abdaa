#pragma once

#include <string>

namespace zuz {

/// Typed settings addressed by a section path ("A/B") and a key. Reads leave the
/// output untouched and answer false when the section or key is missing; writes
/// create missing sections and answer whether the key already existed.
class IConfigManager {
public:
    virtual ~IConfigManager() = default;

    virtual bool reload() = 0;
    virtual bool save() = 0;

    virtual bool getBool(const std::string& key, bool& value, const std::string& section) const = 0;
    virtual bool getDouble(const std::string& key, double& value, const std::string& section) const = 0;
    virtual bool getInt(const std::string& key, int& value, const std::string& section) const = 0;
    virtual bool getString(const std::string& key, std::string& value, const std::string& section) const = 0;

    virtual bool setBool(const std::string& key, bool value, const std::string& section) = 0;
    virtual bool setDouble(const std::string& key, double value, const std::string& section) = 0;
    virtual bool setInt(const std::string& key, int value, const std::string& section) = 0;
    virtual bool setString(const std::string& key, const std::string& value, const std::string& section) = 0;

    /// Where a settings file that existed but could not be read was moved aside when
    /// the settings were reset to defaults; empty when nothing was reset.
    virtual std::string setAsideFile() const { return {}; }
};

}  // namespace zuz
