// Profiles between the dispatcher manager and the ground-service stand-in
// through the real test broker: manager -> EfbClient -> AmqpComAdapter ->
// broker -> groundsim -> broker -> manager.
#include "services/dispatcher/ProfilesManagerDB.h"
#include "tests/services/dispatcher/DispatcherBrokerFixture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using kivtest::eventually;

using namespace std::chrono_literals;

class DispatcherProfilesBrokerTest : public kivtest::DispatcherBrokerFixture {
protected:
    DispatcherProfilesBrokerTest() : DispatcherBrokerFixture("kiv.groundsim.profiles") {}
};

TEST_F(DispatcherProfilesBrokerTest, AProfileSendIsAnsweredWithAnAcknowledgement) {
    const auto profiles = manager.getProfilesManager();
    WeatherProfile profile("Broker");
    profile.setProductsFromText("RADAR");
    const std::string id = profiles->addProfile(profile);
    ASSERT_FALSE(id.empty());
    ASSERT_TRUE(eventually([this] { return settings.acks.load() >= 1; })) << "no acknowledgement came back";
    // The acknowledgement repeats the id without a name: the profile keeps its own.
    WeatherProfile stored;
    ASSERT_TRUE(profiles->getProfile(id, stored));
    EXPECT_EQ(stored.name, "Broker");
}

TEST_F(DispatcherProfilesBrokerTest, AutomaticUpdatesRequestProfilesAndSendTheUnacknowledged) {
    WeatherProfile profile("Pending");
    ASSERT_FALSE(manager.getProfilesManager()->addProfile(profile).empty());
    const int acksBefore = settings.acks.load();
    manager.startAutoUpdate();
    ASSERT_TRUE(eventually([this] { return settings.lists.load() >= 1 && settingsReceived.load() >= 1; }))
        << "no profile list came back";
    ASSERT_TRUE(eventually([&] { return settings.acks.load() > acksBefore; })) << "the pending send got no answer";
    manager.stopAutoUpdate();
    // The ground service's profiles are taken in under their ids beside the local one.
    std::map<std::string, WeatherProfile> all;
    manager.getProfilesManager()->getProfiles(all, true);
    EXPECT_EQ(all.count("sim-p1"), 1u);
    EXPECT_GE(all.size(), 3u);
}

}  // namespace
