// The profiles store the controller opens for the profiles dialog, with the real profiles manager: a crew's
// client keeps the settings a dispatcher sent there before it shows them.
#include "Zava/Zava_Main/DispatcherController.h"
#include "messaging/payloads/DispatcherPayloads.h"
#include "services/dispatcher/ProfilesManager.h"
#include "services/dispatcher/WeatherProfileJson.h"
#include "tests/services/dispatcher/DispatcherFakes.h"
#include "tests/support/CapturingLogWriter.h"
#include "tests/support/RecordingNotifications.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

namespace dispatchercontrollerprofilestoretest {

/// The ground's answer to the aircraft's profile request: one assigned "once" profile for a dispatched flight.
zuz::com::Message assignedProfileReply() {
    // Products and tiles are set only on these settings, which travel as raw data inside the list
    // entry. Finding METAR in the profile later shows that the raw data was read back.
    WeatherProfile settings("Route");
    settings.profileId = "disp-1";
    settings.setProductsFromText("RADAR,METAR");
    settings.setTilesFromText("20-1,21-2");
    zuz::com::AocFlightProfiles list("KIV7", "EDDF", "2026-12-13", "12:00:00", true);
    // The id repeats the settings' own profileId. The info text is given only here, so the test
    // can tell what came from the entry from what came from the raw data.
    list.profiles.emplace_back("disp-1", "Route", "wx", "once", "20261213T120000",
                               dispatcher::profileToRawData(settings), "", "CB TOPS FL420");
    zuz::com::JsonDocument document;
    document.SetObject();
    zuz::com::AppendAocProfiles(document, list, document.GetAllocator());
    return kivtest::replyWith(24, zuz::com::JsonToString(document));
}

// Members are destroyed in reverse order: the controller, this hold on the manager, the
// notifications the manager points to, and then the directory with the store's file.
class DispatcherControllerProfileStoreTest : public ::testing::Test {
protected:
    kivtest::CapturingLogWriter log;
    kivtest::TempDir dir;
    kivtest::RecordingNotifications notifications;
    std::shared_ptr<dispatcher::ProfilesManager> profiles =
        std::make_shared<dispatcher::ProfilesManager>(nullptr, &notifications);
    DispatcherController controller{DispatcherController::Sources{
        [this] { return std::shared_ptr<dispatcher::IProfilesManager>(profiles); }, {}, {}, {}}};

    std::map<std::string, WeatherProfile> held() {
        std::map<std::string, WeatherProfile> all;
        profiles->getProfiles(all, true);
        return all;
    }
};

TEST_F(DispatcherControllerProfileStoreTest, AnOpenedStoreHoldsTheDefaultAndKeepsTheSettingsADispatcherSent) {
    // Fatal when it fails, because the rest of the test reads and writes through the opened store.
    ASSERT_TRUE(controller.openProfileStore((dir / "profiles.sqlite3").string()));
    EXPECT_EQ(held().count(dispatcher::ProfilesManager::kDefaultProfileId), 1U);

    profiles->processReceivedProfiles(assignedProfileReply());
    EXPECT_TRUE(profiles->isDispatched());
    const std::map<std::string, WeatherProfile> received = held();
    // A single entry means that the default profile found above is no longer listed beside the
    // dispatched one, so begin() is the received profile.
    ASSERT_EQ(received.size(), 1U);
    const WeatherProfile& profile = received.begin()->second;
    EXPECT_EQ(profile.subType, "once");
    EXPECT_EQ(profile.infoMessage, "CB TOPS FL420");
    EXPECT_TRUE(profile.hasProduct("METAR"));
}

TEST_F(DispatcherControllerProfileStoreTest, AStoreThatCannotBeOpenedIsReported) {
    // Nothing creates the directory "missing", so the database file has no place to go. The
    // failure must come back as false.
    EXPECT_FALSE(controller.openProfileStore((dir / "missing" / "profiles.sqlite3").string()));
}

TEST(DispatcherControllerProfileStoreWithoutManager, OpensNothing) {
    kivtest::CapturingLogWriter log;
    kivtest::TempDir dir;
    DispatcherController controller{DispatcherController::Sources{}};
    EXPECT_FALSE(controller.openProfileStore((dir / "profiles.sqlite3").string()));
    // A refusal alone is not enough: without a manager to load the store, no empty database file
    // may be left behind either.
    EXPECT_FALSE(std::filesystem::exists(dir / "profiles.sqlite3"));
}

}  // namespace dispatchercontrollerprofilestoretest
