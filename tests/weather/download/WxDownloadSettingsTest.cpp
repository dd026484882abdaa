/*
 * Checks how the download settings travel between the configuration, the editable values and the
 * downloader's product list. Loading fills the values from the configuration, and saving writes
 * them back. For products, saving also needs a view that supplies the downloader's list, since one
 * choice can stand for several sources. Most tests use a configuration in memory, while the last
 * one goes through a real file.
 */
#include "framework/config/ZavaXMLConfigManager.h"
#include "tests/support/CapturingLogWriter.h"
#include "tests/support/TempDir.h"
#include "tests/weather/download/MemoryConfig.h"
#include "weather/download/IWxProductsView.h"
#include "weather/download/WxDownloadSettings.h"
#include "weather/records/WxProductCatalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

/// A view holding the downloader's product list.
class ProductsView final : public IWxProductsView {
public:
    // Replaces whatever the caller's vector held with a copy of the list.
    void getProducts(std::vector<WxProductSetting>& products) override { products = list; }
    std::vector<WxProductSetting> list;
};

// The result points into the given vector, so it is valid only until that vector changes or goes.
// It is null when the type is absent.
const WxProductSetting* find(const std::vector<WxProductSetting>& products, WPDSource::Type type) {
    const auto it = std::find_if(products.begin(), products.end(), [type](const auto& p) { return p.productId == type; });
    return it == products.end() ? nullptr : &*it;
}

// Returns the indices of the set bits in ascending order, which makes a 96-bit coverage easy to
// compare.
std::vector<int> setBits(const std::vector<bool>& coverage) {
    std::vector<int> bits;
    for (std::size_t i = 0; i < coverage.size(); ++i) {
        if (coverage[i]) {
            bits.push_back(static_cast<int>(i));
        }
    }
    return bits;
}

struct FetchCase {
    const char* stored;  // nullptr: the key is missing
    int minutes;
};

class WxDownloadSettingsFetchTest : public ::testing::TestWithParam<FetchCase> {};

// A null case leaves the key unwritten, so load() meets a configuration without it.
TEST_P(WxDownloadSettingsFetchTest, LoadsMinutes) {
    wxdltest::MemoryConfig config;
    if (GetParam().stored != nullptr) {
        config.internet("FetchIntervalSecs", GetParam().stored);
    }
    WxDownloadSettings settings;
    settings.setConfigManager(&config);
    settings.load();
    EXPECT_EQ(settings.currentSettings().fetchMinutes, GetParam().minutes);
}

// Seconds become whole minutes, rounded down and never below 1: 119 gives 1, 10800 gives 180, and
// a negative or missing value gives 1.
INSTANTIATE_TEST_SUITE_P(Cases, WxDownloadSettingsFetchTest,
                         ::testing::Values(FetchCase{"600", 10}, FetchCase{"30", 1}, FetchCase{nullptr, 1},
                                           FetchCase{"-120", 1}, FetchCase{"119", 1}, FetchCase{"10800", 180}));

// The settings keep a pointer to config, so config is declared first and outlives them.
class WxDownloadSettingsTest : public ::testing::Test {
protected:
    WxDownloadSettingsTest() { settings.setConfigManager(&config); }

    wxdltest::MemoryConfig config;
    WxDownloadSettings settings;
    kivtest::CapturingLogWriter log;
};

// 600 seconds load as 10 minutes and save as 10 x 60. Only whole minutes survive this trip.
TEST_F(WxDownloadSettingsTest, FetchIntervalSavesBackAsSeconds) {
    config.internet("FetchIntervalSecs", "600");
    settings.load();
    settings.save();
    EXPECT_EQ(config.internet("FetchIntervalSecs"), "600");
}

// The corners show the bit order: 27-0 is bit 0 and 20-11 is bit 95, which fits (7 - row) x 12 +
// column with the row as the digit after the 2. Saving puts a comma after every tile, the last one
// included.
TEST_F(WxDownloadSettingsTest, CoverageCornersRoundTrip) {
    config.internet("Coverage", "27-0,20-11");
    settings.load();
    EXPECT_EQ(setBits(settings.currentSettings().coverage), (std::vector<int>{0, 95}));
    settings.save();
    EXPECT_EQ(config.internet("Coverage"), "27-0,20-11,");
}

