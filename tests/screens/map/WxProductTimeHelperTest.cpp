/*
 * Checks how WxProductTimeHelper turns configured validity and warning ages into answers about the
 * age of weather data, plus the month-name lookup. The age tests pin the clock, load settings
 * records through an in-memory configuration and probe one second on each side of a limit. Records
 * are keyed by source number while queries take a product group number, so the mapping between the
 * two is tested along with the ages. Issue times are read through a fake data manager bound to the
 * helper.
 */
#include "screens/map/MonthNames.h"
#include "screens/map/WxProductTimeHelper.h"
#include "tests/support/CapturingLogWriter.h"
#include "tests/support/FakeTime.h"
#include "tests/weather/download/MemoryConfig.h"
#include "weather/data/IWxDataManager.h"
#include "weather/products/BasicData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr std::int64_t kNow = 1700000000;
// Group numbers as the queries take them, not the source numbers written into the records: source
// 6 feeds group 4 and source 3 feeds group 5.
constexpr std::int32_t kSigmet = 4;
constexpr std::int32_t kAirportWx = 5;

class TimedProduct : public CBasicData {
public:
    TimedProduct() : CBasicData(nullptr, kNoSource) {}
    std::int64_t getCurrentIssueTime() override { return issueTime; }
    std::int64_t issueTime = 0;
};

class OneProductSource : public IWxDataManager {
public:
    void Init(const DataManagerParam&) override {}
    CBasicData* GetWxProduct(std::int32_t productId) override { return productId == kSigmet ? &product : nullptr; }
    CBasicData* getAirportWxProduct() override { return nullptr; }
    void triggerPeriodicUpdate() override {}
    TimedProduct product;
};

// Both ages are in minutes and validity comes before warning, so record(10, 60, 20) warns after
// 1200 seconds and expires after 3600. A zero age selects the defaults of 12 and 24 hours.
WxProductSettings record(std::int32_t source, std::int32_t validity, std::int32_t warning) {
    WxProductSettings settings;
    settings.productId = source;
    settings.isActive = true;
    settings.sampleValidity = validity;
    settings.expirationWarningInterval = warning;
    return settings;
}

// The configuration is destroyed when this function returns, so the helper has to take what it
// needs during loadIntervals.
WxProductTimeHelper loaded(const std::vector<WxProductSettings>& records) {
    wxdltest::MemoryConfig config;
    config.writeWxProducts(records);
    WxProductTimeHelper helper;
    helper.loadIntervals(config);
    return helper;
}

int linesContaining(const kivtest::CapturingLogWriter& log, const std::string& text) {
    int count = 0;
    for (const auto& line : log.lines()) {
        count += line.text.find(text) != std::string::npos ? 1 : 0;
    }
    return count;
}

TEST(WxProductTimeHelperTest, AProductWithoutAgesWarnsAfterTwelveHoursAndExpiresAfterADay) {
    kivtest::FakeTime time(kNow);
    const WxProductTimeHelper helper = loaded({record(6, 0, 0)});  // the SIGMET source
    // An age equal to the limit already counts as past: 43199 seconds is still fresh, 43200 is
    // not.
    EXPECT_FALSE(helper.isPastWarning(kNow - 43199, kSigmet));
    EXPECT_TRUE(helper.isPastWarning(kNow - 43200, kSigmet));
    EXPECT_FALSE(helper.isPastValidity(kNow - 86399, kSigmet));
    EXPECT_TRUE(helper.isPastValidity(kNow - 86400, kSigmet));
}

TEST(WxProductTimeHelperTest, ConfiguredAgesHoldAndTheLastRecordOfAGroupWins) {
    kivtest::FakeTime time(kNow);
    // Sources 2 and 10 are both radar (group 0).
    const WxProductTimeHelper helper = loaded({record(2, 90, 30), record(10, 60, 20)});
    EXPECT_FALSE(helper.isPastWarning(kNow - 20 * 60 + 1, 0));
    EXPECT_TRUE(helper.isPastWarning(kNow - 20 * 60, 0));
    EXPECT_FALSE(helper.isPastValidity(kNow - 60 * 60 + 1, 0));
    EXPECT_TRUE(helper.isPastValidity(kNow - 60 * 60, 0));
}

