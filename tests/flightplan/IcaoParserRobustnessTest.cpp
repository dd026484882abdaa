#include "flightplan/parsers/IcaoParser.h"
#include "flightplan/records/TFlightPlanElements.h"
#include "tests/flightplan/MemoryAiracData.h"
#include "tests/support/CapturingLogWriter.h"

#include <gtest/gtest.h>

#include <random>

namespace zuz::fplparser {
namespace {

// Mutated messages in the spirit of the fuzzer, cheap enough for every test run: each parse
// must end with a code and a position inside the text.
TEST(IcaoParserRobustness, MutatedMessagesAlwaysEndWithACodeAndAPosition) {
    kivtest::CapturingLogWriter quiet(zuz::LOG_EMERGENCY);
    kivtest::MemoryAiracData navigation;
    IcaoParser parser;
    parser.setAiracDataManager(&navigation);
    const std::vector<std::string> seeds = {
        "(FPL-ABC123-IS -B738/M-S/C -LKPR1805 -N0450F330 DCT VELKU UN1 TUMPO -LKTB0537 LKPR -DOF/150812)",
        "(FPL-X-I-B-C-EGLL1200 -K0830S1130 LON UL9 BANBA DCT 5230N01000W 53N020W ABC090020 -EIDW0100 -)",
        "(FPL-Y-I-B-C-LKPR0000 -M082F290 C/VELKU/N0450F350PLUS DCT TUMPO NATA VELKU Q1 TUMPO VFR -LKTB2359)",
    };
    const std::string alphabet = "-/ \n()CDFKLMNPRSTVWXZ0123456789ABEIOUY";
    std::mt19937 random(20240125);
    int failures = 0;
    for (int round = 0; round < 3000; ++round) {
        std::string text = seeds[static_cast<std::size_t>(round) % seeds.size()];
        const int edits = 1 + static_cast<int>(random() % 6);
        for (int e = 0; e < edits && !text.empty(); ++e) {
            const std::size_t at = random() % text.size();
            const char c = alphabet[random() % alphabet.size()];
            switch (random() % 4) {
                case 0:
                    text[at] = c;
                    break;
                case 1:
                    text.insert(at, 1, c);
                    break;
                case 2:
                    text.erase(at, 1 + random() % 8);
                    break;
                default:
                    text.resize(at);
                    break;
            }
        }
        TFlightPlanElements record;
        const int result = parser.Parse(text, record);
        if (result >= 0) {
            ++failures;
            ASSERT_LE(static_cast<std::size_t>(result), text.size()) << text;
            ASSERT_EQ(parser.getLastErrorPosition(), result) << text;
        } else {
            ASSERT_EQ(parser.getLastErrorCode(), -1) << text;
            ASSERT_GE(record.waypoints.size(), 2u) << text;
        }
        record.route.routeDescription = text.substr(0, text.size() / 2);
        parser.CreateRouteDescription(record);
        TFlightPlanElements fragment;
        parser.ParseICAOFlightPlanRoute(text, fragment);
        parser.ParseICAOFlightPlanDepartureArpt(text, fragment);
        parser.ParseICAOFlightPlanDestinationArpt(text, fragment);
    }
    EXPECT_GT(failures, 100);
    EXPECT_LT(failures, 3000);
}

}  // namespace
}  // namespace zuz::fplparser