// Row 8, column 12, plain text and the empty entry are dropped without stopping the parse. 21-3
// still lands on bit (7 - 1) x 12 + 3 = 75, and the vector keeps its full length.
TEST_F(WxDownloadSettingsTest, CoverageSkipsWhatIsNoTile) {
    config.internet("Coverage", "27-0,xx,28-1,20-12,,21-3,");
    settings.load();
    EXPECT_EQ(settings.currentSettings().coverage.size(), 96u);
    EXPECT_EQ(setBits(settings.currentSettings().coverage), (std::vector<int>{0, 75}));
}

// The key starts with a tile, so the empty text proves that save() overwrites it rather than
// skipping an empty coverage.
TEST_F(WxDownloadSettingsTest, EmptyCoverageSavesEmptyText) {
    config.internet("Coverage", "27-0");
    settings.load();
    settings.clearAll();
    settings.save();
    EXPECT_EQ(config.internet("Coverage"), "");
}

// The values are set before load() to show that a missing key does not reset them.
TEST_F(WxDownloadSettingsTest, MissingKeysKeepTheFields) {
    settings.currentSettings().autoUpdate = true;
    settings.currentSettings().connectionType = "Satcom";
    settings.load();
    EXPECT_TRUE(settings.currentSettings().autoUpdate);
    EXPECT_EQ(settings.currentSettings().connectionType, "Satcom");
    EXPECT_TRUE(settings.currentSettings().products.empty());
}

// Choice 0 stands for the radar sources 2, 10, 11 and 18, which all take its -60 minutes. Every
// source starts active, so the test also shows that saving switches off those not chosen. The
// sample duration comes from the view unchanged.
TEST_F(WxDownloadSettingsTest, RadarChoiceSwitchesOnEveryRadarSource) {
    ProductsView view;
    for (WPDSource::Type type = 0; type < 19; ++type) {
        WxProductSetting p;
        p.productId = type;
        p.isActive = true;
        p.sampleDuration = 5;
        view.list.push_back(p);
    }
    settings.setView(&view);
    settings.currentSettings().products = {{0, -60, true}};
    settings.save();
    std::vector<WxProductSetting> saved;
    ASSERT_TRUE(config.readWxProducts(saved));
    for (WPDSource::Type type = 0; type < 19; ++type) {
        const bool radar = type == 2 || type == 10 || type == 11 || type == 18;
        ASSERT_NE(find(saved, type), nullptr);
        EXPECT_EQ(find(saved, type)->isActive, radar) << type;
        EXPECT_EQ(find(saved, type)->minToDownload, radar ? -60 : 0) << type;
        EXPECT_EQ(find(saved, type)->sampleDuration, 5) << type;
    }
}

// The view lists source 2 alone. The other radar sources are not added to the saved list, and
// source 2 is still switched on.
TEST_F(WxDownloadSettingsTest, SourceMissingFromDownloaderIsLogged) {
    ProductsView view;
    view.list = {WxProductSetting{2, false, 0, 5, 0, 0}};
    settings.setView(&view);
    settings.currentSettings().products = {{0, -60, true}};
    settings.save();
    EXPECT_TRUE(log.contains("WPDSource::Type 10not found in Wx downloader products"));
    std::vector<WxProductSetting> saved;
    ASSERT_TRUE(config.readWxProducts(saved));
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_TRUE(saved[0].isActive);
}

// Without a view no product list is written, so reading it back fails, but the other keys are
// saved: 15 minutes become 900 seconds.
TEST_F(WxDownloadSettingsTest, SaveWithoutViewSkipsOnlyTheProducts) {
    settings.currentSettings().products = {{0, -60, true}};
    settings.currentSettings().autoUpdate = true;
    settings.currentSettings().fetchMinutes = 15;
    settings.currentSettings().connectionType = "Wifi";
    settings.save();
    EXPECT_TRUE(log.contains("zavaView == null which should not happen"));
    std::vector<WxProductSetting> saved;
    EXPECT_FALSE(config.readWxProducts(saved));
    EXPECT_EQ(config.internet("AutoUpdate"), "Yes");
    EXPECT_EQ(config.internet("FetchIntervalSecs"), "900");
    EXPECT_EQ(config.internet("FavoriteAirports"), "No");
    EXPECT_EQ(config.internet("ConnectionType"), "Wifi");
}

