/*
 * Pins down pure rules with tables of cases: reading altitude texts, expanding and rounding cruise
 * levels, and judging the state of a cycle and how long to wait for the next step. No database is
 * needed, and the current time is an argument, so the results do not depend on when the tests run.
 */
#include "navdata/airac/AiracCycleRules.h"
#include "navdata/airac/CruiseLevelRules.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace nav {
namespace {

TEST(CruiseLevelRulesTest, AltitudeTextsGiveFeet) {
    struct Case {
        const char* text;
        int feet;
    };
    // FL texts count in hundreds: FL075 is 75 * 100 = 7500. NESTB, UNLTD, UNKNN, NULL and the
    // empty text give the second argument, here -1, while other text that is no number gives 0. A
    // unit after a plain number is ignored, but FL35X is rejected as a whole.
    for (const Case& c : {Case{"FL075", 7500}, Case{"FL460", 46000}, Case{"NESTB", -1}, Case{"UNLTD", -1},
                          Case{"UNKNN", -1}, Case{"NULL", -1}, Case{"", -1}, Case{"12500", 12500},
                          Case{"4500FT", 4500}, Case{"ABC", 0}, Case{"FL", 0}, Case{"FL35X", 0}}) {
        EXPECT_EQ(altitudeTextToFeet(c.text, -1), c.feet) << c.text;
    }
}

TEST(CruiseLevelRulesTest, BandsExpandUpToTheirEndOrTheCeiling) {
    struct Case {
        LevelBand band;
        int cap;
        int ceiling;
        std::vector<int> levels;
    };
    // A level past the end is left out: 9000 + 2000 = 11000 exceeds 10000. For UNLTD the lower of
    // cap and ceiling is the end: with 50000 the levels stop at 49000, with 46000 at 45000. Zero
    // for both puts no limit on a numeric end. In the last row 2147483000 + 1000 does not fit a
    // 32-bit int, so the end has to be tested without forming that sum in one.
    const std::vector<Case> cases = {
        {{"3000", "2000", "9000"}, 0, 0, {3000, 5000, 7000, 9000}},
        {{"3000", "2000", "10000"}, 0, 0, {3000, 5000, 7000, 9000}},
        {{"41000", "4000", "UNLTD"}, 60000, 50000, {41000, 45000, 49000}},
        {{"41000", "4000", "UNLTD"}, 46000, 50000, {41000, 45000}},
        {{" 1000", "2000", "3000ft"}, 0, 0, {1000, 3000}},
        // A separation that would never reach the end gives the start level alone.
        {{"29000", "0", "31000"}, 0, 0, {29000}},
        {{"29000", "-2000", "31000"}, 0, 0, {29000}},
        {{"29000", "0", "28000"}, 0, 0, {}},
        {{"5000", "2000", "1000"}, 0, 0, {}},
        // No overflow past the largest int.
        {{"2147483000", "1000", "2147483647"}, 0, 0, {2147483000}},
    };
    for (const Case& c : cases) {
        std::vector<int> levels;
        expandLevelRange(c.band, c.cap, c.ceiling, levels);
        EXPECT_EQ(levels, c.levels) << c.band.from << " " << c.band.separation << " " << c.band.to;
    }
}

TEST(CruiseLevelRulesTest, TextsThatAreNoNumbersThrow) {
    std::vector<int> levels;
    // A word that altitudeTextToFeet() answers with its fallback is an error here, as a band needs
    // a number to start from.
    EXPECT_THROW(expandLevelRange({"NESTB", "2000", "9000"}, 0, 0, levels), std::invalid_argument);
    EXPECT_THROW(expandLevelRange({"1000", "2000", "99999999999"}, 0, 0, levels), std::out_of_range);
}

TEST(CruiseLevelRulesTest, RoundingKeepsRepeats) {
    std::vector<int> levels{35000, 35400, 35500, -1500, 999};
    // Halves go away from zero, 35500 to 36000 and -1500 to -2000, and the list keeps its length,
    // with 35000 twice.
    roundLevelsToThousands(levels);
    EXPECT_EQ(levels, (std::vector<int>{35000, 35000, 36000, -2000, 1000}));
}

TEST(AiracCycleRulesTest, StatesFollowTheValidityPeriod) {
    using namespace std::chrono;
    const AiracTime from = sys_days(2024y / 1 / 25);
    const AiracTime to = sys_days(2024y / 2 / 22);
    const AiracValidity validity("2401", from, to);
    // The end does not belong to the period: one second before it is still valid, the end itself
    // is expired. For the next cycle the start is excluded as well.
    EXPECT_EQ(currentStateAt(validity, to - seconds(1)), kCurrentValid);
    EXPECT_EQ(currentStateAt(validity, to), kCurrentExpired);
    EXPECT_EQ(nextStateAt(validity, from - seconds(1)), kNextPending);
    EXPECT_EQ(nextStateAt(validity, from), kNextExpired);  // neither before nor inside
    EXPECT_EQ(nextStateAt(validity, from + seconds(1)), kNextInForce);
    EXPECT_EQ(nextStateAt(validity, to), kNextExpired);
}

TEST(AiracCycleRulesTest, WaitsAimAtTheCycleEndOrTheLeadThreshold) {
    using namespace std::chrono;
    const AiracTime validTo = sys_days(2024y / 2 / 22);
    struct Case {
        const char* name;
        int current;
        int next;
        bool planLoaded;
        bool beforeLead;
        AiracTime now;
        seconds wait;
        NextAction action;
    };
    // The lead threshold is seven days before validTo, so ten days before it the wait is three
    // days. One second past the threshold that wait would be negative, and 180 minutes take its
    // place. The wait for the cycle end is not clamped: ten seconds late it is -10 seconds, which
    // a caller must expect. A loaded flight plan shortens five hours to 180 minutes but keeps the
    // switch as the action.
    const std::vector<Case> cases = {
        {"switch at the end", kCurrentValid, kNextPending, false, true, validTo - hours(5), hours(5), kSwitchAtCycleEnd},
        {"plan loaded", kCurrentValid, kNextPending, true, true, validTo - hours(5), minutes(180), kSwitchAtCycleEnd},
        {"check at the lead threshold", kCurrentValid, kNextMissing, false, true, validTo - days(10), days(3),
         kCheckForNextCycle},
        {"inside the lead window", kCurrentValid, kNextMissing, false, false, validTo - days(2), minutes(180),
         kCheckForNextCycle},
        {"threshold just passed", kCurrentValid, kNextExpired, false, true, validTo - days(7) + seconds(1),
         minutes(180), kCheckForNextCycle},
        {"current missing", kCurrentMissing, kNextPending, false, true, validTo - days(10), minutes(180),
         kCheckForNextCycle},
        {"current expired", kCurrentExpired, kNextInForce, false, true, validTo + days(1), minutes(180),
         kCheckForNextCycle},
        {"end already passed", kCurrentValid, kNextPending, false, true, validTo + seconds(10), seconds(-10),
         kSwitchAtCycleEnd},
    };
    for (const Case& c : cases) {
        // The states and the lead flag are inputs, not derived from now, so a case can pair a flag
        // that is still true with a time past the threshold.
        CycleWaitInput input;
        input.currentState = c.current;
        input.nextState = c.next;
        input.flightPlanLoaded = c.planLoaded;
        input.beforeLeadWindow = c.beforeLead;
        input.currentValidTo = validTo;
        input.now = c.now;
        const CycleWait wait = computeCycleWait(input);
        EXPECT_EQ(wait.wait, c.wait) << c.name;
        EXPECT_EQ(wait.nextAction, c.action) << c.name;
    }
}

}  // namespace
}  // namespace nav
