#pragma once

#include "framework/config/ForwardingConfigManager.h"
#include "framework/config/IZavaConfigManager.h"

#include <memory>
#include <string>

namespace zuz {

class XMLConfigManager;

/// "AppState.xml": the generic settings go to one XML manager unchanged; on creation
/// and reload the defaults the file lacks are added, never overwriting the user's values.
class ZavaXMLConfigManager final : public ForwardingConfigManager<IZavaConfigManager> {
public:
    ZavaXMLConfigManager(const std::string& path, const std::string& rootName);
    ~ZavaXMLConfigManager() override;
    ZavaXMLConfigManager(const ZavaXMLConfigManager&) = delete;
    ZavaXMLConfigManager& operator=(const ZavaXMLConfigManager&) = delete;

    bool reload() override;

    bool readWxProducts(std::vector<WxProductSettings>& products) const override;
    bool writeWxProducts(const std::vector<WxProductSettings>& products) override;
    void writeDefaults() override;
    void writeDefaultProducts() override;

private:
    IConfigManager& settings() const override;

    std::unique_ptr<XMLConfigManager> mConfig;
};

}  // namespace zuz

/// The process-wide application state over "AppState.xml" (root `ZavaPlus`), created on first use.
zuz::IZavaConfigManager* getAppConfigManager();
/// Destroys the process-wide instance, which saves the file; the next call creates a new one.
void releaseAppConfigManager();
