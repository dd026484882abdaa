/*
 * Exercises ProfilesManager through its public calls and checks four results of each step: the
 * profile map, the SQLite file, what goes to the client and what is notified. Profiles built by
 * the helpers are either saved through the manager or wrapped as JSON payloads and handed in as
 * received messages. The store is checked by opening the same path again, with ProfilesManagerDB
 * or a second manager, so that the file is read and not the first manager's memory. The clock is
 * fixed and moves only by time.advance, which makes ids, creation times and retry pauses
 * predictable. The flight request tests at the end use a real NotificationManager, because there
 * the manager has to react to posted connection and failure events.
 */
#include "framework/notifications/NotificationManager.h"
#include "framework/time/DateTimeText.h"
#include "messaging/efb/RequestRefusal.h"
#include "messaging/payloads/DispatcherPayloads.h"
#include "platform/MachineId.h"
#include "services/dispatcher/ProfilesManager.h"
#include "services/dispatcher/WeatherProfileJson.h"
#include "tests/services/dispatcher/DispatcherFakes.h"
#include "tests/support/CapturingLogWriter.h"
#include "tests/support/Eventually.h"
#include "tests/support/FakeTime.h"
#include "tests/support/RecordingNotifications.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

using dispatcher::ProfilesManager;
using namespace std::chrono_literals;
using Entries = std::vector<kivtest::RecordingNotifications::Entry>;

// Expected texts below are written out from this instant, such as the creation time in an id and
// the suffix of a file set aside, so a change here has to be carried into them.
constexpr std::int64_t kNow = 1796904000;  // 2026-12-10 12:00:00

// Leaves profileId unset, because addProfile assigns it. Tests pass other products, such as "SAT",
// to tell a later version from an earlier one under the same name.
WeatherProfile named(const std::string& name, const std::string& products = "RADAR") {
    WeatherProfile profile(name);
    profile.setProductsFromText(products);
    profile.setTilesFromText("20-1,21-2");
    profile.observationsMinutes = 60;
    return profile;
}

// Turns a list into the JSON text that a received message carries. The document is made an object
// first, since the list is appended to it as members, and its own allocator is used so that the
// appended values live as long as the document.
std::string profilesPayload(const zuz::com::AocFlightProfiles& profiles) {
    zuz::com::JsonDocument document;
    document.SetObject();
    zuz::com::AppendAocProfiles(document, profiles, document.GetAllocator());
    return zuz::com::JsonToString(document);
}

// Makes an item as the ground side would send it, with raw data produced by the same function the
// manager's own sends are compared with. The creation time lies a day before kNow, so a test can
// tell whether a time came from the item or from the clock; "hello" comes out as the infoMessage.
zuz::com::AocProfile itemOf(const std::string& id, const std::string& name, const std::string& type = "wx") {
    WeatherProfile profile = named(name);
    profile.profileId = id;
    return zuz::com::AocProfile(id, name, type, "once", "2026-12-09 08:00:00", dispatcher::profileToRawData(profile),
                                "", "hello");
}

// Gives each test a manager on a new store that holds just the default profile. The manager keeps
// pointers to the client and the notifications, so it is declared last: members are destroyed in
// reverse order, and its background work ends while both still exist.
class ProfilesManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // One second of the update period becomes 1000 microseconds, so startAutoUpdate(300) means
        // a pass every 300 ms and startAutoUpdate(1) one every 1 ms.
        manager.mMicrosPerPeriodSecond = 1000;
        // A request waiting for the client looks again after 5 ms.
        manager.mRequestPollMicros = 5000;
        // Loading replaces the map with the rows of the file, here none, and so drops the default
        // profile the constructor made. That is why the default is added again afterwards and not
        // before.
        ASSERT_TRUE(manager.load(path()));
        manager.addDefaultProfile();
        // Forgets what construction, loading and adding the default have posted, so a test sees
        // only what it causes itself.
        notifications.clear();
    }
    std::string path() const { return (dir / "profiles.sqlite3").string(); }
    // Passing true also brings the temporary profiles. The ids come in the ascending order of
    // std::map, so expected lists must be written sorted and not in the order of saving.
    std::vector<std::string> ids() {
        std::map<std::string, WeatherProfile> profiles;
        manager.getProfiles(profiles, true);
        std::vector<std::string> result;
        for (const auto& entry : profiles) result.push_back(entry.first);
        return result;
    }
    // Reads the rows still to be sent or acknowledged over a second connection to the same file.
    // The check is an EXPECT because a fatal gtest assertion can only be used in a function that
    // returns void.
    zuz::com::AocFlightProfiles storedUpdates() {
        dispatcher::ProfilesManagerDB db;
        EXPECT_TRUE(db.open(path().c_str()));
        return db.getAllUpdates();
    }

    kivtest::FakeTime time{kNow};
    kivtest::TempDir dir;
    kivtest::RecordingNotifications notifications;
    kivtest::FakeDispatcherEfbClient client;
    ProfilesManager manager{&client, &notifications};
};

