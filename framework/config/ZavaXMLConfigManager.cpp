/*
 * Layers the application state over an `XMLConfigManager`: plain settings are forwarded through
 * `settings()`, while the weather table is read and written element by element. Both construction
 * and `reload` finish by filling in missing defaults, so the basic `Internet` keys exist even with
 * a new file. These additions live in memory until the document is saved, by `save` or on
 * destruction. The free functions at the end manage one shared instance, created on first request
 * under a mutex.
 */
#include "framework/config/ZavaXMLConfigManager.h"

#include "framework/config/WxProductCodes.h"
#include "framework/config/XMLConfigManager.h"
#include "framework/logger/Logger.h"

#include <algorithm>
#include <array>
#include <mutex>

namespace zuz {
namespace {

const ModuleId kWcfg = moduleId("WCFG");

const char* const kProducts = "WxProducts";
const char* const kProduct = "WxProduct";

/// Products a first start downloads, in the order they are added to the file.
const std::array<WxProductSettings, 19>& defaultProducts() {
    // Each row fills `WxProductSettings` in member order: {2, true, -180, 5, 15, 0} is id 2
    // ("NEXRAD"), active, with `minToDownload` -180, `sampleDuration` 5, `sampleValidity` 15 and
    // `expirationWarningInterval` 0. The ids 0 to 18 appear once each.
    static const std::array<WxProductSettings, 19> table{{
        {8, true, 0, 180, 0, 0},
        {0, true, 0, 180, 0, 0},
        {1, true, 0, 10, 0, 0},
        {3, true, 0, 10, 0, 0},
        {2, true, -180, 5, 15, 0},
        {10, true, -180, 10, 15, 0},
        {11, true, -180, 10, 15, 0},
        {18, true, -180, 5, 15, 0},
        {5, true, -180, 10, 30, 0},
        {4, true, -180, 10, 30, 0},
        {6, true, 0, 5, 0, 0},
        {9, true, 0, 180, 0, 0},
        {7, true, 0, 15, 0, 0},
        {12, true, 0, 180, 0, 0},
        {13, true, 0, 5, 0, 0},
        {16, true, 0, 5, 0, 0},
        {15, true, 0, 180, 0, 0},
        {14, true, 0, 180, 0, 0},
        {17, true, -180, 5, 15, 0},
    }};
    return table;
}

const char* yesNo(bool value) {
    return value ? "Yes" : "No";
}

void setIfPresent(XMLConfigManager::Node* product, const std::string& key, const std::string& value) {
    if (XMLConfigManager::Node* element = XMLConfigManager::findElement(product, key, false)) {
        XMLConfigManager::replaceText(element, value);
    }
}

std::mutex& instanceMutex() {
    static std::mutex mutex;
    return mutex;
}

std::unique_ptr<ZavaXMLConfigManager>& instance() {
    static std::unique_ptr<ZavaXMLConfigManager> manager;
    return manager;
}

}  // namespace

ZavaXMLConfigManager::ZavaXMLConfigManager(const std::string& path, const std::string& rootName)
    : mConfig(std::make_unique<XMLConfigManager>(path, rootName)) {
    writeDefaults();
}

ZavaXMLConfigManager::~ZavaXMLConfigManager() {
    mConfig.reset();
    ZUZ_LOG(LOG_DEBG, kWcfg, "~ZavaXMLConfigManager");
}

// Reloading replaces the whole tree, including defaults added earlier, so they are filled in
// again; the result still tells only whether the file was parsed.
bool ZavaXMLConfigManager::reload() {
    const bool parsed = mConfig->reload();
    writeDefaults();
    return parsed;
}

IConfigManager& ZavaXMLConfigManager::settings() const {
    return *mConfig;
}

bool ZavaXMLConfigManager::readWxProducts(std::vector<WxProductSettings>& products) const {
    XMLConfigManager::Node* table = XMLConfigManager::findElement(mConfig->rootElement(), kProducts, true);
    if (!table) {
        return false;
    }
    bool appended = false;
    for (XMLConfigManager::Node* element : XMLConfigManager::childElements(table, kProduct)) {
        std::string name;
        if (!XMLConfigManager::readText(element, "WxName", name)) {
            continue;
        }
        WxProductSettings product;
        product.productId = wxProductIdOfCode(name);
        // The count doubles as the "unknown" id. Skipping the row keeps returned ids within 0-18
        // and leaves the row itself in the document.
        if (product.productId == wxProductCodeCount) {
            ZUZ_LOG(LOG_ERROR, kWcfg, "XML config contains unknown product: " << name);
            continue;
        }
        // These three keys are required, and a row lacking one is skipped; the two keys read
        // further down are optional and stay 0 when absent.
        std::string active;
        std::string minToDownload;
        std::string sampleDuration;
        if (!XMLConfigManager::readText(element, "IsActive", active) ||
            !XMLConfigManager::readText(element, "MinToDownload", minToDownload) ||
            !XMLConfigManager::readText(element, "SampleDuration", sampleDuration)) {
            continue;
        }
        product.isActive = active == "Yes";
        product.minToDownload = XMLConfigManager::parseInt(minToDownload);
        product.sampleDuration = XMLConfigManager::parseInt(sampleDuration);
        std::string text;
        if (XMLConfigManager::readText(element, "SampleValidity", text)) {
            product.sampleValidity = XMLConfigManager::parseInt(text);
        }
        if (XMLConfigManager::readText(element, "ExpirationWarningInterval", text)) {
            product.expirationWarningInterval = XMLConfigManager::parseInt(text);
        }
        products.push_back(product);
        appended = true;
    }
    return appended;
}

bool ZavaXMLConfigManager::writeWxProducts(const std::vector<WxProductSettings>& products) {
    // Working copy of the products still to be placed: a matching row takes its product out, and
    // what remains is appended. With ids 2 and 5 given and a table holding only "NEXRAD", id 2
    // updates that row and id 5 becomes a new "SAT" row.
    std::vector<WxProductSettings> left = products;
    XMLConfigManager::Node* table = XMLConfigManager::findElement(mConfig->rootElement(), kProducts, true);
    if (!table) {
        // The section is not created here; without it nothing is written and the answer is false.
        XMLConfigManager::Node* internet = mConfig->findSection("Internet");
        if (!internet) {
            return false;
        }
        table = XMLConfigManager::appendElement(internet, kProducts, "");
    }

    bool changed = false;
    for (XMLConfigManager::Node* element : XMLConfigManager::childElements(table, kProduct)) {
        std::string name;
        if (!XMLConfigManager::readText(element, "WxName", name)) {
            continue;
        }
        const auto match = std::find_if(left.begin(), left.end(), [&name](const WxProductSettings& product) {
            return wxProductCode(product.productId) == name;
        });
        if (match == left.end()) {
            continue;
        }
        // Only keys the element already has are set: an element is never reshaped.
        setIfPresent(element, "IsActive", yesNo(match->isActive));
        setIfPresent(element, "MinToDownload", std::to_string(match->minToDownload));
        setIfPresent(element, "SampleDuration", std::to_string(match->sampleDuration));
        setIfPresent(element, "SampleValidity", std::to_string(match->sampleValidity));
        setIfPresent(element, "ExpirationWarningInterval", std::to_string(match->expirationWarningInterval));
        // `match` is invalid after the erase, so this must follow its last use.
        left.erase(match);
        changed = true;
    }

    for (const WxProductSettings& product : left) {
        // Every field is written so that nothing given here is lost on the way back.
        XMLConfigManager::Node* element = XMLConfigManager::appendElement(table, kProduct, "");
        XMLConfigManager::appendElement(element, "WxName", wxProductCode(product.productId));
        XMLConfigManager::appendElement(element, "IsActive", yesNo(product.isActive));
        XMLConfigManager::appendElement(element, "MinToDownload", std::to_string(product.minToDownload));
        XMLConfigManager::appendElement(element, "SampleDuration", std::to_string(product.sampleDuration));
        XMLConfigManager::appendElement(element, "SampleValidity", std::to_string(product.sampleValidity));
        XMLConfigManager::appendElement(element, "ExpirationWarningInterval",
                               std::to_string(product.expirationWarningInterval));
        changed = true;
    }
    return changed;
}

// `setIfMissing` keeps values already in the file and creates the section on the way. The products
// come last because a new table needs the `Internet` section. The `Internet` key under
// `Environment` does not clash with that section, as a section path starts among the root's direct
// children.
void ZavaXMLConfigManager::writeDefaults() {
    mConfig->setIfMissing("Internet", "Yes", "Environment");
    mConfig->setIfMissing("UserCanSelect", "Yes", "Internet");
    mConfig->setIfMissing("AutoUpdate", "No", "Internet");
    mConfig->setIfMissing("FetchIntervalSecs", "600", "Internet");
    mConfig->setIfMissing("ConnectionType", "Broadband", "Internet");
    mConfig->setIfMissing("FavoriteAirports", "No", "Internet");
    writeDefaultProducts();
}

// Compares by id only, so a product that was switched off or tuned keeps its values. If the table
// holds just complete rows for ids 0 and 1, the other 17 are appended in the order of the default
// table.
void ZavaXMLConfigManager::writeDefaultProducts() {
    std::vector<WxProductSettings> present;
    readWxProducts(present);
    std::vector<WxProductSettings> missing;
    for (const WxProductSettings& product : defaultProducts()) {
        const bool found = std::any_of(present.begin(), present.end(), [&product](const WxProductSettings& p) {
            return p.productId == product.productId;
        });
        if (!found) {
            missing.push_back(product);
        }
    }
    if (!missing.empty()) {
        writeWxProducts(missing);
    }
}

}  // namespace zuz

// The path is relative, so it depends on the working directory of the process. The lock covers
// creating and fetching the instance, not later calls through the returned pointer, which the
// caller must not delete.
zuz::IZavaConfigManager* getAppConfigManager() {
    std::lock_guard lock(zuz::instanceMutex());
    auto& manager = zuz::instance();
    if (!manager) {
        manager = std::make_unique<zuz::ZavaXMLConfigManager>("AppState.xml", "ZavaPlus");
    }
    return manager.get();
}

// Destroying the instance saves the file and leaves pointers from `getAppConfigManager` dangling;
// a later request builds a new manager from the file.
void releaseAppConfigManager() {
    std::lock_guard lock(zuz::instanceMutex());
    zuz::instance().reset();
}
