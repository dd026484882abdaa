/*
 * Checks the fixed table of weather sources and the lookups built on it: by source type, by group,
 * by source key and by tile. Types run from 0 to 18; a lookup that finds nothing answers with type
 * 19, group 14 or an empty string instead of failing, and those values can be passed on to the
 * other lookups. The last test holds the table against the codes the framework uses for saved
 * settings, so a key changed on one side alone is noticed.
 */
#include "weather/records/WxProductCatalogue.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

TEST(WxProductCatalogueTest, EverySourceTypeAppearsOnce) {
    std::set<WPDSource::Type> types;
    std::set<std::string> keys;
    for (const auto& row : WxProductCatalogue::rows()) {
        types.insert(row.sourceType);
        keys.insert(row.sourceKey);
    }
    // Nineteen distinct values with 0 as the smallest and 18 as the largest leave no gap in the
    // numbering, and nineteen distinct keys mean that no two types share one.
    EXPECT_EQ(types.size(), 19u);
    EXPECT_EQ(*types.begin(), 0);
    EXPECT_EQ(*types.rbegin(), 18);
    EXPECT_EQ(keys.size(), 19u);
}

// One expected table row. The flags are not exclusive: CbNowcasting is text, forecast and nowcast
// at once.
struct SourceCase {
    WPDSource::Type type;
    const char* downloadName;
    const char* label;
    const char* sourceKey;
    int group;
    bool text;
    bool forecast;
    bool nowcast;
    bool observation;
};

