#include "messaging/payloads/DispatcherRecords.h"
#include "messaging/payloads/JsonMembers.h"
#include "services/dispatcher/ProfilesManagerDB.h"
#include "services/dispatcher/WeatherProfileJson.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using dispatcher::ProfilesManagerDB;

WeatherProfile makeStored(const std::string& id, const std::string& name, const std::string& createdAt,
                          bool acked = false) {
    WeatherProfile profile(name);
    profile.profileId = id;
    profile.type = "wx";
    profile.createdAt = createdAt;
    profile.acked = acked;
    profile.observationsMinutes = 60;
    profile.forecastsMinutes = 120;
    profile.products = {"RADAR", "SAT"};
    profile.tiles = {zuz::com::TileIndexes(11, 0), zuz::com::TileIndexes(0, 1)};
    profile.setAircraftsText("OH-LVA OH-LVB");
    profile.periodicEnabled = true;
    profile.periodicMinutes = 30;
    profile.infoMessage = "info";
    return profile;
}

class ProfilesManagerDBTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(db.open(path().c_str()));
        ASSERT_TRUE(db.prepareTable("Profile"));
    }
    std::string path() const { return (dir / "profiles.sqlite3").string(); }

    kivtest::TempDir dir;
    ProfilesManagerDB db;
};

TEST(WeatherProfileTest, ConstructedFromANameAndAircraftText) {
    WeatherProfile profile("North");
    EXPECT_EQ(profile.name, "North");
    EXPECT_EQ(profile.subType, "once");
    EXPECT_FALSE(profile.acked);
    EXPECT_EQ(profile.getAircraftsText(), "");
    profile.setAircraftsText("  B AA\tC  B ");
    EXPECT_EQ(profile.getAircraftsText(), "AA B C");
    profile.setAircraftsText("");
    EXPECT_TRUE(profile.aircrafts.empty());
}

TEST(WeatherProfileTest, RawDataIsCompactJsonInFixedOrderAndReadsBack) {
    const WeatherProfile profile = makeStored("id'1", "It's \"ours\"", "2026-12-10 12:00:00");
    const std::string raw = dispatcher::profileToRawData(profile);
    EXPECT_EQ(raw,
              R"({"profileId":"id'1","name":"It's \"ours\"","tiles":"20-11,21-0","aircrafts":"OH-LVA OH-LVB",)"
              R"("observationsMinutes":60,"forecastsMinutes":120,"products":"RADAR,SAT","periodicEnabled":true,)"
              R"("periodicMinutes":30})");
    zuz::com::JsonDocument document;
    ASSERT_TRUE(zuz::com::StringToJson(raw, document));
    const WeatherProfile read = dispatcher::profileFromJson(document);
    EXPECT_EQ(read.profileId, profile.profileId);
    EXPECT_EQ(read.name, profile.name);
    EXPECT_TRUE(static_cast<const zuz::com::UplinkWxSettings&>(read) == profile);
    EXPECT_EQ(read.aircrafts, profile.aircrafts);
    EXPECT_TRUE(read.periodicEnabled);
    EXPECT_EQ(read.periodicMinutes, 30);
    EXPECT_EQ(read.type, "");
    EXPECT_EQ(read.subType, "once");
}

TEST(WeatherProfileTest, NumberMembersReadStringsAndIgnoreOtherTypes) {
    zuz::com::JsonDocument document;
    ASSERT_TRUE(zuz::com::StringToJson(
        R"({"observationsMinutes":"45min","forecastsMinutes":true,"periodicMinutes":"x","periodicEnabled":"true"})",
        document));
    const WeatherProfile read = dispatcher::profileFromJson(document);
    EXPECT_EQ(read.observationsMinutes, 45);
    EXPECT_EQ(read.forecastsMinutes, 0);
    EXPECT_EQ(read.periodicMinutes, 0);
    EXPECT_FALSE(read.periodicEnabled);

    ASSERT_TRUE(zuz::com::StringToJson(R"({"tiles":"20-1,x"})", document));
    EXPECT_THROW(dispatcher::profileFromJson(document), std::runtime_error);
    ASSERT_TRUE(zuz::com::StringToJson(R"([1,2])", document));
    EXPECT_EQ(dispatcher::profileFromJson(document).name, "");
}

TEST_F(ProfilesManagerDBTest, ProfilesRoundTripWithoutDeletedRows) {
    ASSERT_TRUE(db.addProfile(makeStored("p1", "One", "2026-12-10 12:00:00")));
    WeatherProfile deleted = makeStored("p2", "Two", "2026-12-10 12:00:01");
    deleted.type = "deleted";
    ASSERT_TRUE(db.addProfile(deleted));
    EXPECT_FALSE(db.addProfile(makeStored("", "No id", "")));

    const auto profiles = db.loadProfiles();
    EXPECT_TRUE(db.isGood());
    ASSERT_EQ(profiles.size(), 1u);
    const WeatherProfile& one = profiles.at("p1");
    EXPECT_EQ(one.name, "One");
    EXPECT_EQ(one.type, "wx");
    EXPECT_EQ(one.createdAt, "2026-12-10 12:00:00");
    EXPECT_EQ(one.infoMessage, "info");
    EXPECT_EQ(one.tilesText(), "20-11,21-0");
    EXPECT_FALSE(one.acked);
}

