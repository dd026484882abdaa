/*
 * Checks TextProductInfo as a plain value: a new item starts with zero numbers, empty lists and
 * empty texts, and a copy holds the same content as its source.
 */
#include "weather/text/TextProductInfo.h"

#include <gtest/gtest.h>

namespace {

TEST(TextProductInfoTest, ANewItemHoldsZerosAndEmptyTexts) {
    const TextProductInfo info;
    EXPECT_EQ(info.value, 0);
    EXPECT_EQ(info.time, 0);
    EXPECT_TRUE(info.symbolIds.empty());
    EXPECT_TRUE(info.points.empty());
    EXPECT_EQ(info.heading, 0.0F);
    EXPECT_EQ(info.measure, 0.0);
    // The loop covers just the texts listed here, so a text field added to the type has to be
    // added to this list as well.
    for (const std::string* text :
         {&info.caption, &info.header, &info.validityText, &info.body, &info.title, &info.trailerFirst, &info.trailerSecond}) {
        EXPECT_TRUE(text->empty());
    }
}

TEST(TextProductInfoTest, ACopyCarriesEveryField) {
    TextProductInfo info;
    // The numbers differ from one another and so do the texts, so a copy that swaps two fields of
    // a kind fails below.
    info.value = 350;
    info.time = 1'700'000'000;
    info.symbolIds = {100, 203};
    info.points = {LatLon(47.5, 8.5)};
    info.heading = 270.0F;
    info.measure = 0.25;
    info.caption = "SEV TURB";
    info.header = "EDWW SIGMET 3";
    info.validityText = "101600";
    info.body = "report";
    info.title = "SIGMET 3";
    info.trailerFirst = "FL240";
    info.trailerSecond = "FL360";
    const TextProductInfo copy = info;
    EXPECT_EQ(copy.value, 350);
    EXPECT_EQ(copy.time, 1'700'000'000);
    EXPECT_EQ(copy.symbolIds, info.symbolIds);
    EXPECT_EQ(copy.points, info.points);
    EXPECT_EQ(copy.heading, 270.0F);
    EXPECT_EQ(copy.measure, 0.25);
    EXPECT_EQ(copy.caption, "SEV TURB");
    EXPECT_EQ(copy.header, "EDWW SIGMET 3");
    EXPECT_EQ(copy.validityText, "101600");
    EXPECT_EQ(copy.body, "report");
    EXPECT_EQ(copy.title, "SIGMET 3");
    EXPECT_EQ(copy.trailerFirst, "FL240");
    EXPECT_EQ(copy.trailerSecond, "FL360");
}

}  // namespace