// Works without load and without a client: the constructor alone puts the default profile into the
// map and posts the "add".
TEST(ProfilesManagerFreshTest, HoldsOnlyTheDefaultProfileWhichCannotBeChanged) {
    kivtest::RecordingNotifications notifications;
    kivtest::CapturingLogWriter log;
    ProfilesManager manager(nullptr, &notifications);
    EXPECT_EQ(notifications.contents("DispatcherProfileList"), std::vector<std::string>{"add"});
    std::map<std::string, WeatherProfile> profiles;
    manager.getProfiles(profiles, true);
    ASSERT_EQ(profiles.size(), 1u);
    const WeatherProfile& fallback = profiles.at("DEFAULT_PROFILE");
    EXPECT_EQ(fallback.name, "DEFAULT PROFILE");
    EXPECT_EQ(fallback.type, "master");
    EXPECT_TRUE(fallback.acked);

    EXPECT_FALSE(manager.deleteProfile("DEFAULT_PROFILE"));
    EXPECT_TRUE(log.contains("Removing of default profile can not be allowed."));
    WeatherProfile copy = fallback;
    EXPECT_FALSE(manager.updateProfile(copy));
    EXPECT_TRUE(log.contains("Profile to update does not exist: DEFAULT_PROFILE"));
    EXPECT_FALSE(manager.isProfileNameFree("DEFAULT PROFILE"));
    EXPECT_TRUE(manager.isProfileNameFree("Other"));
    // The base id ends at the first underscore, not the last, which would give "abc_2". An id
    // without one is returned whole. Profiles of one flight get such numbered ids, for example
    // "x_1".
    EXPECT_EQ(manager.getBaseProfileId("abc_2_x"), "abc");
    EXPECT_EQ(manager.getBaseProfileId("abc"), "abc");
}

TEST(ProfilesManagerFreshTest, LoadOfAFileThatCannotBeOpenedKeepsTheMap) {
    kivtest::TempDir dir;
    kivtest::RecordingNotifications notifications;
    kivtest::CapturingLogWriter log;
    ProfilesManager manager(nullptr, &notifications);
    // SQLite creates a missing file but no missing directory, so opening this path fails.
    const std::string path = (dir / "missing" / "profiles.sqlite3").string();
    EXPECT_FALSE(manager.load(path));
    EXPECT_TRUE(log.contains("Could not open profilesManagerDB " + path + "!"));
    EXPECT_TRUE(log.contains("profilesManagerDB is not good!"));
    // A failed load must leave the map as it was, so the default profile from the constructor can
    // still be found.
    WeatherProfile profile;
    EXPECT_TRUE(manager.getProfile("DEFAULT_PROFILE", profile));
}

// Loads the same file twice: first with a table in the older layout, whose row has to vanish, then
// with the table the manager made itself, whose row has to stay. A load that rebuilt the table
// every time would pass the first half and fail the second.
TEST(ProfilesManagerFreshTest, LoadDropsALegacyTableAndKeepsACurrentOne) {
    kivtest::TempDir dir;
    const std::string path = (dir / "profiles.sqlite3").string();
    {
        // The inner scope ends this connection before the manager opens the file.
        dispatcher::ProfilesManagerDB db;
        ASSERT_TRUE(db.open(path.c_str()));
        ASSERT_TRUE(db.ExecuteSQL("CREATE TABLE Profile (profileId TEXT PRIMARY KEY, name, type, subType, "
                                  "created_at, raw_data, meta_data, infoMessage)",
                                  false));
        ASSERT_TRUE(db.ExecuteSQL(R"(INSERT INTO Profile VALUES ('old','Old','wx','once','', '{}', '', ''))", false));
    }
    {
        ProfilesManager manager(nullptr, nullptr);
        ASSERT_TRUE(manager.load(path));
        std::map<std::string, WeatherProfile> profiles;
        manager.getProfiles(profiles, true);
        // Empty means that the old row is gone and also that the default profile is missing,
        // because load replaced the map and nobody called addDefaultProfile.
        EXPECT_TRUE(profiles.empty());
        WeatherProfile kept = named("Kept");
        // With neither client nor notifications the profile is still stored and its id returned;
        // an empty id would mean that nothing was saved.
        EXPECT_FALSE(manager.addProfile(kept).empty());
    }
    ProfilesManager again(nullptr, nullptr);
    ASSERT_TRUE(again.load(path));
    std::map<std::string, WeatherProfile> profiles;
    again.getProfiles(profiles, true);
    ASSERT_EQ(profiles.size(), 1u);
    EXPECT_EQ(profiles.begin()->second.name, "Kept");
}

