/*
 * Checks when a screenshot of the map with weather may be taken. The object under test is asked
 * once per frame and decides from a running count of drawn tiles, a flag for data still lacking,
 * and a clock. Weather must show in two frames in a row and nothing may be lacking, unless the
 * time limit has passed. The fixture supplies all three inputs as plain members, so the tests run
 * without waiting.
 */
#include "platform/linux/WeatherScreenshotMoment.h"
#include "tests/support/CapturingLogWriter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

using kivplatform::WeatherScreenshotMoment;
using namespace std::chrono_literals;

class WeatherScreenshotMomentTest : public ::testing::Test {
protected:
    // The functions read the fixture's members at each call, so a test can change drawn, missing
    // or now after the object is made. The object must not outlive the fixture.
    WeatherScreenshotMoment make(std::chrono::seconds limit = 60s) {
        return WeatherScreenshotMoment([this] { return drawn; }, [this] { return missing; }, limit, [this] { return now; });
    }

    /// The answers to one question per frame, with weather tiles drawn in it or not.
    std::vector<bool> frames(WeatherScreenshotMoment& moment, const std::vector<bool>& weather) {
        std::vector<bool> answers;
        for (const bool present : weather) {
            // The count keeps growing and is not reset per frame; a frame has weather when the
            // count has risen since the last question. The 4 could be another positive number.
            drawn += present ? 4 : 0;
            answers.push_back(moment.isReady());
        }
        return answers;
    }

    std::uint64_t drawn = 0;
    bool missing = false;
    // Stands still unless a test moves it, so the limit cannot pass by accident.
    WeatherScreenshotMoment::Clock::time_point now{};
    kivtest::CapturingLogWriter log{zuz::LOG_DEBG};
};

TEST_F(WeatherScreenshotMomentTest, TheSecondFrameWithWeatherIsTheMoment) {
    WeatherScreenshotMoment moment = make();

    EXPECT_EQ(frames(moment, {false, false, true, true}), (std::vector<bool>{false, false, false, true}));
    EXPECT_TRUE(log.contains("Weather reached the map"));
}

TEST_F(WeatherScreenshotMomentTest, TilesDrawnBeforeTheWaitStartedDoNotCount) {
    // Set before make(), so the count at the start is 12. The first two frames leave it at 12 and
    // must count as frames without weather.
    drawn = 12;
    WeatherScreenshotMoment moment = make();

    EXPECT_EQ(frames(moment, {false, false, true, true}), (std::vector<bool>{false, false, false, true}));
}

TEST_F(WeatherScreenshotMomentTest, AFrameWithoutWeatherDrawnStartsTheCountAgain) {
    WeatherScreenshotMoment moment = make();

    // The first frame's weather is forgotten after the empty second one, so the third counts as
    // the first again and the fourth is the moment.
    EXPECT_EQ(frames(moment, {true, false, true, true}), (std::vector<bool>{false, false, false, true}));
}

TEST_F(WeatherScreenshotMomentTest, AtTheLimitThePictureIsTakenWithoutWeatherAndTheLogSaysSo) {
    WeatherScreenshotMoment moment = make(90s);

    now += 89s;
    EXPECT_FALSE(moment.isReady());
    // The limit itself already counts as reached: 89 s still waits, 90 s does not.
    now += 1s;
    EXPECT_TRUE(moment.isReady());
    EXPECT_TRUE(log.contains("No weather reached the map within 90 s; the picture shows the map without it"));
    EXPECT_FALSE(log.contains("Weather reached the map"));
}

TEST_F(WeatherScreenshotMomentTest, WeatherArrivingAtTheLimitIsStillWaitedFor) {
    WeatherScreenshotMoment moment = make(10s);
    now += 10s;

    // The limit has passed, but the first frame has just brought weather, so one more frame is
    // granted instead of giving up.
    EXPECT_EQ(frames(moment, {true, true}), (std::vector<bool>{false, true}));
    EXPECT_TRUE(log.contains("Weather reached the map"));
}

// A product still downloading has its tiles filled black under the weather that came first.
TEST_F(WeatherScreenshotMomentTest, WeatherDrawnWhileAProductStillLacksDataWaitsUntilNothingLacks) {
    WeatherScreenshotMoment moment = make();
    missing = true;

    // Two frames with weather are enough for the log line, but the lacking data holds the answer
    // back. The weather stays noted through the fourth frame, which draws none.
    EXPECT_EQ(frames(moment, {true, true, true, false}), (std::vector<bool>{false, false, false, false}));
    EXPECT_TRUE(log.contains("Weather reached the map"));
    missing = false;
    // The weather has been seen: a frame that only puts the kept picture back is the moment.
    EXPECT_EQ(frames(moment, {false}), (std::vector<bool>{true}));
}

TEST_F(WeatherScreenshotMomentTest, DataStillLackingAtTheLimitIsPicturedAndTheLogSaysSo) {
    WeatherScreenshotMoment moment = make(30s);
    missing = true;

    EXPECT_EQ(frames(moment, {true, true}), (std::vector<bool>{false, false}));
    // The limit also ends the wait for lacking data, with a message of its own, since weather did
    // reach the map.
    now += 30s;
    EXPECT_TRUE(moment.isReady());
    EXPECT_TRUE(log.contains("A product shown still lacked data in view after 30 s; the picture shows its tiles filled black"));
    EXPECT_FALSE(log.contains("No weather reached the map"));
}

TEST_F(WeatherScreenshotMomentTest, LackingDataAloneDoesNotMakeTheMomentBeforeWeatherIsDrawn) {
    WeatherScreenshotMoment moment = make();

    // Nothing is lacking here, yet that is not enough while no weather has been drawn and the
    // limit is still ahead.
    EXPECT_EQ(frames(moment, {false, false}), (std::vector<bool>{false, false}));
    EXPECT_FALSE(log.contains("Weather reached the map"));
}

}  // namespace