// Each product starts with the opposite of its expected enabled flag, so every flag must really be
// rewritten. Known types get 1260 or -180 minutes. The unknown type 42 is switched off, keeps its
// 7 minutes and is logged.
TEST_F(WxDownloadSettingsTest, ResetToDefaults) {
    settings.currentSettings().products = {{4, 0, false}, {2, 0, false}, {3, 0, true}, {11, 0, true},
                                           {12, 0, true}, {13, 0, true}, {5, 0, false}, {42, 7, true}};
    settings.resetToDefaults();
    const WxDownloadValues& v = settings.currentSettings();
    EXPECT_TRUE(v.autoUpdate);
    EXPECT_EQ(v.fetchMinutes, 5);
    const std::vector<std::pair<bool, int>> expected{{true, 1260}, {true, -180},  {false, -180}, {false, 1260},
                                                     {false, 1260}, {false, 1260}, {true, -180},  {false, 7}};
    ASSERT_EQ(v.products.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(v.products[i].enabled, expected[i].first) << v.products[i].productId;
        EXPECT_EQ(v.products[i].minutes, expected[i].second) << v.products[i].productId;
    }
    EXPECT_TRUE(log.contains("No WPDSource fond for type: 42, product.minInterval wont be set."));
    EXPECT_EQ(setBits(v.coverage).size(), 96u);
}

// The set is emptied first, so LEFT_OVER goes. The two entries for 5 give one key, and the
// disabled 1 gives none.
TEST_F(WxDownloadSettingsTest, EnabledProductKeysOncePerGroup) {
    settings.currentSettings().products = {{5, 0, true}, {5, -60, true}, {1, 0, false}, {0, 0, true}};
    std::set<std::string> keys{"LEFT_OVER"};
    settings.enabledProductKeys(keys);
    EXPECT_EQ(keys, (std::set<std::string>{"AIRPORT_WX", "RADAR"}));
}

// The inner block ends the first manager's life, so the file is on disk before the second manager
// reads it.
TEST(WxDownloadSettingsFile, LoadSaveResetRoundTripThroughAppState) {
    kivtest::TempDir dir;
    const std::string path = (dir / "AppState.xml").string();
    ProductsView view;
    {
        zuz::ZavaXMLConfigManager config(path, "ZavaPlus");
        WxDownloadSettings settings;
        settings.setConfigManager(&config);
        settings.load();
        // A new file: the defaults written at creation.
        EXPECT_FALSE(settings.currentSettings().autoUpdate);
        EXPECT_EQ(settings.currentSettings().fetchMinutes, 10);
        EXPECT_EQ(settings.currentSettings().connectionType, "Broadband");
        EXPECT_EQ(settings.currentSettings().products.size(), 19u);
        // The view needs the sources before save(), which updates the downloader's list and logs a
        // source it cannot find there.
        config.readWxProducts(view.list);
        settings.setView(&view);
        settings.resetToDefaults();
        // Has to follow resetToDefaults(), which sets all 96 tiles. One remaining tile keeps the
        // expected text short.
        settings.currentSettings().coverage.assign(96, false);
        settings.currentSettings().coverage[static_cast<std::size_t>(WxDownloadSettings::coverageBit(5, 6))] = true;
        settings.currentSettings().favoriteAirports = true;
        settings.save();
    }  // the manager writes the file when it goes
    zuz::ZavaXMLConfigManager config(path, "ZavaPlus");
    WxDownloadSettings settings;
    settings.setConfigManager(&config);
    settings.load();
    const WxDownloadValues& v = settings.currentSettings();
    EXPECT_TRUE(v.autoUpdate);
    EXPECT_TRUE(v.favoriteAirports);
    EXPECT_EQ(v.fetchMinutes, 5);
    EXPECT_EQ(setBits(v.coverage), (std::vector<int>{WxDownloadSettings::coverageBit(5, 6)}));
    std::string coverage;
    config.getString("Coverage", coverage, "Internet");
    EXPECT_EQ(coverage, "26-5,");
    for (const WxProductChoice& choice : v.products) {
        // The defaults leave 3, 11, 12 and 13 off. Being off does not affect the minutes: 11 still
        // has 1260.
        const bool on = choice.productId != 3 && choice.productId != 11 && choice.productId != 12 && choice.productId != 13;
        EXPECT_EQ(choice.enabled, on) << choice.productId;
        const bool forecast = choice.productId == 4 || choice.productId == 6 || choice.productId == 7 ||
                              choice.productId == 8 || choice.productId == 9 || choice.productId == 11 || choice.productId == 12 ||
                              choice.productId == 13;
        EXPECT_EQ(choice.minutes, forecast ? 1260 : -180) << choice.productId;
    }
}

}  // namespace
