/*
 * Checks how SetData() fills the message type table and how lookups by type or text answer. On a
 * table that was never loaded they throw; after a load, a lookup without a match returns the
 * default row instead of failing. A new load replaces the earlier rows, while a bad entry fails
 * the load but leaves the rows read before it.
 */
#include "messaging/amqp/AmqpMessageTypes.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace zuz::com {
namespace {

// Exchange and routing key are derived from the text: row(6, "A", false) gets "ex.A" and "rk.A",
// so a lookup result can be traced to its row.
ServiceProperties row(int type, const std::string& text, bool isResponse) {
    return {{"type", type}, {"text", text}, {"exchange", "ex." + text}, {"routingKey", "rk." + text},
            {"isResponse", isResponse}};
}

TEST(AmqpMessageTypesTest, LookupsBeforeALoadThrow) {
    const AmqpMessageTypes table;
    EXPECT_FALSE(table.isLoaded());
    try {
        table.findByType(6);
        // FAIL() returns from the test instead of throwing, so the catch below can't swallow it.
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Missing configured Amqp data");
    }
    EXPECT_THROW(table.findByText("x"), std::runtime_error);
}

TEST(AmqpMessageTypesTest, LoadAndLookups) {
    AmqpMessageTypes table;
    ServiceProperties props;
    // Type 6 appears twice, and findByType(6) must give the first row, "WeatherRequest".
    props["AmqpMessageTypes"] = AnyList{row(6, "WeatherRequest", false), row(7, "WeatherReply", true),
                                        row(6, "Duplicate", false)};
    ServiceProperties withEncoding = row(4, "FlightPlan", true);
    withEncoding["preferredResponseEncoding"] = "application/x-zlib";
    withEncoding["replyToExchange"] = "replies";
    props["AmqpMessageTypes"].heldPointer<AnyList>()->push_back(withEncoding);
    ASSERT_TRUE(table.SetData(&props));
    EXPECT_EQ(table.findByType(6).text, "WeatherRequest");
    EXPECT_EQ(table.findByType(6).exchange, "ex.WeatherRequest");
    EXPECT_TRUE(table.findByText("WeatherReply").isResponse);
    EXPECT_EQ(table.findByText("FlightPlan").preferredResponseEncoding, "application/x-zlib");
    EXPECT_EQ(table.findByText("FlightPlan").replyToExchange, "replies");
    // No default configured: the default row is type 0, not a response.
    EXPECT_EQ(table.findByText("weatherreply").type, 0);
    EXPECT_FALSE(table.findByText("nothing").isResponse);
    EXPECT_EQ(table.findByType(99).text, "");
}

TEST(AmqpMessageTypesTest, DefaultRow) {
    AmqpMessageTypes table;
    // A default row alone is enough for a successful load; it answers lookups that miss but is not
    // listed in rows().
    ServiceProperties props{{"DefaultAmqpMessageType", row(-1, "Unknown", true)}};
    ASSERT_TRUE(table.SetData(&props));
    EXPECT_EQ(table.findByText("x").type, -1);
    EXPECT_TRUE(table.findByType(3).isResponse);
    EXPECT_TRUE(table.rows().empty());
}

TEST(AmqpMessageTypesTest, WrongValueTypesFailTheLoad) {
    AmqpMessageTypes table;
    ServiceProperties bad = row(7, "Bad", false);
    // An integer 1 is not accepted as a bool, so the load stops at this entry: "Good" before it
    // stays, "Late" after it is never added.
    bad["isResponse"] = 1;
    ServiceProperties props{{"AmqpMessageTypes", AnyList{row(6, "Good", false), bad, row(8, "Late", false)}}};
    EXPECT_FALSE(table.SetData(&props));
    EXPECT_FALSE(table.isLoaded());
    ASSERT_EQ(table.rows().size(), 1u);
    EXPECT_EQ(table.rows()[0].text, "Good");

    ServiceProperties textType{{"AmqpMessageTypes", AnyList{ServiceProperties{{"type", "6"}}}}};
    EXPECT_FALSE(table.SetData(&textType));
    ServiceProperties notAList{{"AmqpMessageTypes", "rows"}};
    EXPECT_FALSE(table.SetData(&notAList));
    EXPECT_FALSE(table.SetData(nullptr));
}

TEST(AmqpMessageTypesTest, ASecondLoadReplacesTheRows) {
    AmqpMessageTypes table;
    ServiceProperties first{{"AmqpMessageTypes", AnyList{row(6, "A", false)}}};
    ASSERT_TRUE(table.SetData(&first));
    ServiceProperties second;
    // Properties without a list still load. Row "A" is gone afterwards, so type 6 falls back to
    // the default row with its empty text.
    ASSERT_TRUE(table.SetData(&second));
    EXPECT_TRUE(table.isLoaded());
    EXPECT_TRUE(table.rows().empty());
    EXPECT_EQ(table.findByType(6).text, "");
}

}  // namespace
}  // namespace zuz::com