// Damages a filled store and expects load to succeed all the same: the file is moved aside under a
// new name, an empty store takes its place, and the user is told through one notification.
TEST(ProfilesManagerFreshTest, AStoreCutShortIsSetAsideMadeAnewAndToldOnce) {
    kivtest::FakeTime time{kNow};
    kivtest::TempDir dir;
    const std::string path = (dir / "profiles.sqlite3").string();
    {
        dispatcher::ProfilesManagerDB db;
        ASSERT_TRUE(db.open(path.c_str()));
        ASSERT_TRUE(db.prepareTable(dispatcher::ProfilesManagerDB::kTable));
        // One transaction around the inserts, since SQLite would otherwise commit each of the 60
        // rows on its own.
        ASSERT_TRUE(db.ExecuteSQL("BEGIN", false));
        // Enough rows to spread the table over several pages, so that half the file is not just
        // its beginning with everything in it.
        for (int i = 0; i < 60; ++i) {
            WeatherProfile profile = named("Profile " + std::to_string(i));
            profile.profileId = "id" + std::to_string(i);
            ASSERT_TRUE(db.addProfile(profile));
        }
        ASSERT_TRUE(db.ExecuteSQL("COMMIT", false));
    }
    // The header at the start survives while the later pages are gone, so the file still looks
    // like a database but cannot be read as one.
    std::filesystem::resize_file(path, std::filesystem::file_size(path) / 2);

    kivtest::RecordingNotifications notifications;
    kivtest::CapturingLogWriter log;
    {
        ProfilesManager manager(nullptr, &notifications);
        // Drops the "add" posted by the constructor, so that "load" is the only list notification
        // expected below.
        notifications.clear();
        ASSERT_TRUE(manager.load(path));

        // The suffix is the time of the fake clock, kNow, in compact UTC form.
        const std::string aside = path + ".unreadable-20261210T120000Z";
        EXPECT_TRUE(std::filesystem::exists(aside));
        const std::vector<std::string> told = notifications.contents(dispatcher::kProfilesSetAsideNotification);
        // Must be fatal, because told[0] is read next.
        ASSERT_EQ(told.size(), 1u);
        zuz::com::JsonDocument content;
        ASSERT_TRUE(zuz::com::StringToJson(told[0], content));
        EXPECT_EQ(std::string(content["file"].GetString()), path);
        EXPECT_EQ(std::string(content["setAsideAs"].GetString()), aside);
        EXPECT_EQ(notifications.contents("DispatcherProfileList"), std::vector<std::string>{"load"});

        const auto lines = log.lines();
        // Counts the lines, since contains would also be satisfied by the same report written
        // several times.
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [](const auto& line) { return line.text.find("Unreadable database") != std::string::npos; }),
                  1);
        EXPECT_TRUE(log.contains("Unreadable database " + path + " ("));
        EXPECT_TRUE(log.contains("set aside as " + aside + "; a new empty one takes its place"));
        // Recovery counts as a successful load, so neither the message of a failed one nor a raw
        // SQL error may show up beside the single report.
        EXPECT_FALSE(log.contains("profilesManagerDB is not good!")) << log.all();
        EXPECT_FALSE(log.contains("ExecuteSQL error")) << log.all();

        // Saving proves that the new file has a usable table and not merely that it exists.
        WeatherProfile added = named("After");
        EXPECT_FALSE(manager.addProfile(added).empty());
    }
    // The second manager finds a readable store, so it must not report the earlier damage again,
    // and it sees only the profile saved after the recovery.
    notifications.clear();
    ProfilesManager again(nullptr, &notifications);
    ASSERT_TRUE(again.load(path));
    EXPECT_EQ(notifications.count(dispatcher::kProfilesSetAsideNotification), 0u) << "told once";
    std::map<std::string, WeatherProfile> profiles;
    again.getProfiles(profiles, true);
    ASSERT_EQ(profiles.size(), 1u);
    EXPECT_EQ(profiles.begin()->second.name, "After");
}

TEST_F(ProfilesManagerTest, AddedProfilesAreStoredSentAndSurviveARestart) {
    // The apostrophe would end an SQL string literal early if the name reached the statement
    // unescaped.
    WeatherProfile first = named("It's mine");
    const std::string id = manager.addProfile(first);
    // The id is the machine id followed by the creation time, and addProfile writes both id and
    // time back into the profile it was given.
    EXPECT_EQ(id, getMachineId() + "2026-12-10 12:00:00");
    EXPECT_EQ(first.profileId, id);
    EXPECT_EQ(first.createdAt, "2026-12-10 12:00:00");
    // A second profile within the same second gets its own id.
    WeatherProfile second = named("Second", "SAT");
    // The clock has not moved, so machine id and time alone would give the first id again.
    const std::string secondId = manager.addProfile(second);
    EXPECT_NE(secondId, id);
    EXPECT_FALSE(secondId.empty());
    EXPECT_EQ(notifications.contents("DispatcherProfileList"), (std::vector<std::string>{"add", "add"}));

    const auto sends = client.profileSends();
    ASSERT_EQ(sends.size(), 2u);
    ASSERT_EQ(sends[0].profiles.size(), 1u);
    // An empty flight id marks profiles that belong to no particular flight.
    EXPECT_TRUE(sends[0].FlightId.empty());
    EXPECT_EQ(sends[0].profiles[0].pid, id);
    EXPECT_EQ(sends[0].profiles[0].name, "It's mine");
    EXPECT_EQ(sends[0].profiles[0].data, dispatcher::profileToRawData(first));
    // Both were sent, yet both remain as updates: sending is not enough, only an acknowledgement
    // or a received version settles a row, and the fake client returns neither.
    EXPECT_EQ(storedUpdates().profiles.size(), 2u);

    ProfilesManager restarted(nullptr, nullptr);
    ASSERT_TRUE(restarted.load(path()));
    std::map<std::string, WeatherProfile> profiles;
    restarted.getProfiles(profiles, true);
    // Two and not three, because the default profile is not written to the store.
    ASSERT_EQ(profiles.size(), 2u);
    EXPECT_EQ(profiles.at(id).name, "It's mine");
    EXPECT_EQ(profiles.at(id).productsText(), "RADAR");
    EXPECT_EQ(profiles.at(secondId).productsText(), "SAT");
}

