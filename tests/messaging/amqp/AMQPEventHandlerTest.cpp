/*
 * Checks that repeated reports of unsent messages are condensed in the log, with a separate count
 * for each message type. A first report is logged at once, the tenth in a row gives a summary
 * line, and an established connection writes the totals and starts the counts afresh.
 */
#include "messaging/amqp/AMQPEventHandler.h"

#include "tests/support/CapturingLogWriter.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Compares whole lines, so the plain message does not also match its variant ending in "(10 times
// in a row)".
int countLines(const kivtest::CapturingLogWriter& log, int level, const std::string& text) {
    int count = 0;
    for (const auto& line : log.lines()) {
        // A line may end with a line break.
        const bool same = line.text == text || line.text == text + "\n";
        count += line.level == level && same ? 1 : 0;
    }
    return count;
}

TEST(AMQPEventHandlerTest, MessagesNotSentForWantOfAConnectionAreFoldedByTypeUntilItIsEstablished) {
    kivtest::CapturingLogWriter log;
    zuz::com::AMQPEventHandler handler("Adapter");
    const std::string flights = "Adapter: not connected - message (FlightsReq) not sent";
    const std::string plans = "Adapter: not connected - message (FlightPlansReq) not sent";
    for (int minute = 0; minute < 12; ++minute) {
        handler.reportNotSent("FlightsReq");
        // True at minutes 0, 5 and 10, giving 3 reports between the 12 of the other type. Three is
        // below ten, so this type gets no summary line before the connection is established.
        if (minute % 5 == 0) {
            handler.reportNotSent("FlightPlansReq");
        }
    }
    EXPECT_EQ(countLines(log, zuz::LOG_WARN, flights), 1) << "one type does not end the run of another";
    EXPECT_EQ(countLines(log, zuz::LOG_WARN, flights + " (10 times in a row)"), 1);
    EXPECT_EQ(countLines(log, zuz::LOG_WARN, plans), 1);

    handler.reportEstablished("127.0.0.1", 5672, "/");
    EXPECT_TRUE(log.contains(
        "Adapter: the failure before came 12 times in a row: not connected - message (FlightsReq) not sent"));
    EXPECT_TRUE(log.contains(
        "Adapter: the failure before came 3 times in a row: not connected - message (FlightPlansReq) not sent"));
    handler.reportNotSent("FlightsReq");
    EXPECT_EQ(countLines(log, zuz::LOG_WARN, flights), 2) << "the next outage is logged again";
    EXPECT_FALSE(handler.isFailing()) << "not sending is no failed connection attempt";
}

}  // namespace
