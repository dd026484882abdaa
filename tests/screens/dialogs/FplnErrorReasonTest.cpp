// The reason shown for a refused flight-plan message, from the error code and position
// that the parser gives for it.
#include "screens/dialogs/FplnErrorReason.h"

#include <gtest/gtest.h>

#include <string>

namespace fplnerrorreasontest {
namespace {

TEST(FplnErrorReasonTest, AMessageThatEndsAfterItsDepartureSaysThatTheRouteAndTheDestinationAreMissing) {
    const std::string missing = "items 15 (route) and 16 (destination) are missing.";
    const struct {
        const char* message;
        /// The parser's code and the element its position points at.
        int code;
        const char* at;
        const char* reason;
    } cases[] = {
        {"(FPL-KIV100-IS-B738/M-SDFGHILORVWXYZ/LB1-LKPR1805)", 4, "LKPR1805",
         "The message ends after the departure \"LKPR1805\":\nitems 15"},
        {"(FPL-KIV100-IS\n-B738/M-SDFGHILORVWXYZ/LB1\n-LKPR1805\n)\n", 4, "LKPR1805",
         "The message ends after the departure \"LKPR1805\":\nitems 15"},
        {"(FPL-A-I-B-C-LKPR1805", 4, "LKPR1805", "The message ends after the departure \"LKPR1805\":\nitems 15"},
        {"(FPL-A-I-B-C-XXXX1805)", 4, "XXXX1805", "The message ends after the departure \"XXXX1805\":\nitems 15"},
        // The route and the destination follow: the departure itself is what is wrong.
        {"(FPL-A-I-B-C-XXXX1805-N0450F350 DCT-LKTB0537)", 4, "XXXX1805",
         "Departure \"XXXX1805\" is no known aerodrome"},
        {"(FPL-A-I-B-C-LKPR3005 -N0450F350 DCT -LKTB0537)", 4, "LKPR3005",
         "Departure \"LKPR3005\" is no known aerodrome"},
        // Other codes keep their own reasons, also at the end of a message.
        {"(FPL-A-I-B-C-LKPR1805-N0450F350 DCT VELKU-XXXX0537)", 9, "XXXX0537",
         "Destination \"XXXX0537)\" is no known aerodrome"},
        {"(FPL-A-I-B-C-LKPR1805-N0450F350 6B6B-LKTB0537)", 5, "6B6B", "\"6B6B\" is no known point"},
    };
    for (const auto& c : cases) {
        const std::string message = c.message;
        const int position = static_cast<int>(message.find(c.at));
        const std::string reason = Gui::fplnMessageErrorReason(c.code, message, position);
        EXPECT_EQ(reason.rfind(c.reason, 0), 0u) << c.message << "\n" << reason;
        EXPECT_EQ(reason.find(missing) != std::string::npos,
                  std::string(c.reason).find("ends after") != std::string::npos)
            << reason;
    }
}

TEST(FplnErrorReasonTest, APlanLargerThanAnyRealOneIsShownAsSuchAtTheElementThatPassesTheBound) {
    // A pasted identification of 4 MB: the notice names its start, not the whole of it.
    const std::string message = "(FPL-" + std::string(4000000, 'I') + "-IS -B738/M-S/C -EGLL1805 -N0450F330 LON)";
    const std::string reason = Gui::fplnMessageErrorReason(12, message, 5);
    EXPECT_EQ(reason.rfind("\"" + std::string(24, 'I') + "...\" makes the plan larger than any real one", 0), 0u)
        << reason.substr(0, 200);
    EXPECT_NE(reason.find("more than 25000 points"), std::string::npos) << reason;
    EXPECT_LT(reason.size(), 300u);
}

TEST(FplnErrorReasonTest, APositionOutsideTheMessageGivesTheCodesReason) {
    EXPECT_EQ(Gui::fplnMessageErrorReason(4, "(FPL-A", 99), Gui::fplnErrorReason(4, ""));
    EXPECT_EQ(Gui::fplnMessageErrorReason(4, "", 0), Gui::fplnErrorReason(4, ""));
    EXPECT_EQ(Gui::fplnMessageErrorReason(0, "(FPL-A-I-B-C-LKPR1805)", 0),
              "No navigation data is loaded: no plan can be read now.");
}

}  // namespace
}  // namespace fplnerrorreasontest