// The name decides whether addProfile creates or overwrites: a known name keeps its id and takes
// the new content and time. Profiles of type "temporary" stay out of this matching.
TEST_F(ProfilesManagerTest, SavingUnderAnExistingNameOverwritesAndTemporaryProfilesAreNameless) {
    WeatherProfile first = named("Route");
    const std::string id = manager.addProfile(first);
    // Moves the clock to 12:01:00, which the overwritten profile must show as its creation time
    // although its id still carries 12:00:00.
    time.advance(60);
    WeatherProfile again = named("Route", "SAT");
    EXPECT_EQ(manager.addProfile(again), id);
    WeatherProfile stored;
    ASSERT_TRUE(manager.getProfile(id, stored));
    EXPECT_EQ(stored.productsText(), "SAT");
    EXPECT_EQ(stored.createdAt, "2026-12-10 12:01:00");
    EXPECT_EQ(notifications.contents("DispatcherProfileList"), (std::vector<std::string>{"add", "update"}));

    // Saving over the default profile saves nothing.
    WeatherProfile overDefault = named("DEFAULT PROFILE");
    EXPECT_EQ(manager.addProfile(overDefault), "");

    WeatherProfile temporary = named("Route");
    // With this type the name "Route" neither matches the stored profile nor is kept: a new id is
    // given and the name is blanked.
    temporary.type = "temporary";
    const std::string temporaryId = manager.addProfile(temporary);
    EXPECT_NE(temporaryId, id);
    ASSERT_TRUE(manager.getProfile(temporaryId, stored));
    EXPECT_EQ(stored.name, "");
    std::map<std::string, WeatherProfile> profiles;
    // Passing false leaves temporary profiles out, while ids() passes true and would list them.
    manager.getProfiles(profiles, false);
    EXPECT_EQ(profiles.count(temporaryId), 0u);
}

TEST_F(ProfilesManagerTest, RenamingAndDeletingMirrorTheStore) {
    WeatherProfile a = named("A");
    const std::string idA = manager.addProfile(a);
    time.advance(1);
    WeatherProfile b = named("B");
    const std::string idB = manager.addProfile(b);
    notifications.clear();

    // The default profile's name is reserved, so the rename is refused and that profile is not
    // deleted to make room, as B is below.
    EXPECT_FALSE(manager.renameProfile(idA, "DEFAULT PROFILE"));
    EXPECT_FALSE(manager.renameProfile("nope", "X"));
    // Taking the name of another (not active) profile deletes that one.
    EXPECT_TRUE(manager.renameProfile(idA, "B"));
    EXPECT_EQ(ids(), (std::vector<std::string>{"DEFAULT_PROFILE", idA}));
    // The holder of the name is deleted before the rename, so two profiles never share a name
    // between the two notifications.
    EXPECT_EQ(notifications.contents("DispatcherProfileList"), (std::vector<std::string>{"delete", "update"}));
    const auto sends = client.profileSends();
    // Guards the index below: with fewer than two sends, size() - 2 would wrap around, as it is
    // unsigned.
    ASSERT_GE(sends.size(), 2u);
    // The deletion travels as a profile of type "deleted" and goes out before the renamed one.
    EXPECT_EQ(sends[sends.size() - 2].profiles[0].type, "deleted");
    EXPECT_EQ(sends.back().profiles[0].name, "B");

    // No acknowledgement has come for B's deletion, but a restart must not bring B back, and A
    // must return under its new name.
    ProfilesManager restarted(nullptr, nullptr);
    ASSERT_TRUE(restarted.load(path()));
    WeatherProfile stored;
    ASSERT_TRUE(restarted.getProfile(idA, stored));
    EXPECT_EQ(stored.name, "B");
    EXPECT_FALSE(restarted.getProfile(idB, stored));
}

TEST_F(ProfilesManagerTest, ADeletionMadeOfflineWaitsForTheNextSend) {
    // The profile comes from the ground side, so it starts out acknowledged and its deletion is
    // the only update that can appear.
    const std::string payload = profilesPayload([] {
        zuz::com::AocFlightProfiles list;
        list.profiles.push_back(itemOf("g1", "Ground"));
        return list;
    }());
    manager.processReceivedProfiles(kivtest::replyWith(24, payload));
    EXPECT_TRUE(storedUpdates().profiles.empty());  // received acknowledged
    client.ready = false;
    EXPECT_TRUE(manager.deleteProfile("g1"));
    // The profile has left the map, but its row has to stay, marked "deleted", or the ground side
    // would never hear of it.
    const auto updates = storedUpdates();
    ASSERT_EQ(updates.profiles.size(), 1u);
    EXPECT_EQ(updates.profiles[0].type, "deleted");
    client.ready = true;
    // An explicit send once the client is ready picks the waiting row up from the store.
    manager.sendProfiles();
    ASSERT_FALSE(client.profileSends().empty());
    EXPECT_EQ(client.profileSends().back().profiles.at(0).pid, "g1");
}

