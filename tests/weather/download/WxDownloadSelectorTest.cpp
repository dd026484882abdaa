/*
 * Checks which products, tiles and items a download pass picks from its inputs, a force flag and a
 * predicate that can switch sources off. The table cases start from one common set of inputs,
 * change a copy of it where needed, and compare the selection as a short text. A separate test
 * covers a source that has no setting and a call without a predicate.
 */
#include "weather/download/WxDownloadSelection.h"

#include <gtest/gtest.h>

namespace {

// The minutes and sample duration are fixed because summary() does not print them.
WxProductSetting setting(WPDSource::Type type, bool active) {
    WxProductSetting s;
    s.productId = type;
    s.isActive = active;
    s.minToDownload = -30;
    s.sampleDuration = 15;
    return s;
}

/// Lightning and satellite active, winds off; METAR favourites; coverage of two tiles.
WxDownloadInputs inputs() {
    WxDownloadInputs in;
    in.products = {{4, setting(4, true)}, {5, setting(5, true)}, {9, setting(9, false)}, {3, setting(3, false)}};
    in.favouriteItems = {{3, {"EFHK"}}};
    in.coverageTiles = {"24-1", "26-5"};
    return in;
}

// Gives products, tiles and items between bars, with "a" marking an active product and items shown
// as type:count. "3 4a 5a | 24-1 26-5 | 3:1" means that 3 is selected though inactive and has one
// item. An empty selection gives "| |".
std::string summary(const WxDownloadSelection& s) {
    std::string out;
    for (const auto& [type, setting] : s.products) {
        out += std::to_string(type) + (setting.isActive ? "a" : "") + " ";
    }
    out += "|";
    for (const auto& tile : s.coverageTiles) {
        out += " " + tile;
    }
    out += " |";
    for (const auto& [type, items] : s.items) {
        out += " " + std::to_string(type) + ":" + std::to_string(items.size());
    }
    return out;
}

struct SelectCase {
    // Becomes part of the test's name, so it must be unique and hold letters, digits or
    // underscores only.
    const char* name;
    WxDownloadInputs in;
    bool force;
    std::set<WPDSource::Type> switchedOff;
    std::string expected;
};

class WxDownloadSelectorTest : public ::testing::TestWithParam<SelectCase> {};

TEST_P(WxDownloadSelectorTest, Selects) {
    const SelectCase& c = GetParam();
    // Lets through each type that the case does not list as switched off.
    const auto allowed = [&c](WPDSource::Type type) { return c.switchedOff.count(type) == 0; };
    EXPECT_EQ(summary(WxDownloadSelector::select(c.in, c.force, allowed)), c.expected);
}

// Takes the inputs by value, so a change stays within its own case.
WxDownloadInputs with(WxDownloadInputs in, const std::function<void(WxDownloadInputs&)>& change) {
    change(in);
    return in;
}

// Requested items displace coverage, active products and favourites. The predicate applies to them
// as well: with 13 switched off, a forced request for 13 and 7 leaves 7.
INSTANTIATE_TEST_SUITE_P(
    Cases, WxDownloadSelectorTest,
    ::testing::Values(
        SelectCase{"AutomaticActiveProductsOverCoverage", inputs(), false, {}, "4a 5a | 24-1 26-5 |"},
        SelectCase{"SwitchedOffSourceDropped", inputs(), false, {4}, "5a | 24-1 26-5 |"},
        SelectCase{"NothingActiveNoCoverage", with(inputs(), [](auto& in) { in.products[4].isActive = false; in.products[5].isActive = false; }),
                   false, {}, "| |"},
        SelectCase{"ForcedOnlyFavourites", inputs(), true, {}, "3 | | 3:1"},
        SelectCase{"ForcedWithoutFavouritesSelectsNothing", with(inputs(), [](auto& in) { in.favouriteItems.clear(); }),
                   true, {}, "| |"},
        SelectCase{"FavouriteAirportsAddedToAutomatic", with(inputs(), [](auto& in) { in.favouriteAirports = true; }),
                   false, {}, "3 4a 5a | 24-1 26-5 | 3:1"},
        SelectCase{"RequestedItemsAlone",
                   with(inputs(), [](auto& in) { in.requestedItems = {{13, {"P1", "P2"}}, {1, {"KJFK"}}}; in.favouriteAirports = true; }),
                   false, {}, "1 13 | | 1:1 13:2"},
        SelectCase{"RequestedItemsSwitchedOff",
                   with(inputs(), [](auto& in) { in.requestedItems = {{13, {"P1"}}, {7, {"EFHK"}}}; }), true, {13},
                   "7 | | 7:1"}),
    [](const ::testing::TestParamInfo<SelectCase>& info) { return std::string(info.param.name); });

// A null predicate switches nothing off. The count is asserted first because at() throws on a
// missing key.
TEST(WxDownloadSelector, SourceWithoutSettingGetsAZeroSetting) {
    WxDownloadInputs in;
    in.requestedItems = {{7, {"EFHK"}}};
    const WxDownloadSelection s = WxDownloadSelector::select(in, false, nullptr);
    ASSERT_EQ(s.products.count(7), 1u);
    EXPECT_EQ(s.products.at(7).minToDownload, 0);
    EXPECT_EQ(s.products.at(7).sampleDuration, 0);
    EXPECT_FALSE(s.products.at(7).isActive);
}

}  // namespace