TEST_F(ProfilesManagerDBTest, QuotesAndColumnNamesAsValuesTouchOnlyTheirOwnRow) {
    // Ids equal to column names and texts with both kinds of quote once broke or
    // widened the statements; bound values keep them plain data.
    for (const std::string id : {"profileId", "name", "x\" OR \"1\"=\"1", "o'brien"}) {
        ASSERT_TRUE(db.addProfile(makeStored(id, "It's \"" + id + "\"", "2026-12-10 12:00:00"))) << id;
    }
    ASSERT_TRUE(db.addProfile(makeStored("keep", "Keep", "2026-12-10 12:00:00")));
    ASSERT_TRUE(db.deleteProfile("profileId"));
    ASSERT_TRUE(db.deleteProfile("x\" OR \"1\"=\"1"));
    ASSERT_TRUE(db.ackProfile("name"));

    const auto profiles = db.loadProfiles();
    ASSERT_EQ(profiles.size(), 3u);
    EXPECT_EQ(profiles.at("o'brien").name, "It's \"o'brien\"");
    EXPECT_EQ(profiles.count("keep"), 1u);
    const zuz::com::AocFlightProfiles updates = db.getAllUpdates();
    ASSERT_EQ(updates.profiles.size(), 2u);
    for (const zuz::com::AocProfile& item : updates.profiles) EXPECT_NE(item.pid, "name");
}

TEST_F(ProfilesManagerDBTest, UpdatesAcknowledgementsAndLastUpdateTime) {
    EXPECT_EQ(db.getTimeOfLastUpdate(), "");
    ASSERT_TRUE(db.addProfile(makeStored("p1", "One", "2026-12-10 12:00:00")));
    ASSERT_TRUE(db.addProfile(makeStored("p2", "Two", "2026-12-10 13:00:00")));
    ASSERT_TRUE(db.addProfile(makeStored("p3", "Three", "2026-12-10 14:00:00", true)));

    zuz::com::AocFlightProfiles updates = db.getAllUpdates();
    EXPECT_TRUE(updates.FlightId.empty());
    EXPECT_FALSE(updates.dispatched);
    ASSERT_EQ(updates.profiles.size(), 2u);
    EXPECT_EQ(updates.profiles[0].pid, "p1");
    EXPECT_EQ(updates.profiles[0].name, "One");
    EXPECT_EQ(updates.profiles[0].type, "wx");
    EXPECT_EQ(updates.profiles[0].subType, "once");
    EXPECT_EQ(updates.profiles[0].createdAt, "2026-12-10 12:00:00");
    EXPECT_EQ(updates.profiles[0].data, dispatcher::profileToRawData(makeStored("p1", "One", "")));
    EXPECT_EQ(updates.profiles[0].infoMsg, "info");
    EXPECT_EQ(db.getTimeOfLastUpdate(), "2026-12-10 14:00:00");

    ASSERT_TRUE(db.ackProfile("p2"));
    ASSERT_TRUE(db.ackProfile("p1"));
    updates = db.getAllUpdates();
    EXPECT_TRUE(updates.profiles.empty());
    EXPECT_EQ(db.getTimeOfLastUpdate(), "2026-12-10 14:00:00");

    WeatherProfile changed = makeStored("p2", "Two b", "");
    ASSERT_TRUE(db.updateProfile(changed, "2026-12-11 09:00:00"));
    ASSERT_TRUE(db.updateProfile(makeStored("missing", "M", ""), "2026-12-11 09:00:00"));
    updates = db.getAllUpdates();
    ASSERT_EQ(updates.profiles.size(), 1u);
    EXPECT_EQ(updates.profiles[0].name, "Two b");
    EXPECT_EQ(updates.profiles[0].createdAt, "2026-12-11 09:00:00");

    zuz::com::AocProfile rename("p2", "Renamed", "wx", "once", "2026-12-12 10:00:00",
                                R"({"profileId":"p2","name":"Renamed","tiles":""})", "", "");
    ASSERT_TRUE(db.renameProfile(rename));
    EXPECT_TRUE(db.getAllUpdates().profiles.empty());
    EXPECT_EQ(db.getTimeOfLastUpdate(), "2026-12-12 10:00:00");
    EXPECT_EQ(db.loadProfiles().at("p2").name, "Renamed");

    ASSERT_TRUE(db.clearProfiles());
    EXPECT_TRUE(db.loadProfiles().empty());
    EXPECT_TRUE(db.isGood());
}

TEST_F(ProfilesManagerDBTest, BrokenRawDataIsSkippedButABadTilesTextFailsTheLoad) {
    ASSERT_TRUE(db.addProfile(makeStored("p1", "One", "2026-12-10 12:00:00")));
    ASSERT_TRUE(db.Execute("INSERT INTO Profile (profileId, raw_data) VALUES ('raw', 'not json')", false).ok);
    auto profiles = db.loadProfiles();
    EXPECT_TRUE(db.isGood());
    EXPECT_EQ(profiles.size(), 1u);

    ASSERT_TRUE(db.Execute(R"(INSERT INTO Profile (profileId, raw_data) VALUES ('bad', '{"tiles":"20-1,x"}'))", false).ok);
    profiles = db.loadProfiles();
    EXPECT_FALSE(db.isGood());
    EXPECT_TRUE(profiles.empty());
}

TEST_F(ProfilesManagerDBTest, TablesOutsideTheFixedListAreRefused) {
    EXPECT_FALSE(db.prepareTable("Other; DROP TABLE Profile"));
    EXPECT_FALSE(db.dropTable("Other"));
    EXPECT_EQ(db.countColumns(), 9);
    EXPECT_TRUE(db.dropTable("Profile"));
    EXPECT_EQ(db.countColumns(), 0);
    EXPECT_THROW(db.dropTable("Profile"), std::runtime_error);
    EXPECT_THROW(db.getAllUpdates(), std::runtime_error);
    EXPECT_THROW(db.loadDb(), std::runtime_error);
    EXPECT_TRUE(db.loadProfiles().empty());
    EXPECT_FALSE(db.isGood());
}

}  // namespace
