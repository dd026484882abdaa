/*
 * Checks the table of four connection types, in which each row's id is its index, and the lookups
 * by id and by name, which fall back to the "Unknown" row.
 */
#include "Zava/Zava_Main/ConnectionType.h"

#include <gtest/gtest.h>

namespace {

TEST(ConnectionTypeTest, TheFourRows) {
    const ConnectionType expected[] = {
        {0, "Broadband", "Broadband"}, {1, "AID", "ACARS"}, {2, "A/C COM", "A/C COM"}, {3, "Unknown", "Unknown"}};
    for (int id = 0; id < 4; ++id) {
        EXPECT_EQ(connectionTypes()[static_cast<std::size_t>(id)], expected[id]);
        EXPECT_EQ(connectionTypeById(id), expected[id]);
    }
}

TEST(ConnectionTypeTest, UnknownNumbersGiveTheUnknownRow) {
    // One id below the table, one just past its end and one further out.
    for (int id : {-1, 4, 7}) {
        EXPECT_EQ(connectionTypeById(id).id, 3) << id;
    }
}

TEST(ConnectionTypeTest, NamesCompareExactly) {
    struct Case {
        const char* name;
        int id;
    };
    // The lookup uses the name, not the label: "ACARS" finds row 1, while that row's label "AID"
    // falls back to 3. Case and trailing spaces count too.
    for (const Case& c : {Case{"Broadband", 0}, Case{"ACARS", 1}, Case{"A/C COM", 2}, Case{"acars", 3}, Case{"AID", 3},
                          Case{"Unknown", 3}, Case{"", 3}, Case{"ACARS ", 3}}) {
        EXPECT_EQ(connectionTypeByName(c.name).id, c.id) << '"' << c.name << '"';
    }
    EXPECT_EQ(connectionTypeByName("ACARS").label, "AID");
}

}  // namespace