TEST(WxProductCatalogueTest, LooksUpBySourceType) {
    // The last two rows are types outside the table, one past the end and one below zero. They
    // give empty names and group 14, and they count as forecasts: in each row here forecast is the
    // opposite of observation.
    const std::vector<SourceCase> cases{
        {0, "Convection", "Cb Tops FCST", "CONV", 7, false, true, false, false},
        {1, "DATISTi", "DATIS", "DATIS", 5, true, false, false, true},
        {2, "MetRadar", "Radar US", "NEXRAD", 0, false, false, false, true},
        {6, "Sigmetsi", "SIGMET", "SIGMETS", 4, true, true, false, false},
        {14, "TempHR", "Temperature", "TEMP_HR", 12, false, true, false, false},
        {15, "WindsHR", "Winds FCST", "WINDS_HR", 13, false, true, false, false},
        {16, "CbNowcasting", "Cb Nowcasting", "CBNOWCASTING", 11, true, true, true, false},
        {17, "MrgRad", "Cb Hazards", "CONRAD", 3, false, false, false, true},
        {18, "Japan", "Radar JPN", "JAPAN", 0, false, false, false, true},
        {19, "", "", "", 14, false, true, false, false},
        {-1, "", "", "", 14, false, true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(WxProductCatalogue::getDownloadName(c.type), c.downloadName);
        EXPECT_EQ(WxProductCatalogue::getLabel(c.type), c.label);
        EXPECT_EQ(WxProductCatalogue::getSourceKey(c.type), c.sourceKey);
        EXPECT_EQ(WxProductCatalogue::getGroup(c.type), c.group);
        EXPECT_EQ(WxProductCatalogue::isTextProduct(c.type), c.text);
        EXPECT_EQ(WxProductCatalogue::isForecast(c.type), c.forecast);
        EXPECT_EQ(WxProductCatalogue::isNowcast(c.type), c.nowcast);
        EXPECT_EQ(WxProductCatalogue::isObservation(c.type), c.observation);
    }
}

TEST(WxProductCatalogueTest, LooksUpByProductIdFromTheFirstRowOfTheGroup) {
    EXPECT_EQ(WxProductCatalogue::getGroupProducts(0), (std::vector<WPDSource::Type>{2, 10, 11, 18}));
    EXPECT_EQ(WxProductCatalogue::getGroupProducts(5), (std::vector<WPDSource::Type>{1, 3, 7}));
    EXPECT_TRUE(WxProductCatalogue::getGroupProducts(14).empty());
    // A group has a key and display name of its own, apart from its sources: type 1 belongs to
    // group 5 and is labelled "DATIS", while the group is "Airport Wx".
    EXPECT_EQ(WxProductCatalogue::getGroupKey(5), "AIRPORT_WX");
    EXPECT_EQ(WxProductCatalogue::getGroupDisplayName(5), "Airport Wx");
    // Groups 13 and 6 show the same display name, so that text cannot be used to identify a group.
    EXPECT_EQ(WxProductCatalogue::getGroupDisplayName(13), "Winds FCST");
    EXPECT_EQ(WxProductCatalogue::getGroupDisplayName(6), "Winds FCST");
    // The group key is not the source key: type 14 in this group has "TEMP_HR".
    EXPECT_EQ(WxProductCatalogue::getGroupKey(12), "TEMPER_HR");
    EXPECT_EQ(WxProductCatalogue::getGroupKey(14), "");
    EXPECT_EQ(WxProductCatalogue::getGroupDisplayName(-1), "");
}

TEST(WxProductCatalogueTest, FindsSourceTypeOnlyByExactKey) {
    EXPECT_EQ(WxProductCatalogue::findSourceType("NEXRAD"), 2);
    EXPECT_EQ(WxProductCatalogue::findSourceType("CBNOWCASTING"), 16);
    EXPECT_EQ(WxProductCatalogue::findSourceType("nexrad"), 19);
    // MetRadar is the download name of type 2, not its source key, so it is not found. Case and
    // trailing spaces count as well.
    EXPECT_EQ(WxProductCatalogue::findSourceType("MetRadar"), 19);
    EXPECT_EQ(WxProductCatalogue::findSourceType(""), 19);
    EXPECT_EQ(WxProductCatalogue::findSourceType("NEXRAD "), 19);
    for (const auto& row : WxProductCatalogue::rows()) {
        EXPECT_EQ(WxProductCatalogue::findSourceType(row.sourceKey), row.sourceType);
    }
}

TEST(WxProductCatalogueTest, RegionalRadarCoversOnlyItsTiles) {
    // The numbers are column, then row, whereas a tile id has the row first: "22-10" is row 2,
    // column 10.
    EXPECT_TRUE(WxProductCatalogue::coversTile(10, 5, 6));
    EXPECT_FALSE(WxProductCatalogue::coversTile(10, 7, 6));
    EXPECT_TRUE(WxProductCatalogue::coversTile(4, 7, 6));
    // A product without a regional limit accepts whatever tile it is given, even text that is no
    // tile id.
    EXPECT_TRUE(WxProductCatalogue::coversTile(4, "anything"));
    EXPECT_FALSE(WxProductCatalogue::coversTile(11, "22-1"));
    EXPECT_TRUE(WxProductCatalogue::coversTile(11, "22-10"));
    EXPECT_TRUE(WxProductCatalogue::coversTile(11, 11, 1));
    EXPECT_TRUE(WxProductCatalogue::coversTile(2, 0, 4));
    EXPECT_FALSE(WxProductCatalogue::coversTile(2, 5, 4));
    EXPECT_TRUE(WxProductCatalogue::coversTile(18, 11, 6));
    EXPECT_FALSE(WxProductCatalogue::coversTile(18, 11, 7));

    // Counting over the whole grid of 12 columns and 8 rows catches a change to tiles that are not
    // checked one by one above: 17 of the 96 belong to type 2.
    int covered = 0;
    for (int column = 0; column < 12; ++column) {
        for (int row = 0; row < 8; ++row) {
            covered += WxProductCatalogue::coversTile(2, column, row) ? 1 : 0;
        }
    }
    EXPECT_EQ(covered, 17);
}

TEST(WxProductCatalogueTest, TextProductNamesAreExact) {
    // Unlike isTextProductName, this list wants the whole name in its exact case, so "PIREPS" is
    // listed and "Pireps" is not.
    EXPECT_EQ(textProductNames().size(), 13u);
    for (const char* name : {"PIREPS", "Metarsi", "Tafs", "DATIST", "CbNowcasting", "SIGMETS"}) {
        EXPECT_TRUE(isListedTextProductName(name)) << name;
    }
    for (const char* name : {"pireps", "MetRadar", "Pireps", "DATIS", ""}) {
        EXPECT_FALSE(isListedTextProductName(name)) << name;
    }
}

}  // namespace

#include "framework/config/WxProductCodes.h"

namespace {

// The application state stores sources under codes kept in the framework; they must
// stay the catalogue's source keys.
TEST(WxProductCatalogueTest, SettingsCodesAreTheSourceKeys) {
    // The loop goes one step beyond the table at both ends, so the two sides must also agree on an
    // empty code for types that do not exist.
    for (WPDSource::Type type = -1; type <= WxProductCatalogue::rowCount; ++type) {
        EXPECT_EQ(zuz::wxProductCode(type), WxProductCatalogue::getSourceKey(type)) << type;
    }
    // The way back matters as well: a code read from saved settings has to lead to the type it was
    // written for.
    for (const auto& row : WxProductCatalogue::rows()) {
        EXPECT_EQ(zuz::wxProductIdOfCode(row.sourceKey), row.sourceType);
    }
}

}  // namespace
