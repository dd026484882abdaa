#pragma once

#include "framework/config/IZavaConfigManager.h"

#include <memory>
#include <string>

namespace zuz {

class XMLConfigManager;

/// "AppState.xml": the generic settings go to one XML manager unchanged; on creation
/// and reload the defaults the file lacks are added, never overwriting the user's values.
class ZavaXMLConfigManager final : public IZavaConfigManager {
public:
    ZavaXMLConfigManager(const std::string& path, const std::string& rootName);
    ~ZavaXMLConfigManager() override;
    ZavaXMLConfigManager(const ZavaXMLConfigManager&) = delete;
    ZavaXMLConfigManager& operator=(const ZavaXMLConfigManager&) = delete;

    bool reload() override;
    bool save() override;

    bool getBool(const std::string& key, bool& value, const std::string& section) const override;
    bool getDouble(const std::string& key, double& value, const std::string& section) const override;
    bool getInt(const std::string& key, int& value, const std::string& section) const override;
    bool getString(const std::string& key, std::string& value, const std::string& section) const override;

    bool setBool(const std::string& key, bool value, const std::string& section) override;
    bool setDouble(const std::string& key, double value, const std::string& section) override;
    bool setInt(const std::string& key, int value, const std::string& section) override;
    bool setString(const std::string& key, const std::string& value, const std::string& section) override;

    bool readWxProducts(std::vector<WxProductSettings>& products) const override;
    bool writeWxProducts(const std::vector<WxProductSettings>& products) override;
    void writeDefaults() override;
    void writeDefaultProducts() override;

private:
    std::unique_ptr<XMLConfigManager> mConfig;
};

}  // namespace zuz

/// The process-wide application state over "AppState.xml" (root `ZavaPlus`), created on first use.
zuz::IZavaConfigManager* getAppConfigManager();
/// Destroys the process-wide instance, which saves the file; the next call creates a new one.
void releaseAppConfigManager();
