/*
 * Keeps the download choices that the settings screens edit and translates them to and from the
 * stored form. Storage lists single sources, while the screens work with product groups, so load
 * maps each source to its group and save spreads each group over its sources again. Two value sets
 * exist, and every operation works on the one the selector picks at that moment. Saving products
 * also needs the view, whose list supplies the setting fields the screens do not edit.
 */
#include "weather/download/WxDownloadSettings.h"

#include "framework/config/ZavaXMLConfigManager.h"
#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"
#include "weather/download/IWxProductsView.h"
#include "weather/records/WxProductCatalogue.h"

#include <algorithm>
#include <cstdio>

namespace {

using zuz::modules::CORE;
const char* const kInternet = "Internet";

/// The first and last minute values of the choice lists the screens offer.
constexpr std::int32_t kFirstFetchInterval = 5;
constexpr std::int32_t kLastForecastSpan = 1260;
constexpr std::int32_t kLastObservationSpan = -180;
/// Minutes read when "AppState.xml" has no fetch interval.
constexpr int kMissingFetchIntervalSecs = 3;

/// Products a reset switches on: radar, satellite, lightning, SIGMETs, airport
/// weather, winds, cloud tops, turbulence, icing and PIREPs.
bool enabledByDefault(std::int32_t productId) {
    static const std::set<std::int32_t> products{0, 1, 2, 4, 5, 6, 7, 8, 9, 10};
    return products.count(productId) != 0;
}

}  // namespace

WxDownloadSettings::WxDownloadSettings() = default;

// Returns a reference into one of the two sets. It keeps pointing to that set after setSelector
// switches, so fetch it again after a switch.
WxDownloadValues& WxDownloadSettings::currentSettings() {
    return mUseFirstSet ? mFirst : mSecond;
}

zuz::IZavaConfigManager& WxDownloadSettings::config() {
    return mConfig != nullptr ? *mConfig : *getAppConfigManager();
}

void WxDownloadSettings::load() {
    WxDownloadValues& values = currentSettings();
    zuz::IZavaConfigManager& settings = config();
    settings.getBool("AutoUpdate", values.autoUpdate, kInternet);
    settings.getString("ConnectionType", values.connectionType, kInternet);
    settings.getBool("FavoriteAirports", values.favoriteAirports, kInternet);
    settings.getBool("UserCanSelect", values.userCanSelect, kInternet);

    int fetchSecs = kMissingFetchIntervalSecs;
    settings.getInt("FetchIntervalSecs", fetchSecs, kInternet);
    // Whole minutes, rounded down and at least one: 150 seconds give 2, and anything below 120
    // gives 1.
    values.fetchMinutes = std::max(fetchSecs / 60, 1);

    values.products.clear();
    std::vector<WxProductSetting> products;
    settings.readWxProducts(products);
    for (const WxProductSetting& product : products) {
        // One entry is added per stored source, so a group with several sources appears several
        // times with the same productId.
        values.products.push_back({WxProductCatalogue::getGroup(product.productId), product.minToDownload,
                                   product.isActive});
    }

    std::string coverage;
    settings.getString("Coverage", coverage, kInternet);
    loadCoverage(coverage);
}

void WxDownloadSettings::loadCoverage(const std::string& text) {
    // Sizes the list to 96 as well as clearing it, which the indexing below relies on.
    resetCoverage(false);
    std::vector<bool>& coverage = currentSettings().coverage;
    std::string::size_type begin = 0;
    while (begin < text.size()) {
        std::string::size_type end = text.find(',', begin);
        if (end == std::string::npos) {
            end = text.size();
        }
        const std::string piece = text.substr(begin, end - begin);
        begin = end + 1;
        unsigned row = 0;
        unsigned column = 0;
        // The digit 2 is a fixed prefix, followed by row and column. "23-4" is row 3, column 4,
        // and sets bit (7 - 3) * 12 + 4 = 52. Empty or malformed pieces are skipped.
        if (std::sscanf(piece.c_str(), "2%u-%u", &row, &column) != 2) {
            continue;
        }
        // Both numbers are unsigned, so an upper limit is enough; a negative number wraps to a
        // huge one and is dropped.
        if (row < static_cast<unsigned>(coverageRows) && column < static_cast<unsigned>(coverageColumns)) {
            coverage[static_cast<std::size_t>(coverageBit(static_cast<int>(column), static_cast<int>(row)))] = true;
        }
    }
}

