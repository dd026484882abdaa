#pragma once

#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

/// A weather download source, 0-18 (the catalogue's `sourceType` column).
namespace WPDSource {
using Type = std::int32_t;
}

/// The one constant description of every weather download source: ties the
/// download name (weather requests and packages), the source key ("AppState.xml"),
/// the label (screens) and the product a source belongs to (map).
class WxProductCatalogue {
public:
    struct Row {
        std::int32_t productId;
        std::string productKey;
        std::string productName;
        WPDSource::Type sourceType;
        std::string sourceKey;
        std::string downloadName;
        std::string label;
        std::int32_t timeKind;  // 0 observation, 1 forecast, 2 nowcast
        bool textProduct;
        bool airportProduct;
    };

    static constexpr std::int32_t rowCount = 19;
    /// Answer of `getGroup` for a source type the table does not hold.
    static constexpr std::int32_t unknownGroup = 14;

    static const std::array<Row, rowCount>& rows();

    // Look-ups by source type; the first row with that source type answers.
    static const std::string& getDownloadName(WPDSource::Type type);
    static const std::string& getLabel(WPDSource::Type type);
    static const std::string& getSourceKey(WPDSource::Type type);
    static std::int32_t getGroup(WPDSource::Type type);
    static bool isTextProduct(WPDSource::Type type);
    /// True for an unknown source type as well: only observations are known to be current.
    static bool isForecast(WPDSource::Type type);
    static bool isNowcast(WPDSource::Type type);
    static bool isObservation(WPDSource::Type type);
    /// Same answer as `isObservation`, under the name the settings screens use.
    static bool isObservationProduct(WPDSource::Type type) { return isObservation(type); }
    /// Same answer as `getSourceKey`, under the name the configuration uses.
    static const std::string& getCode(WPDSource::Type type) { return getSourceKey(type); }

    // Look-ups by product id.
    static const std::string& getGroupKey(std::int32_t productId);
    static const std::string& getGroupDisplayName(std::int32_t productId);
    static std::vector<WPDSource::Type> getGroupProducts(std::int32_t productId);

    /// The source type whose key equals `key` exactly; `rowCount` when none does.
    static WPDSource::Type findSourceType(const std::string& key);

    /// Regional radar sources serve only the tiles of their list; every other source serves all.
    static bool coversTile(WPDSource::Type type, const std::string& tileId);
    static bool coversTile(WPDSource::Type type, int column, int row);
    /// The tile list of a regional source ("24-0,24-1,..."), empty for the others.
    static const std::string& tileList(WPDSource::Type type);
};

/// Product names that take the text-product path in the descriptor store.
const std::set<std::string>& textProductNames();
bool isListedTextProductName(const std::string& name);