// Follows the active profile from selection through modification and back. A modification does not
// touch the saved profile: it shows up as a separate entry, WORKING_PROFILE, with a star before
// the name.
TEST_F(ProfilesManagerTest, WorkingCopyOfTheModifiedActiveProfile) {
    WeatherProfile a = named("A");
    const std::string id = manager.addProfile(a);
    notifications.clear();
    EXPECT_FALSE(manager.setActiveProfile("nope"));
    EXPECT_TRUE(manager.setActiveProfile(id));
    // Choosing the unmodified active profile again changes nothing, so it returns false and posts
    // nothing.
    EXPECT_FALSE(manager.setActiveProfile(id));
    manager.setActiveProfileModified();
    // The second call has no effect: the list checked below holds just one "update" and one
    // "modified".
    manager.setActiveProfileModified();
    EXPECT_TRUE(manager.isActiveProfileModified());
    EXPECT_EQ(manager.getModifiedProfileId(), id);
    std::map<std::string, WeatherProfile> profiles;
    manager.getProfiles(profiles, false);
    ASSERT_EQ(profiles.count("WORKING_PROFILE"), 1u);
    EXPECT_EQ(profiles.at("WORKING_PROFILE").name, "*A");

    // The same id returns true this time, because the profile was modified: choosing it again
    // discards the working copy.
    EXPECT_TRUE(manager.setActiveProfile(id));
    // The map still holds the entries of the earlier call, so this also shows that getProfiles
    // replaces the contents and does not add to them.
    manager.getProfiles(profiles, false);
    EXPECT_EQ(profiles.count("WORKING_PROFILE"), 0u);
    // In order: the first selection, the working copy appearing with its "modified", then the
    // second selection and the working copy leaving. The order counts, as whole entries are
    // compared.
    EXPECT_EQ(notifications.entries(), (Entries{{"DispatcherActiveProfile", "changed"},
                                                {"DispatcherProfileList", "update"},
                                                {"DispatcherActiveProfile", "modified"},
                                                {"DispatcherActiveProfile", "changed"},
                                                {"DispatcherProfileList", "delete"}}));

    // Deleting the active profile leaves its id in place, so an id from getActiveProfileId may
    // have no profile behind it. Callers have to look at the result of getActiveProfile.
    EXPECT_TRUE(manager.deleteProfile(id));
    EXPECT_EQ(manager.getActiveProfileId(), id);
    WeatherProfile active;
    EXPECT_FALSE(manager.getActiveProfile(active));
}

TEST_F(ProfilesManagerTest, ProfilesForOneFlightReplaceTheMapAsTemporaryProfiles) {
    // The order here is flight, airport, date, time, whereas UniqueFlight takes flight, date,
    // time, airport. All are strings, so a mix-up would compile.
    zuz::com::AocFlightProfiles list("AB123", "EFHK", "2026-12-10", "1200", true);
    // Three items share one id and would overwrite each other in the map, so each gets its
    // position appended: x_1, x_2, x_3.
    list.profiles = {itemOf("x", "One"), itemOf("x", "Two"), itemOf("x", "Three")};
    manager.processReceivedProfiles(kivtest::replyWith(24, profilesPayload(list)));
    EXPECT_TRUE(manager.isDispatched());
    // The default profile is gone too: a list for a flight replaces the map and is not merged into
    // it.
    EXPECT_EQ(ids(), (std::vector<std::string>{"x_1", "x_2", "x_3"}));
    WeatherProfile profile;
    ASSERT_TRUE(manager.getProfile("x_2", profile));
    // The item came as "wx" but is held as temporary. It keeps its name, unlike a temporary
    // profile saved through addProfile.
    EXPECT_EQ(profile.type, "temporary");
    EXPECT_EQ(profile.name, "Two");
    EXPECT_EQ(profile.infoMessage, "hello");
    EXPECT_TRUE(notifications.entries().empty());

    // The replacement reaches the file as well as the map, so the flight's profiles outlast a
    // restart.
    dispatcher::ProfilesManagerDB db;
    ASSERT_TRUE(db.open(path().c_str()));
    EXPECT_EQ(db.loadProfiles().size(), 3u);

    list.dispatched = false;
    // An empty list that names a flight is still a replacement, so it empties the map; without a
    // flight, a list only adds, updates or deletes what it mentions.
    list.profiles.clear();
    manager.processReceivedProfiles(kivtest::replyWith(24, profilesPayload(list)));
    EXPECT_FALSE(manager.isDispatched());
    EXPECT_TRUE(ids().empty());
}

