// Acknowledgements and profile lists from the ground-service stand-in reach
// the dispatcher's profiles as the real service's would, through the real
// test broker: a sent profile's row becomes acknowledged (a deleted one
// disappears), and requested profiles are taken in under their own ids.
#include "services/dispatcher/ProfilesManagerDB.h"
#include "tests/services/dispatcher/DispatcherBrokerFixture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using kivtest::eventually;
using kivtest::kGroundRoadLimit;

using namespace std::chrono_literals;

class DispatcherProfilesAckBrokerTest : public kivtest::DispatcherBrokerFixture {
protected:
    DispatcherProfilesAckBrokerTest() : DispatcherBrokerFixture("kiv.groundsim.profileacks") {}
};

/// Reads the profile rows the manager wrote, through a connection of its own.
/// A read that meets the manager's write lock counts as "not yet" for every
/// question, so a wait only ends on a real answer.
class StoredRows {
public:
    explicit StoredRows(const std::string& path) { mGood = mDb.open(path.c_str()); }

    /// Whether the row is certainly gone.
    bool gone(const std::string& id) { return count(id) == 0; }
    /// Whether the row is stored and acknowledged.
    bool acknowledged(const std::string& id) {
        const auto result = mDb.Execute("SELECT ack_status FROM Profile WHERE profileId = ?", {id}, true);
        return result.ok && result.rows.size() == 1 && result.rows[0].at(0) == std::string("ACK");
    }
    bool good() const { return mGood; }

private:
    /// The rows with the id; -1 when the read failed.
    int count(const std::string& id) {
        const auto result = mDb.Execute("SELECT profileId FROM Profile WHERE profileId = ?", {id}, true);
        return result.ok ? static_cast<int>(result.rows.size()) : -1;
    }

    dispatcher::ProfilesManagerDB mDb;
    bool mGood = false;
};

TEST_F(DispatcherProfilesAckBrokerTest, ASentProfileBecomesAcknowledgedAndADeletedOneDisappears) {
    const auto profiles = manager.getProfilesManager();
    StoredRows rows((dir / "profiles.sqlite3").string());
    ASSERT_TRUE(rows.good());

    WeatherProfile profile("Acked");
    profile.setProductsFromText("RADAR");
    const std::string id = profiles->addProfile(profile);
    ASSERT_FALSE(id.empty());
    ASSERT_TRUE(eventually([&] { return rows.acknowledged(id); }, kGroundRoadLimit))
        << "the sent profile's row stayed unacknowledged";
    // Acknowledged by id alone: nothing was renamed.
    WeatherProfile stored;
    ASSERT_TRUE(profiles->getProfile(id, stored));
    EXPECT_EQ(stored.name, "Acked");

    ASSERT_TRUE(profiles->deleteProfile(id));
    ASSERT_TRUE(eventually([&] { return rows.gone(id); }, kGroundRoadLimit))
        << "the deleted profile's row was not removed";
}

TEST_F(DispatcherProfilesAckBrokerTest, RequestedProfilesAreTakenInUnderTheirIds) {
    const auto profiles = manager.getProfilesManager();
    profiles->requestProfileUpdates();
    ASSERT_TRUE(eventually([this] { return settings.lists.load() >= 1; }, kGroundRoadLimit))
        << "no profile list came back";

    std::map<std::string, WeatherProfile> all;
    profiles->getProfiles(all, true);
    ASSERT_EQ(all.count("sim-p1"), 1u);
    ASSERT_EQ(all.count("sim-p2"), 1u);
    EXPECT_EQ(all["sim-p1"].name, "Standard");
    EXPECT_EQ(all["sim-p2"].name, "Winter");
    EXPECT_FALSE(all["sim-p1"].tiles.empty());
    EXPECT_FALSE(all["sim-p1"].products.empty());
    EXPECT_TRUE(all["sim-p1"].acked);

    // Received profiles are stored as acknowledged: nothing goes back out for them.
    StoredRows rows((dir / "profiles.sqlite3").string());
    ASSERT_TRUE(rows.good());
    EXPECT_TRUE(eventually([&] { return rows.acknowledged("sim-p1") && rows.acknowledged("sim-p2"); },
                           kGroundRoadLimit));
}

}  // namespace
