/*
 * Keeps calling frame() and onSettingsChanged() on an open dialog while a second thread adds,
 * renames and switches profiles and updates a flight number. The two threads share the fixture's
 * profile manager and flights, so a lock taken in the wrong order shows as a changer that does not
 * finish. Once it has finished, the dialog's list is compared with the manager's.
 */
#include "tests/screens/uplink/WeatherDialogFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <map>
#include <string>

namespace weatherdialogthreadstest {
namespace {

class WeatherDialogThreadsTest : public weatherdialogtest::WeatherDialogTest {};

TEST_F(WeatherDialogThreadsTest, ProfilesChangedOnAnotherThreadWhileTheDialogUpdatesNeitherDeadlockNorRace) {
    const std::string betaId = profiles.add("Beta");
    numbers.put("n1", "AB123");
    open();
    std::atomic<bool> stop{false};
    auto changer = std::async(std::launch::async, [&] {
        for (int round = 0; round < 40 && !stop; ++round) {
            const std::string name = "P" + std::to_string(round);
            const std::string id = profiles.add(name);
            profiles.manager->setActiveProfile(id);
            profiles.manager->setActiveProfileModified();
            profiles.manager->renameProfile(id, name + "x");
            profiles.manager->setActiveProfile(betaId);
            flights.setFlightNumberInProfile("n1", round % 2 == 0);
            flights.flightNumberUpdated("n1", &numbers);
        }
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (changer.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready &&
           std::chrono::steady_clock::now() < deadline) {
        frame();
        dialog->onSettingsChanged();
    }
    stop = true;
    ASSERT_EQ(changer.wait_for(std::chrono::seconds(5)), std::future_status::ready) << "deadlock";
    // Brings in what changed after the last frame of the loop; the list below is compared only
    // then.
    frame();
    std::map<std::string, WeatherProfile> listed;
    profiles.manager->getProfiles(listed, false);
    // Forty rounds add one profile each, Beta is one and the fixture brings one: 42. A modified
    // active profile is listed once more, making 43.
    EXPECT_EQ(listed.size(), 42U + (profiles.manager->isActiveProfileModified() ? 1U : 0U));
    EXPECT_EQ(dialog->getProfileListGroup().getComboBox().getCombo().getList().getItems().size(), listed.size());
}

}  // namespace
}  // namespace weatherdialogthreadstest