TEST(WxProductTimeHelperTest, DatisAndTafLeaveTheAirportWeatherWithoutAgesAndThatIsLoggedOnce) {
    kivtest::FakeTime time(kNow);
    kivtest::CapturingLogWriter log;
    const WxProductTimeHelper helper = loaded({record(1, 10, 10), record(7, 10, 10)});
    // An age of 100000 seconds exceeds even the default day of 86400, so the false answers come
    // from the group having no ages. Each query adds its own log line, which takes the count from
    // 1 to 2.
    EXPECT_FALSE(helper.isPastWarning(kNow - 100000, kAirportWx));
    EXPECT_EQ(linesContaining(log, "Unknown product type Airport Wx"), 1);
    EXPECT_FALSE(helper.isPastValidity(kNow - 100000, kAirportWx));
    EXPECT_EQ(linesContaining(log, "Unknown product type Airport Wx"), 2);

    // The METAR source does give the group its ages.
    const WxProductTimeHelper withMetars = loaded({record(1, 10, 10), record(3, 0, 0)});
    EXPECT_TRUE(withMetars.isPastWarning(kNow - 43200, kAirportWx));
}

TEST(WxProductTimeHelperTest, NoDataIsPastBothAgesAndPrintedAsNoData) {
    kivtest::FakeTime time(kNow);
    const WxProductTimeHelper helper = loaded({});
    EXPECT_TRUE(helper.isPastWarning(0, kSigmet));
    EXPECT_TRUE(helper.isPastValidity(0, kSigmet));
    EXPECT_EQ(WxProductTimeHelper::formatIssueTime(0), "No Data");
    EXPECT_EQ(WxProductTimeHelper::formatIssueTime(-5), "No Data");
}

TEST(WxProductTimeHelperTest, IssueTimesPrintAsUtcHoursAndMinutes) {
    struct Case {
        std::int64_t time;
        const char* text;
    };
    // The cases cover truncation and padding: 1 is the smallest time that is not "No Data",
    // 23:59:59 is cut to 2359 and not rounded up, and 09:05 keeps both leading zeros.
    for (const Case& c : {Case{1, "0000z"}, Case{1609459199, "2359z"},  // 2020-12-31 23:59:59
                          Case{1609491900, "0905z"}}) {                  // 2021-01-01 09:05:00
        SCOPED_TRACE(c.time);
        EXPECT_EQ(WxProductTimeHelper::formatIssueTime(c.time), c.text);
    }
}

TEST(WxProductTimeHelperTest, IssueTimesComeFromTheBoundSource) {
    WxProductTimeHelper helper;
    // Before a source is bound the helper answers 0 and null, the same 0 that the age queries
    // treat as no data.
    EXPECT_EQ(helper.getIssueTime(kSigmet), 0);
    EXPECT_EQ(helper.getProduct(kSigmet), nullptr);

    OneProductSource source;
    source.product.issueTime = 1234;
    helper.setTimeSource(&source);
    EXPECT_EQ(helper.getProduct(kSigmet), &source.product);
    EXPECT_EQ(helper.getIssueTime(kSigmet), 1234);
    EXPECT_EQ(helper.getIssueTime(kAirportWx), 0);  // no such product
}

TEST(MonthNamesTest, TwelveAbbreviationsWithTheIndexClamped) {
    EXPECT_EQ(monthNames().front(), "JAN");
    EXPECT_EQ(monthNames()[8], "SEP");
    EXPECT_EQ(monthNames().back(), "DEC");
    // An index below 0 gives the first month, and 12, one past the last index 11, gives the last.
    EXPECT_EQ(monthName(-3), "JAN");
    EXPECT_EQ(monthName(12), "DEC");
}

}  // namespace