TEST_F(ProfilesManagerTest, DispatcherUpdatesAreMerged) {
    WeatherProfile local = named("Local");
    const std::string localId = manager.addProfile(local);
    notifications.clear();

    zuz::com::AocFlightProfiles list;
    // One item for each path: an unknown id is added, a known one updated, one without an id
    // skipped, and the deletion of an unknown id ignored. Only the first two notify, hence exactly
    // "add" and "update".
    list.profiles = {itemOf("g1", "Ground"), itemOf(localId, "Changed"), itemOf("", "No id"),
                     zuz::com::AocProfile("g9", "", "deleted", "", "", "", "", "")};
    manager.processReceivedProfiles(kivtest::replyWith(24, profilesPayload(list)));
    EXPECT_EQ(ids(), (std::vector<std::string>{"DEFAULT_PROFILE", "g1", localId}));
    WeatherProfile profile;
    ASSERT_TRUE(manager.getProfile(localId, profile));
    EXPECT_EQ(profile.name, "Changed");
    // The local save was still unacknowledged. The received version settles it, as the ground side
    // evidently knows the profile.
    EXPECT_TRUE(profile.acked);
    EXPECT_EQ(notifications.contents("DispatcherProfileList"), (std::vector<std::string>{"add", "update"}));

    list.profiles = {zuz::com::AocProfile("g1", "", "deleted", "", "", "", "", "")};
    manager.processReceivedProfiles(kivtest::replyWith(24, profilesPayload(list)));
    EXPECT_EQ(ids(), (std::vector<std::string>{"DEFAULT_PROFILE", localId}));
    EXPECT_EQ(notifications.contents("DispatcherProfileList").back(), "delete");

    // Received profiles are known to the ground service: nothing is left to send.
    EXPECT_TRUE(storedUpdates().profiles.empty());
    // A payload that cannot be parsed must leave the map alone: the default and the local profile
    // remain.
    manager.processReceivedProfiles(kivtest::replyWith(24, "not json"));
    EXPECT_EQ(ids().size(), 2u);
}

TEST_F(ProfilesManagerTest, SaveAcknowledgementsAckRenameAndRemoveRows) {
    WeatherProfile a = named("A");
    const std::string idA = manager.addProfile(a);
    time.advance(1);
    WeatherProfile b = named("B");
    const std::string idB = manager.addProfile(b);
    time.advance(1);
    WeatherProfile c = named("C");
    const std::string idC = manager.addProfile(c);
    // The deletion leaves C's row in the store as an update, so with A and B there are three to
    // acknowledge.
    ASSERT_TRUE(manager.deleteProfile(idC));
    ASSERT_EQ(storedUpdates().profiles.size(), 3u);
    notifications.clear();

    zuz::com::AocFlightProfiles ack;
    // An acknowledgement with nothing but the id settles A's row, while the type "deleted" allows
    // C's row to be removed for good. B is not mentioned and stays pending.
    ack.profiles = {zuz::com::AocProfile(idA, "", "", "", "", "", "", ""),
                    zuz::com::AocProfile(idC, "", "deleted", "", "", "", "", "")};
    manager.processReceivedSaveAck(kivtest::replyWith(26, profilesPayload(ack)));
    auto updates = storedUpdates();
    ASSERT_EQ(updates.profiles.size(), 1u);
    EXPECT_EQ(updates.profiles[0].pid, idB);
    dispatcher::ProfilesManagerDB db;
    ASSERT_TRUE(db.open(path().c_str()));
    // Two rows are left, A settled and B pending; the query counts the table itself because
    // getAllUpdates would not show A.
    EXPECT_EQ(db.ExecuteSQLCount("SELECT * FROM Profile", true), 2);

    // A name that differs from the saved one tells of a rename on the ground side, which the
    // manager adopts and announces with both names.
    ack.profiles = {zuz::com::AocProfile(idB, "B (2)", "wx", "once", "2026-12-10 12:00:05", "{}", "", "")};
    manager.processReceivedSaveAck(kivtest::replyWith(26, profilesPayload(ack)));
    // The delimiter j is needed because the text contains a closing parenthesis followed by a
    // quote, in "B (2)", which would end a plain raw string.
    const std::string expected = R"j({"profileId":")j" + idB + R"j(","newName":"B (2)","oldName":"B"})j";
    EXPECT_EQ(notifications.contents("ProfileRename"), std::vector<std::string>{expected});
    WeatherProfile renamed;
    ASSERT_TRUE(manager.getProfile(idB, renamed));
    EXPECT_EQ(renamed.name, "B (2)");
}

TEST_F(ProfilesManagerTest, RequestsCarryTheFlightOrTheLastUpdateTime) {
    // Nothing has been received yet, so the updates are asked for from the Unix epoch on, which
    // means all of them.
    manager.requestProfileUpdates();
    manager.requestProfiles(zuz::com::UniqueFlight("AB123", "2026-12-10", "1200", "EFHK"));
    auto requests = client.profileRequests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].createdAfter, "1970-01-01 00:00:00");
    EXPECT_TRUE(requests[0].profiles.FlightId.empty());
    // A request for one flight is limited by the flight, so it carries no time.
    EXPECT_EQ(requests[1].createdAfter, "");
    EXPECT_EQ(requests[1].profiles.FlightId, "AB123");
    EXPECT_EQ(requests[1].profiles.DepartureAirport, "EFHK");
    EXPECT_EQ(requests[1].profiles.DepartureDate, "2026-12-10");
    EXPECT_EQ(requests[1].profiles.DepartureTime, "1200");

    zuz::com::AocFlightProfiles list;
    list.profiles = {itemOf("g1", "Ground")};
    manager.processReceivedProfiles(kivtest::replyWith(24, profilesPayload(list)));
    manager.requestProfileUpdates();
    // The time is the creation time of the received item, not the moment of receipt, which would
    // be 2026-12-10 12:00:00.
    EXPECT_EQ(client.profileRequests().back().createdAfter, "2026-12-09 08:00:00");
}