std::string WxDownloadSettings::coverageText() {
    const std::vector<bool>& coverage = currentSettings().coverage;
    std::string text;
    for (std::size_t i = 0; i < coverage.size(); ++i) {
        if (coverage[i]) {
            // Reverses coverageBit: bit 52 gives row 7 - 52 / 12 = 3 and column 52 % 12 = 4,
            // written as "23-4,". The comma after the last tile does no harm, as loadCoverage
            // stops at the end of the text.
            const std::size_t row = coverageRows - 1 - i / coverageColumns;
            text += "2" + std::to_string(row) + "-" + std::to_string(i % coverageColumns) + ",";
        }
    }
    return text;
}

void WxDownloadSettings::save() {
    WxDownloadValues& values = currentSettings();
    zuz::IZavaConfigManager& settings = config();
    settings.setString("Coverage", coverageText(), kInternet);

    // Without a view only the product list is left out; the other settings are still written.
    if (mView == nullptr) {
        ZUZ_LOG(zuz::LOG_ERROR, CORE,
                "zavaView == null which should not happen, refactoring went wrong. Wx products settings will not be "
                "saved.");
    } else {
        std::vector<WxProductSetting> products;
        mView->getProducts(products);
        for (WxProductSetting& product : products) {
            // Everything is switched off first, so a source that no choice covers is stored as
            // inactive with its minutes unchanged.
            product.isActive = false;
        }
        for (const WxProductChoice& choice : values.products) {
            // Each choice is applied to every source of its group. When a group occurs more than
            // once, the last entry decides for all its sources.
            for (const WPDSource::Type type : WxProductCatalogue::getGroupProducts(choice.productId)) {
                const auto found = std::find_if(products.begin(), products.end(),
                                                [type](const WxProductSetting& p) { return p.productId == type; });
                if (found == products.end()) {
                    ZUZ_LOG(zuz::LOG_ERROR, CORE, "WPDSource::Type " << type << "not found in Wx downloader products");
                    continue;
                }
                found->isActive = choice.enabled;
                found->minToDownload = choice.minutes;
            }
        }
        settings.writeWxProducts(products);
    }

    settings.setBool("AutoUpdate", values.autoUpdate, kInternet);
    settings.setString("FetchIntervalSecs", std::to_string(static_cast<std::int64_t>(values.fetchMinutes) * 60),
                       kInternet);
    settings.setBool("FavoriteAirports", values.favoriteAirports, kInternet);
    // Passes a copy, because the callee assigns to the very field this value comes from.
    saveConnectionType(std::string(values.connectionType));
}

void WxDownloadSettings::saveConnectionType(const std::string& type) {
    currentSettings().connectionType = type;
    config().setString("ConnectionType", type, kInternet);
}

// Changes only choices that are already listed, so load has to come first for any product to be
// switched on. Connection type and favourite airports keep their values.
void WxDownloadSettings::resetToDefaults() {
    WxDownloadValues& values = currentSettings();
    values.autoUpdate = true;
    values.fetchMinutes = kFirstFetchInterval;
    for (WxProductChoice& choice : values.products) {
        choice.enabled = enabledByDefault(choice.productId);
        applyMinInterval(choice);
    }
    resetCoverage(true);
}

bool WxDownloadSettings::applyMinInterval(WxProductChoice& choice) {
    const std::vector<WPDSource::Type> sources = WxProductCatalogue::getGroupProducts(choice.productId);
    if (sources.empty()) {
        ZUZ_LOG(zuz::LOG_ERROR, CORE,
                "No WPDSource fond for type: " << choice.productId << ", product.minInterval wont be set.");
        return false;
    }
    // The first source decides for the whole group: 1260 minutes ahead for a forecast, 180 back
    // for an observation.
    choice.minutes = WxProductCatalogue::isForecast(sources.front()) ? kLastForecastSpan : kLastObservationSpan;
    return true;
}

void WxDownloadSettings::applyProductMinIntervals() {
    for (WxProductChoice& choice : currentSettings().products) {
        if (choice.enabled) {
            applyMinInterval(choice);
        }
    }
}

// Minutes, fetch interval and connection type survive, so a product switched on again keeps its
// span.
void WxDownloadSettings::clearAll() {
    resetCoverage(false);
    WxDownloadValues& values = currentSettings();
    for (WxProductChoice& choice : values.products) {
        choice.enabled = false;
    }
    values.autoUpdate = false;
    values.favoriteAirports = false;
    values.force = false;
}

// The set merges the repeated entries of a group into one key.
void WxDownloadSettings::enabledProductKeys(std::set<std::string>& keys) {
    keys.clear();
    for (const WxProductChoice& choice : currentSettings().products) {
        if (choice.enabled) {
            keys.insert(WxProductCatalogue::getGroupKey(choice.productId));
        }
    }
}

void WxDownloadSettings::resetCoverage(bool value) {
    currentSettings().coverage.assign(coverageTileCount, value);
}
