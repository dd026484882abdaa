#include "weather/text/TextProductInfo.h"

#include <gtest/gtest.h>

namespace {

TEST(TextProductInfoTest, ANewItemHoldsZerosAndEmptyTexts) {
    const TextProductInfo info;
    EXPECT_EQ(info.level, 0);
    EXPECT_EQ(info.time, 0);
    EXPECT_TRUE(info.codes.empty());
    EXPECT_TRUE(info.points.empty());
    EXPECT_EQ(info.heading, 0.0F);
    EXPECT_EQ(info.extent, 0.0);
    for (const std::string* text :
         {&info.name, &info.header, &info.validity, &info.text, &info.title, &info.lowerLevel, &info.upperLevel}) {
        EXPECT_TRUE(text->empty());
    }
}

TEST(TextProductInfoTest, ACopyCarriesEveryField) {
    TextProductInfo info;
    info.level = 350;
    info.time = 1'700'000'000;
    info.codes = {100, 203};
    info.points = {LatLon(47.5, 8.5)};
    info.heading = 270.0F;
    info.extent = 0.25;
    info.name = "SEV TURB";
    info.header = "EDWW SIGMET 3";
    info.validity = "101600";
    info.text = "report";
    info.title = "SIGMET 3";
    info.lowerLevel = "FL240";
    info.upperLevel = "FL360";
    const TextProductInfo copy = info;
    EXPECT_EQ(copy.level, 350);
    EXPECT_EQ(copy.time, 1'700'000'000);
    EXPECT_EQ(copy.codes, info.codes);
    EXPECT_EQ(copy.points, info.points);
    EXPECT_EQ(copy.heading, 270.0F);
    EXPECT_EQ(copy.extent, 0.25);
    EXPECT_EQ(copy.name, "SEV TURB");
    EXPECT_EQ(copy.header, "EDWW SIGMET 3");
    EXPECT_EQ(copy.validity, "101600");
    EXPECT_EQ(copy.text, "report");
    EXPECT_EQ(copy.title, "SIGMET 3");
    EXPECT_EQ(copy.lowerLevel, "FL240");
    EXPECT_EQ(copy.upperLevel, "FL360");
}

}  // namespace
