/*
 * Implements the shared settings calls of a manager interface by handing each one to the manager
 * that `settings()` returns. `Interface` has to derive from `IConfigManager`, and a concrete
 * subclass supplies `settings()` together with the operations that `Interface` adds. The target is
 * asked for on each call, so no state is kept here. Results come back unchanged; a subclass that
 * must do more, such as restoring defaults after a reload, overrides that method.
 */
#pragma once

#include "framework/config/IConfigManager.h"

#include <string>

namespace zuz {

/// The typed settings of `IConfigManager` passed unchanged to another manager, for a
/// store that adds its own operations (`Interface`) on top of a plain one.
template <class Interface>
class ForwardingConfigManager : public Interface {
public:
    bool reload() override { return settings().reload(); }
    bool save() override { return settings().save(); }

    bool getBool(const std::string& key, bool& value, const std::string& section) const override {
        return settings().getBool(key, value, section);
    }
    bool getDouble(const std::string& key, double& value, const std::string& section) const override {
        return settings().getDouble(key, value, section);
    }
    bool getInt(const std::string& key, int& value, const std::string& section) const override {
        return settings().getInt(key, value, section);
    }
    bool getString(const std::string& key, std::string& value, const std::string& section) const override {
        return settings().getString(key, value, section);
    }

    bool setBool(const std::string& key, bool value, const std::string& section) override {
        return settings().setBool(key, value, section);
    }
    bool setDouble(const std::string& key, double value, const std::string& section) override {
        return settings().setDouble(key, value, section);
    }
    bool setInt(const std::string& key, int value, const std::string& section) override {
        return settings().setInt(key, value, section);
    }
    bool setString(const std::string& key, const std::string& value, const std::string& section) override {
        return settings().setString(key, value, section);
    }
    // `IConfigManager` already answers this with an empty string, so without the override a file
    // moved aside would go unreported.
    std::string setAsideFile() const override { return settings().setAsideFile(); }

protected:
    /// The manager every typed setting goes to.
    virtual IConfigManager& settings() const = 0;
};

}  // namespace zuz