TEST_F(ProfilesManagerTest, ARequestWaitsForTheClientAndTheLatestOneWins) {
    // While the client is not ready, requestProfiles returns and leaves the request waiting in the
    // background.
    client.ready = false;
    manager.requestProfiles(zuz::com::UniqueFlight("AB1", "", "", ""));
    manager.requestProfiles(zuz::com::UniqueFlight("AB2", "", "", ""));
    // The waiting request looks at the client again and still sends nothing.
    const std::size_t asked = client.readyQuestions.load();
    ASSERT_TRUE(kivtest::eventually([&] { return client.readyQuestions.load() > asked; }));
    EXPECT_TRUE(client.profileRequests().empty());
    client.ready = true;
    // Waits for the sending thread with a time limit, since the request goes out some time after
    // the client has become ready.
    ASSERT_TRUE(client.waitUntil([](const auto& c) { return c.profileRequestCountLocked(); }, 1));
    // The first waiting request was stopped and joined when the second came: only one can be sent.
    const auto requests = client.profileRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].profiles.FlightId, "AB2");
}

TEST_F(ProfilesManagerTest, AutoUpdateRequestsAndSendsAtOnceAndStops) {
    // The first pass runs at once. With 300 ms to the next one, a single request can be expected
    // below.
    ASSERT_TRUE(manager.startAutoUpdate(300));
    ASSERT_TRUE(client.waitUntil([](const auto& c) { return c.profileSendCountLocked(); }, 1));
    // Looked at only after a send was seen, which relies on a pass making its request before it
    // sends.
    EXPECT_EQ(client.profileRequests().size(), 1u);
    manager.stopAutoUpdate();
    ASSERT_TRUE(manager.startAutoUpdate(1));  // 1 ms here: many passes
    // The count includes the send of the first run. Reaching five shows that updating can be
    // started again after a stop and that passes repeat.
    ASSERT_TRUE(client.waitUntil([](const auto& c) { return c.profileSendCountLocked(); }, 5));
    manager.stopAutoUpdate();
}

// Without load there is no table, and there are no notifications either. Both are logged, and the
// loop has to carry on.
TEST(ProfilesManagerFreshTest, AutoUpdateSurvivesAStoreThatIsNotOpen) {
    kivtest::CapturingLogWriter log;
    kivtest::FakeDispatcherEfbClient client;
    ProfilesManager manager(&client, nullptr);
    manager.mMicrosPerPeriodSecond = 1000;
    ASSERT_TRUE(manager.startAutoUpdate(1));
    // Three requests show that the first failing pass did not end the thread.
    ASSERT_TRUE(client.waitUntil([](const auto& c) { return c.profileRequestCountLocked(); }, 3));
    manager.stopAutoUpdate();
    EXPECT_TRUE(log.contains("Profile table does not exist"));
    EXPECT_TRUE(log.contains("notificationManager is nullptr in ProfilesManager::notify"));
}

TEST(ProfilesManagerFreshTest, ReceivedSettingsAreParsed) {
    kivtest::CapturingLogWriter log;
    ProfilesManager manager(nullptr, nullptr);
    dispatcher::DispatcherSettings settings;
    ASSERT_TRUE(manager.parseReceivedSettings(
        R"({"profile":{"tiles":"20-1","products":"RADAR,SAT","observationsMinutes":30,"forecastsMinutes":"60"},"message":"Hi"})",
        settings));
    EXPECT_EQ(settings.settings.tilesText(), "20-1");
    EXPECT_EQ(settings.settings.productsText(), "RADAR,SAT");
    EXPECT_EQ(settings.settings.forecastsMinutes, 60);
    EXPECT_EQ(settings.message, "Hi");

    // One entry for each stage that can fail: the JSON itself, the missing profile, and a profile
    // with a bad value. The texts differ, so an earlier log line cannot satisfy a later check.
    const std::vector<std::pair<std::string, std::string>> failures = {
        {"{", "Bad JSON."},
        {R"({"message":"Hi"})", "profile member not found"},
        {R"({"profile":{"tiles":"20-1,x"}})", "bad tiles string"},
    };
    // The same settings object still holds the good values from above, so empty tiles and message
    // prove that a failure clears it. In the last case even the valid "20-1" before the bad "x" is
    // dropped.
    for (const auto& [json, error] : failures) {
        EXPECT_FALSE(manager.parseReceivedSettings(json, settings)) << json;
        EXPECT_TRUE(log.contains("Can not fill dispatcher settings: " + error)) << json;
        EXPECT_TRUE(settings.settings.tiles.empty());
        EXPECT_EQ(settings.message, "");
    }
}

}  // namespace

