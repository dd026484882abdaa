#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

class IWxProductsView;

namespace zuz {
class IZavaConfigManager;
}

/// One product's choice on the settings screens: how far back (negative minutes)
/// or ahead (positive) and whether it is wanted. A product with several sources
/// appears once per source.
struct WxProductChoice {
    std::int32_t productId = 0;
    std::int32_t minutes = 0;
    bool enabled = false;
};

struct WxDownloadValues {
    bool autoUpdate = false;
    /// Automatic download interval; stored as seconds in "AppState.xml".
    std::int32_t fetchMinutes = 0;
    std::vector<WxProductChoice> products;
    bool userCanSelect = false;
    /// 96 coverage tiles, bit (7 - row) * 12 + column.
    std::vector<bool> coverage;
    std::string connectionType;
    bool favoriteAirports = false;
    /// Download even with no product selected. Run time only: never read or written with the settings.
    bool force = false;
};

/// The user-facing copy of the weather download settings that the screens edit:
/// loaded from and saved to the "Internet" and `WxProducts` sections of "AppState.xml".
class WxDownloadSettings {
public:
    static constexpr int coverageTileCount = 96;
    static constexpr int coverageColumns = 12;
    static constexpr int coverageRows = 8;

    WxDownloadSettings();

    /// The value set in force; callers read and change its fields directly.
    WxDownloadValues& currentSettings();
    /// Which value set is in force: the crew's own (true) or a dispatcher's single uplink (false).
    void setSelector(bool first) { mUseFirstSet = first; }
    bool getSelector() const { return mUseFirstSet; }
    void setView(IWxProductsView* view) { mView = view; }
    /// The configuration to read and write; the process-wide one when never set.
    void setConfigManager(zuz::IZavaConfigManager* config) { mConfig = config; }

    void load();
    void save();
    void saveConnectionType(const std::string& type);
    void resetToDefaults();
    /// Clears the coverage, the product selection, the automatic update, the favourite airports and the force flag.
    void clearAll();
    /// Gives every selected product the longest span of its kind: forecasts ahead, observations back.
    void applyProductMinIntervals();
    /// The group keys of the enabled products.
    void enabledProductKeys(std::set<std::string>& keys);
    void resetCoverage(bool value);

    static int coverageBit(int column, int row) { return (coverageRows - 1 - row) * coverageColumns + column; }

private:
    zuz::IZavaConfigManager& config();
    void loadCoverage(const std::string& text);
    std::string coverageText();
    /// False, and logged, for a product without a source.
    static bool applyMinInterval(WxProductChoice& choice);

    IWxProductsView* mView = nullptr;
    zuz::IZavaConfigManager* mConfig = nullptr;
    bool mUseFirstSet = true;
    WxDownloadValues mFirst;
    WxDownloadValues mSecond;
};