namespace {

// What happens to a flight's own profile request after it went out, and whether it is asked again.
struct FlightRequestCase {
    const char* name;
    bool answered;            // the flight's profiles came
    bool connectionLost;      // "LOST", then "ESTABLISHED"
    std::string failure;      // a "RequestFailed" reported meanwhile, while the client is ready
    // Time passed between the request and the loss or failure report. The cases use 0, when the
    // request is still of use, and 601, when it is too old to repeat.
    std::int64_t secondsLater;
    bool askedAgain;
    // Asked again at once, not only after the refusal rule's pause: the connection came back after the loss.
    bool atOnce;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case by name;
// otherwise it would dump the bytes of the struct.
void PrintTo(const FlightRequestCase& c, std::ostream* os) { *os << c.name; }

class FlightProfileRequestTest : public ::testing::TestWithParam<FlightRequestCase> {
protected:
    // Shortens the pause between looks of the paced retry to 1 ms, so that moving the fake clock
    // takes effect almost at once.
    FlightProfileRequestTest() { manager.pacedAskAgain().mLookPeriod = std::chrono::milliseconds(1); }

    kivtest::FakeTime time{kNow};
    // A real manager and not a recorder, because the events posted by the test have to reach the
    // listeners.
    zuz::NotificationManager notifications;
    kivtest::FakeDispatcherEfbClient client;
    ProfilesManager manager{&client, &notifications};
};

TEST_P(FlightProfileRequestTest, IsAskedAgainOnlyWhenLostWithTheConnectionAndStillOfUse) {
    const FlightRequestCase& c = GetParam();
    const zuz::com::UniqueFlight flight("AB123", "2026-12-10", "1200", "EFHK");
    manager.requestProfiles(flight);
    // The client is ready, so the first request goes out within the call, and later counts start
    // from one.
    ASSERT_EQ(client.profileRequests().size(), 1u);
    if (c.answered) {
        zuz::com::AocFlightProfiles list("AB123", "EFHK", "2026-12-10", "1200", true);
        list.profiles = {itemOf("x", "One")};
        manager.processReceivedProfiles(kivtest::replyWith(24, profilesPayload(list)));
    }
    time.advance(c.secondsLater);
    if (!c.failure.empty()) notifications.notify("RequestFailed", c.failure);
    if (c.connectionLost) {
        // Readiness changes before each event, because a listener may ask the client while notify
        // is still running.
        client.ready = false;
        notifications.notify("Connection", "LOST");
        client.ready = true;
        notifications.notify("Connection", "ESTABLISHED");
    }
    // Checked right after the event, before the clock moves. In the case reported lost by
    // "RequestFailed" there is still one request here, and the second comes only after the pause.
    EXPECT_EQ(client.profileRequests().size(), c.atOnce ? 2u : 1u);
    time.advance(zuz::com::kRefusedRetrySeconds);
    // Waits until no retry is due or on its way, so that a count of one means no second request
    // and not a late one.
    ASSERT_TRUE(kivtest::eventually([&] { return !manager.pacedAskAgain().isDueOrSending(); }));
    // A later connection asks nothing more.
    notifications.notify("Connection", "ESTABLISHED");
    const auto requests = client.profileRequests();
    ASSERT_EQ(requests.size(), c.askedAgain ? 2u : 1u);
    if (c.askedAgain) {
        EXPECT_EQ(requests[1].profiles.FlightId, "AB123");
        EXPECT_EQ(requests[1].profiles.DepartureDate, "2026-12-10");
    }
}

// The failure text names the request on its first line and may give a reason on a second. The name
// alone leads to another try after the pause, a reason ends the request, and the name of another
// request is ignored. After a connection loss the request is repeated at once, unless it was
// answered or is 601 seconds old.
INSTANTIATE_TEST_SUITE_P(
    Cases, FlightProfileRequestTest,
    ::testing::Values(FlightRequestCase{"LostWithTheConnection", false, true, "", 0, true, true},
                      FlightRequestCase{"AnsweredBeforeTheLoss", true, true, "", 0, false, false},
                      FlightRequestCase{"TooOldWhenTheConnectionCameBack", false, true, "", 601, false, false},
                      // No other word comes, but it is not asked again at once either.
                      FlightRequestCase{"ReportedLostAfterTheConnectionCameBack", false, false, "SendAocProfileRequest", 0,
                                        true, false},
                      FlightRequestCase{"GivenUpForWantOfAGroundService", false, false,
                           "SendAocProfileRequest\nthe broker returned it: no queue took it", 0, false, false},
                      FlightRequestCase{"GivenUpAsTheBrokerRefusedIt", false, false,
                           "SendAocProfileRequest\nthe broker refused it", 0, false, false},
                      FlightRequestCase{"NoLossNoRequest", false, false, "", 0, false, false},
                      FlightRequestCase{"AnotherRequestLost", false, false, "AocEfbStateNotification", 0, false, false}),
    [](const ::testing::TestParamInfo<FlightRequestCase>& info) { return std::string(info.param.name); });

TEST(FlightProfileRequestUpdatesTest, TheDispatchersUpdatePassIsNotAskedAgainOnReconnection) {
    kivtest::FakeTime time{kNow};
    zuz::NotificationManager notifications;
    kivtest::FakeDispatcherEfbClient client;
    ProfilesManager manager{&client, &notifications};
    // Without a flight this is a periodic question, so the reconnection that repeats a flight's
    // request must leave this one alone.
    manager.requestProfileUpdates();
    notifications.notify("Connection", "LOST");
    notifications.notify("Connection", "ESTABLISHED");
    EXPECT_EQ(client.profileRequests().size(), 1u) << "its next pass asks";
}

}  // namespace
