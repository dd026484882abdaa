/*
 * Drives the flight-plan manager through its public calls with real parsers, storage and
 * post-processing, while the folders, the clock, the customization and mostly the client are
 * fakes. A plan text passes the size check, a parser and post-processing, is stored as "PRIMARY",
 * saved to disk and announced; the tests check the store, the file and the recorded notifications
 * together. A restart is played by binding a second manager to the same folders with a storage of
 * its own. The request tests then post connection changes, advance the clock and feed in replies
 * to see which plans load and which failures the crew is told of.
 */
#include "flightplan/manager/FplManager.h"

#include "flightplan/manager/FlightPlanLimit.h"

#include "flightplan/parsers/a633/A633Parser.h"
#include "flightplan/parsers/IcaoParser.h"
#include "flightplan/parsers/json/JsonParser.h"
#include "flightplan/postprocess/FlightPlanPostProcessHandler.h"
#include "flightplan/records/TFlightPlanElements.h"
#include "flightplan/storage/FlightPlanStorage.h"
#include "framework/files/FileContents.h"
#include "framework/notifications/NotificationManager.h"
#include "messaging/com/RequestFailure.h"
#include "messaging/efb/EfbClient.h"
#include "messaging/efb/IEfbClient.h"
#include "messaging/message/Message.h"
#include "messaging/payloads/FlightPayloads.h"
#include "tests/flightplan/parsers/A633Documents.h"
#include "tests/flightplan/postprocess/PlanFakes.h"
#include "tests/support/CapturingLogWriter.h"
#include "tests/support/Eventually.h"
#include "tests/support/FakeComAdapter.h"
#include "tests/support/FakeFeatureQueries.h"
#include "tests/support/FakeTime.h"
#include "tests/support/TempPlatformFolders.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace fpln {
namespace {

/// Records the flight-plan notifications as "name:content".
class Posted {
public:
    // The listeners capture this object, so it must not be destroyed while notifications can still
    // be posted. "RequestFailed" is not among the names; the request tests record it separately.
    Posted(zuz::NotificationManager& manager) {
        for (const char* name : {"FlightPlan received", "FlightPlan loaded", "FlightPlan up-to-date",
                                 "FlightPlan changed", "FlightPlan changed-any", "AircraftState"}) {
            manager.registerListener(name, [this](const std::string& type, const std::string& content) {
                {
                    const std::lock_guard<std::mutex> lock(mMutex);
                    mSeen.push_back(type + ":" + content);
                }
                // Notified after the lock is released, so a waiting thread can take it right away.
                mChanged.notify_all();
            });
        }
    }
    std::vector<std::string> seen() {
        // Returns a copy taken under the lock, so callers can walk through it while other threads
        // go on posting.
        const std::lock_guard<std::mutex> lock(mMutex);
        return mSeen;
    }
    bool contains(const std::string& entry) {
        const auto all = seen();
        return std::find(all.begin(), all.end(), entry) != all.end();
    }
    bool waitFor(const std::string& entry, std::chrono::seconds limit) {
        std::unique_lock<std::mutex> lock(mMutex);
        return mChanged.wait_for(lock, limit,
                                 [&] { return std::find(mSeen.begin(), mSeen.end(), entry) != mSeen.end(); });
    }
    // Lets a later check see only what was posted after this point.
    void clear() {
        const std::lock_guard<std::mutex> lock(mMutex);
        mSeen.clear();
    }

private:
    std::mutex mMutex;
    std::condition_variable mChanged;
    std::vector<std::string> mSeen;
};

/// Two waypoints, everything post-processing asks for in pilot mode.
std::string a633Plan(const std::string& flight = "XY123") {
    // Coordinates are in arc seconds: latitude 180108 divided by 3600 is 50.03 degrees and
    // longitude 30852 is 8.57. The flight, the departure airport and the out time give the
    // identity that the request tests ask for.
    return R"(<FlightPlan flightPlanId="P1"><M633SupplementaryHeader>
      <Flight><FlightIdentification><FlightIdentifier>)" +
           flight + R"(</FlightIdentifier></FlightIdentification>
      <DepartureAirport><AirportICAOCode>EDDF</AirportICAOCode></DepartureAirport>
      <ArrivalAirport><AirportICAOCode>LKPR</AirportICAOCode></ArrivalAirport></Flight>
      <Aircraft aircraftRegistration="D-ABCD"/></M633SupplementaryHeader>
      <Waypoints><Waypoint waypointId="EDDF"><Coordinates latitude="180108" longitude="30852"/></Waypoint>
        <Waypoint waypointId="LKPR"><Coordinates latitude="180360" longitude="51336"/></Waypoint></Waypoints>
      <FlightPlanSummary><OutTime><EstimatedTime><Value>2024-03-05T14:25:00</Value></EstimatedTime></OutTime>
        <InTime><EstimatedTime><Value>2024-03-05T15:30:00</Value></EstimatedTime></InTime></FlightPlanSummary>
    </FlightPlan>)";
}

/// A client that records the flight plans asked for; every other request is ignored.
class FlightPlanClient final : public zuz::com::IEfbClient {
public:
    // When false, the manager must not even call RequestFlightPlan, so asked stays empty.
    bool ready = true;
    // Refuses a request after it was recorded, unlike ready.
    bool accepts = true;
    // Atomic because a test changes it while the manager's watch thread may be reading it.
    std::atomic<double> expiration{120.0};
    std::vector<zuz::com::UniqueFlight> asked;

    bool isReady() override { return ready; }
    double requestExpiration() const override { return expiration.load(); }
    bool RequestFlightPlan(const zuz::com::UniqueFlight& flight) override {
        // Recorded before the answer, so refused requests count in asked too.
        asked.push_back(flight);
        return accepts;
    }
    void PublishMessage(const zuz::com::Message&) override {}
    void onMessage(zuz::com::IAbstractComAdapter*, const zuz::com::Message&) override {}
    void onComEvent(int, const std::string&) override {}
    void RequestWeatherData(const WxDescriptor&, const std::string&) override {}
    bool RequestFlightPlanList(const zuz::com::FlightPlanListReq&) override { return false; }
    bool RequestPreflightBriefing(const zuz::com::UniqueFlight&) override { return false; }
    std::string RequestAiracData(const zuz::com::AiracDescriptor&) override { return {}; }
    void RequestFeatures(const std::string&) override {}
    void SendFlightTrackData(const zuz::com::FlightTrackData&) override {}
    void SendAocStatusMsg(const zuz::com::AocStatusMsg&) override {}
    void SendAocProfileRequest(const zuz::com::AocProfileRequest&) override {}
    void SendAocProfiles(const zuz::com::AocFlightProfiles&) override {}
    void AocAssignProfile(const zuz::com::AocProfileAssignment&) override {}
    void SendAocEfbStateNotification(const zuz::com::AocEfbStateNotificationList&) override {}
    void RequestFlights(const zuz::com::RangeUpdateInfo&) override {}
    void RequestFlightPlans(const zuz::com::RangeUpdateInfo&) override {}
    void CancelWxDownload() override {}
};

// Holds everything a manager needs and binds one manager to it. Tests that play a restart bind
// another one to the same parts and then replace what should be new.
class FplManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Without this switch the manager refuses plans; the pilot mode makes post-processing ask
        // for what a633Plan provides.
        customization.set("flightplan.enabled", "true");
        customization.set("dispatch.mode", "pilot");
        storage.setNotificationManager(&notifications);
        icao.setAiracDataManager(&airac);
        handler.setCustomizationManager(&customization);
        bind(manager);
    }

    // Shared by the fixture's manager and the restarted ones. It sets the fixture's storage, so a
    // test that wants an empty one has to set it after this call.
    void bind(FplManager& target) {
        target.setNotificationManager(&notifications);
        target.setCustomizationManager(&customization);
        target.setFlightPlanStorage(&storage);
        target.registerParser(&a633);
        target.registerParser(&icao);
        target.registerParser(&json);
        target.setPostProcessingHandler([this](TFlightPlanElements& plan) { handler.postProcessing(plan); });
        // Persistence is switched on here, so a test of the opposite must switch it off after
        // binding.
        target.setPersistLastFlightPlan(true);
    }

    // The single file that saving writes and a restore reads. All managers of a test share it,
    // which is what makes a second manager see the first one's plan.
    std::string savedPlanPath() const { return folders.folder(1) + "tmp/tmp.json"; }

    // Declared first, so the folders exist before the manager is built and go only after it is
    // destroyed.
    kivtest::TempPlatformFolders folders;
    kivtest::CapturingLogWriter log;
    zuz::NotificationManager notifications;
    Posted posted{notifications};
    kivtest::FakeFeatureQueries customization;
    kivtest::ElevationAiracData airac;
    FlightPlanStorage storage;
    zuz::fplparser::A633Parser a633;
    zuz::fplparser::IcaoParser icao;
    zuz::fplparser::JsonParser json;
    FlightPlanPostProcessHandler handler{&airac, &icao, false};
    // Declared last, so it is destroyed first, while the storage, parsers and handler it points to
    // still exist.
    FplManager manager;
};

TEST_F(FplManagerTest, APlanFromTextIsStoredSavedAndAnnounced) {
    // The 0 selects the parser by its number. The last argument selects the announcement: false
    // posts "FlightPlan loaded", true posts "FlightPlan received".
    ASSERT_TRUE(manager.ProcessFpln(a633Plan(), 0, false));
    const TFlightPlanElements stored = storage.getFlightPlan("PRIMARY");
    EXPECT_TRUE(stored.valid);
    EXPECT_EQ(stored.flightIdentifier, "XY123");
    ASSERT_EQ(stored.waypoints.size(), 2u);
    EXPECT_DOUBLE_EQ(stored.waypoints[0].geometry.altitude, 3.64);  // from the airport elevation
    // The outcome is posted last, after the storage has announced its change, so a listener that
    // reacts to it finds the plan in place.
    EXPECT_EQ(posted.seen().back(), "FlightPlan loaded:ANY");
    EXPECT_TRUE(posted.contains("FlightPlan changed:PRIMARY"));

    std::string saved;
    ASSERT_TRUE(Zava::ReadFileToString(savedPlanPath(), saved));
    std::string sourceType;
    std::string timestamp;
    // The saved copy holds the original text and not the parsed plan, so a restore goes through
    // the same parser again.
    EXPECT_EQ(zuz::com::DecodeRawFplnText(saved, sourceType, timestamp), a633Plan());
    EXPECT_FALSE(timestamp.empty());
    struct stat info {};
    ASSERT_EQ(::stat((folders.folder(1) + "tmp").c_str(), &info), 0);
    // The mask removes the file type bits. What is left must be full access for the owner and none
    // for others.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST_F(FplManagerTest, APlanFromAFileAndFromTheNamedNotification) {
    const std::string path = folders.root().path().string() + "/plan.xml";
    ASSERT_TRUE(Zava::WriteStringToFile(path, a633Plan("FILE1")));
    EXPECT_TRUE(manager.ProcessXml(path));
    EXPECT_EQ(storage.getFlightPlan("PRIMARY").flightIdentifier, "FILE1");
    // A path that cannot be read gives false and leaves the plan loaded before it.
    EXPECT_FALSE(manager.ProcessXml(path + ".missing"));

    // Activated first without properties, then with them: the second call must still pick up the
    // notification name to listen to.
    manager.activate(nullptr);
    zuz::ServiceProperties properties{{"FSA_FLTPLAN", std::string("FSA plan")}};
    manager.activate(&properties);
    ASSERT_TRUE(Zava::WriteStringToFile(path, a633Plan("FSA1")));
    // The content of this notification is the path of a plan file, not the plan itself.
    notifications.notify("FSA plan", path);
    EXPECT_EQ(storage.getFlightPlan("PRIMARY").flightIdentifier, "FSA1");
    notifications.notify("FSA plan", path + ".missing");  // ignored
}

TEST_F(FplManagerTest, AFileLoadCancelledBeforeItsPlanIsReadLeavesNoTrace) {
    const std::string path = folders.root().path().string() + "/plan.xml";
    ASSERT_TRUE(Zava::WriteStringToFile(path, a633Plan("FILE1")));
    int asked = 0;
    // The function tells whether to go on, so false means cancelled. It is asked after the text
    // was read and before anything is stored, saved or announced.
    EXPECT_FALSE(manager.ProcessXmlUnlessCancelled(path, [&asked] {
        ++asked;
        return false;
    }));
    // One question decides the whole load; a second one could give a different answer halfway
    // through.
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(storage.hasFlightPlan("PRIMARY"));
    EXPECT_TRUE(posted.seen().empty());
    EXPECT_FALSE(std::filesystem::exists(savedPlanPath()));
    EXPECT_TRUE(log.contains("the loading was cancelled: the plan is discarded"));

    // A refusal is not announced either once the load is cancelled.
    ASSERT_TRUE(Zava::WriteStringToFile(path, "<FlightPlan>"));
    // The text is broken and would otherwise be announced as INVALID.
    EXPECT_FALSE(manager.ProcessXmlUnlessCancelled(path, [] { return false; }));
    EXPECT_TRUE(posted.seen().empty());

    ASSERT_TRUE(Zava::WriteStringToFile(path, a633Plan("FILE2")));
    EXPECT_TRUE(manager.ProcessXmlUnlessCancelled(path, [] { return true; }));
    EXPECT_EQ(storage.getFlightPlan("PRIMARY").flightIdentifier, "FILE2");
    EXPECT_EQ(posted.seen().back(), "FlightPlan loaded:ANY");
}

// Each refusal has its own word, and the list further down expects them in the order of the calls.
TEST_F(FplManagerTest, OutcomesOfBadPlans) {
    // An empty text counts as handled and returns true, but it is announced as NONE and stores
    // nothing.
    EXPECT_TRUE(manager.ProcessFpln("", 0, false));
    EXPECT_FALSE(manager.ProcessFpln("<FlightPlan><broken", 0, false));
    // A readable plan without waypoints is EMPTY and returns true, unlike a text that cannot be
    // parsed.
    EXPECT_TRUE(manager.ProcessFpln("<FlightPlan><M633SupplementaryHeader/></FlightPlan>", 0, true));
    // The plan itself is fine; no parser is registered under number 7.
    EXPECT_FALSE(manager.ProcessFpln(a633Plan(), 7, false));
    std::string single = a633Plan();
    // Cuts out the second waypoint up to the closing tag. A route with a single point is refused
    // as INVALID, not EMPTY.
    single.erase(single.find("<Waypoint waypointId=\"LKPR\">"),
                 single.find("</Waypoints>") - single.find("<Waypoint waypointId=\"LKPR\">"));
    EXPECT_FALSE(manager.ProcessFpln(single, 0, false));
    EXPECT_EQ(posted.seen(), (std::vector<std::string>{"FlightPlan loaded:NONE", "FlightPlan loaded:INVALID",
                                                       "FlightPlan received:EMPTY", "FlightPlan loaded:INVALID",
                                                       "FlightPlan loaded:INVALID"}));
    EXPECT_FALSE(storage.hasFlightPlan("PRIMARY"));
    // A refused plan must not reach the saved copy either, or it would come back at the next
    // start.
    EXPECT_FALSE(std::filesystem::exists(savedPlanPath()));
}

TEST_F(FplManagerTest, DisabledFeatureRefusesEverything) {
    customization.set("flightplan.enabled", "false");
    EXPECT_FALSE(manager.ProcessFpln(a633Plan(), 0, false));
    // The overload with a name returns a code instead of posting an outcome, so the caller can
    // tell a disabled feature from a bad plan.
    EXPECT_EQ(manager.ProcessFpln(a633Plan(), "X"), kStoreDisabled);
    EXPECT_TRUE(posted.seen().empty());
    FplManager unbound;
    // With no customization manager set, the feature counts as enabled.
    EXPECT_TRUE(unbound.IsFplnEnabled());
}

// No parser number is given here: a text starting as XML goes to the ARINC 633 parser and one
// starting with "(FPL" to the ICAO parser.
TEST_F(FplManagerTest, StoringUnderANameChoosesTheParserByContent) {
    EXPECT_EQ(manager.ProcessFpln(a633Plan("NAMED"), "KEY_1"), kStoreStored);
    EXPECT_EQ(storage.getFlightPlan("KEY_1").flightIdentifier, "NAMED");
    EXPECT_EQ(manager.ProcessFpln("", "KEY_2"), kStoreEmptyText);
    // Recognised as an ICAO plan by its start, but not readable as one, hence the parse error.
    EXPECT_EQ(manager.ProcessFpln("(FPL-garbage", "KEY_2"), kStoreParseError);
    EXPECT_EQ(manager.ProcessFpln("<FlightPlan><M633SupplementaryHeader/></FlightPlan>", "KEY_2"), kStoreNoWaypoints);
    customization.set("dispatch.mode", "efb");
    // The form the ground-service simulator sends.
    EXPECT_EQ(manager.ProcessFpln("(FPL-XY123-IS\n-A320/M-SDFGRWY/S\n-EFHK1200\n-N0450F350 DCT TEBIX DCT\n-ESSA0100\n-DOF/261212)",
                                  "ICAO"),
              kStoreStored)
        << log.all();
    EXPECT_EQ(storage.getFlightPlan("ICAO").departureArrival.departureAirport.airportIcaoCode, "EFHK");
    for (const std::string& entry : posted.seen()) {
        // Searching backwards from position 0 can match only at the start, so this tests for the
        // prefix. Plans stored under a name are not announced as the crew's loaded plan.
        EXPECT_EQ(entry.rfind("FlightPlan loaded", 0), std::string::npos) << entry;
    }
    // The saved copy belongs to the primary plan, so storing under another name must not create
    // it.
    EXPECT_FALSE(std::filesystem::exists(savedPlanPath()));
}

TEST_F(FplManagerTest, PostProcessingThatThrowsIsLoggedAndSwallowed) {
    manager.setPostProcessingHandler([](TFlightPlanElements&) { throw std::runtime_error("boom"); });
    // The exception stays inside the manager, and the plan still counts as processed.
    EXPECT_TRUE(manager.ProcessFpln(a633Plan(), 0, false));
    EXPECT_TRUE(log.contains("HandleParsePostProcessingFunc exception catch."));
    manager.clearPostProcessingHandler();
}

/// Whether the thread of this process with id `tid` sleeps, as blocked on a lock.
bool threadSleeps(pid_t tid) {
    // Reads the state letter from the thread's stat file. The name in brackets may itself contain
    // spaces or brackets, so the last ") " is searched: in "42 (a b) S 1" it is at 7 and the
    // letter at 9. A thread that has ended leaves no text, and the answer is false.
    std::ifstream stat("/proc/self/task/" + std::to_string(tid) + "/stat");
    const std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const std::size_t end = text.rfind(") ");
    return end != std::string::npos && end + 2 < text.size() && text[end + 2] == 'S';
}

/// The program clears the handler on closing and then destroys what the handler uses, while a flight list that came
/// just before may still be post-processed on the thread that received it: the clear waits for that call.
TEST_F(FplManagerTest, AClearReturnsOnlyOnceThePostProcessingUnderWayHasEnded) {
    std::mutex mutex;
    std::condition_variable changed;
    bool inCall = false;
    bool released = false;
    std::atomic<bool> clearReturned{false};
    std::atomic<pid_t> clearerTid{0};
    // Starts as true so that the test fails if the handler never gets as far as writing it.
    bool clearReturnedDuringTheCall = true;
    // Holds the call open: it reports that it has begun, waits to be let go, and notes just before
    // its end whether the clear has already returned.
    manager.setPostProcessingHandler([&](TFlightPlanElements&) {
        std::unique_lock lock(mutex);
        inCall = true;
        changed.notify_all();
        changed.wait(lock, [&] { return released; });
        clearReturnedDuringTheCall = clearReturned.load();
    });
    std::thread receiver([&] { manager.ProcessFpln(a633Plan(), 0, false); });
    {
        std::unique_lock lock(mutex);
        // The clear must start while the handler is running; started earlier, it would have
        // nothing to wait for.
        ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(30), [&] { return inCall; }));
    }
    std::thread clearer([&] {
        // The entries under /proc are named by the kernel's thread id, which is not the one
        // std::thread gives.
        clearerTid = static_cast<pid_t>(::syscall(SYS_gettid));
        manager.clearPostProcessingHandler();
        // Set only after the clear has come back, so the handler can tell whether it was waited
        // for.
        clearReturned = true;
    });
    // The call is let go once the clear has returned, or once the clearing thread sleeps in it.
    EXPECT_TRUE(kivtest::eventually([&] { return clearReturned || (clearerTid != 0 && threadSleeps(clearerTid)); }));
    {
        // Either condition above ends the wait, so a clear that returns too early shows up as a
        // failed check below and not as a test that hangs.
        const std::lock_guard lock(mutex);
        released = true;
        changed.notify_all();
    }
    receiver.join();
    clearer.join();
    // Read after both joins, so this plain bool needs no lock.
    EXPECT_FALSE(clearReturnedDuringTheCall);
    EXPECT_TRUE(clearReturned);
}

TEST_F(FplManagerTest, TheSavedPlanIsRestoredAfterARestart) {
    // Set before the plan is processed, because the source is written to the saved copy along with
    // the text.
    manager.setSourceInfo("1", "2024-03-05 14:00:00");
    ASSERT_TRUE(manager.ProcessFpln(a633Plan("SAVED"), 0, true));

    FlightPlanStorage freshStorage;
    FplManager restarted;
    bind(restarted);
    // Replaces the storage set by bind. With the shared one, the plan would already be there and
    // the restore would prove nothing.
    restarted.setFlightPlanStorage(&freshStorage);
    posted.clear();
    restarted.loadLastFpln();
    EXPECT_EQ(freshStorage.getFlightPlan("PRIMARY").flightIdentifier, "SAVED");
    EXPECT_EQ(posted.seen().back(), "FlightPlan loaded:ANY");
    std::string sourceType;
    std::string timestamp;
    // The source type travels through the file, since this manager was never given one.
    restarted.getSourceInfo(sourceType, timestamp);
    EXPECT_EQ(sourceType, "1");
}

/// What a restart finds in place of the saved plan, and what its restore announces: as "FlightPlan loaded" when
/// someone listens, and kept to be told later when no one does, as while the services start before the screen.
TEST_F(FplManagerTest, TheRestoreOfTheSavedPlanAnnouncesItsOutcomeAndKeepsOneThatNoOneHeard) {
    // A document type declaration in front of an otherwise good plan must be enough to refuse it.
    std::string withDtd = a633Plan("DTD");
    withDtd.insert(0, "<!DOCTYPE FlightPlan [<!ENTITY name \"DTD\">]>");
    std::string utf7 = a633Plan("UTF7");
    // Replaces the 13 characters of "flightPlanId=" so that the equals sign is in its UTF-7 form.
    // Read as ASCII, the attribute is broken.
    utf7.replace(utf7.find("flightPlanId="), 13, "flightPlanId+AD0-");
    utf7.insert(0, "<?xml version=\"1.0\" encoding=\"UTF-7\"?>");
    const std::string saved = zuz::com::EncodeRawFpln(a633Plan("SAVED"), "1", "2024-03-05 14:00:00");
    struct Case {
        const char* what;
        std::optional<std::string> file;  // none: no file; "/": a folder in its place
        std::string announced;            // empty: nothing
    };
    // A missing file and a cleared route are normal and stay silent. Anything that cannot be read
    // as a plan is INVALID, and a readable plan without waypoints is EMPTY.
    const std::vector<Case> cases = {
        {"no saved plan", std::nullopt, ""},
        {"a cleared route", zuz::com::EncodeRawFpln("", "", ""), ""},
        {"a saved plan", saved, "ANY"},
        {"a file cut short", saved.substr(0, saved.size() / 2), "INVALID"},
        {"a file of another kind", std::string("{\"rawData\":\"<FlightPlan/>\"}"), "INVALID"},
        {"a folder in its place", std::string("/"), "INVALID"},
        {"a plan with its own DTD", zuz::com::EncodeRawFpln(withDtd, "1", ""), "INVALID"},
        {"a plan in UTF-7", zuz::com::EncodeRawFpln(utf7, "1", ""), "INVALID"},
        {"a plan without waypoints", zuz::com::EncodeRawFpln("<FlightPlan><M633SupplementaryHeader/></FlightPlan>",
                                                             "1", ""),
         "EMPTY"},
    };
    for (const Case& item : cases) {
        for (const bool listened : {true, false}) {
            SCOPED_TRACE(std::string(item.what) + (listened ? ", heard" : ", unheard"));
            // The previous round may have left a file or a folder at this path, and this removes
            // both.
            std::filesystem::remove_all(savedPlanPath());
            std::filesystem::create_directories(folders.folder(1) + "tmp");
            // An empty optional is not equal to "/", so the case without a file passes both
            // branches and creates nothing.
            if (item.file == "/") {
                std::filesystem::create_directory(savedPlanPath());
            } else if (item.file) {
                ASSERT_TRUE(Zava::WriteStringToFile(savedPlanPath(), *item.file));
            }
            zuz::NotificationManager quiet;
            FlightPlanStorage freshStorage;
            // The storage posts changes of its own; sent to the quiet manager, they cannot mix
            // with what is checked here.
            freshStorage.setNotificationManager(&quiet);
            FplManager restarted;
            bind(restarted);
            restarted.setFlightPlanStorage(&freshStorage);
            if (!listened) {
                // Nobody listens on this manager, as during the start of the services. The outcome
                // then has to be kept for later.
                restarted.setNotificationManager(&quiet);
            }
            posted.clear();

            restarted.loadLastFpln();

            std::vector<std::string> loaded;
            for (const std::string& entry : posted.seen()) {
                // The other entries are changes and not outcomes, so only those with this prefix
                // are compared.
                if (entry.rfind("FlightPlan loaded:", 0) == 0) loaded.push_back(entry);
            }
            const std::vector<std::string> expected =
                listened && !item.announced.empty() ? std::vector<std::string>{"FlightPlan loaded:" + item.announced}
                                                    : std::vector<std::string>{};
            EXPECT_EQ(loaded, expected);
            // An outcome that was heard must not be kept as well, or the crew would be told twice.
            EXPECT_EQ(restarted.takeUnheardRestoreOutcome(), listened ? "" : item.announced);
            // Taking the outcome also clears it.
            EXPECT_EQ(restarted.takeUnheardRestoreOutcome(), "") << "told once";
            EXPECT_EQ(freshStorage.hasFlightPlan("PRIMARY"), item.announced == "ANY");
        }
    }
}

TEST_F(FplManagerTest, AnUnreadableSavedPlanIsNotAnnouncedWhileFlightPlansAreSwitchedOff) {
    std::filesystem::create_directories(folders.folder(1) + "tmp");
    ASSERT_TRUE(Zava::WriteStringToFile(savedPlanPath(), "{\"fpln\":"));
    customization.set("flightplan.enabled", "false");
    // With nobody listening, an outcome would be kept; the check below shows that none is, and the
    // one after it that none was posted.
    zuz::NotificationManager quiet;
    manager.setNotificationManager(&quiet);

    manager.loadLastFpln();

    EXPECT_EQ(manager.takeUnheardRestoreOutcome(), "");
    EXPECT_TRUE(posted.seen().empty());
}

/// The plan padded with a comment of `fill` up to `size` bytes.
std::string paddedPlan(const std::string& flight, std::size_t size, char fill) {
    // The padding is the wanted size less the plan and the 7 characters of the comment marks: for
    // 4194304 bytes and a plan of 1000 it is 4193297. The size must exceed the plan by at least
    // those 7, since the subtraction is unsigned. A dash is no use as the fill, because XML
    // forbids two in a row inside a comment.
    std::string plan = a633Plan(flight);
    const std::string open = "<!--";
    const std::string close = "-->";
    plan.insert(plan.find("<Waypoints>"),
                open + std::string(size - plan.size() - open.size() - close.size(), fill) + close);
    return plan;
}

TEST_F(FplManagerTest, APlanAtTheLimitIsTakenSavedAndRestored) {
    // Quotes and line ends take twice their size in the saved copy.
    for (const char fill : {'"', '\n'}) {
        SCOPED_TRACE(static_cast<int>(fill));
        const std::string plan = paddedPlan("LIMIT", kMaxFlightPlanBytes, fill);
        // Makes sure the padding hit the limit exactly; one byte less would not test the edge.
        ASSERT_EQ(plan.size(), kMaxFlightPlanBytes);
        ASSERT_TRUE(manager.ProcessFpln(plan, 0, false));

        FlightPlanStorage freshStorage;
        FplManager restarted;
        bind(restarted);
        restarted.setFlightPlanStorage(&freshStorage);
        // The saved copy is larger than the plan because of the escapes, so its own limit must
        // leave room for them.
        restarted.loadLastFpln();
        EXPECT_EQ(freshStorage.getFlightPlan("PRIMARY").flightIdentifier, "LIMIT") << log.all().substr(0, 2000);
    }
}

TEST_F(FplManagerTest, APlanOverTheLimitIsRefusedAtOnceWhereverItComesFrom) {
    // One byte more than the plan accepted in the test above.
    const std::string plan = paddedPlan("HUGE", kMaxFlightPlanBytes + 1, 'x');
    const std::string path = folders.root().path().string() + "/huge.xml";
    ASSERT_TRUE(Zava::WriteStringToFile(path, plan));
    EXPECT_FALSE(manager.ProcessXml(path));
    EXPECT_EQ(posted.seen().back(), "FlightPlan loaded:TOO_LARGE");
    EXPECT_TRUE(log.contains("flight plan refused, it is larger than the limit of 4194304 bytes")) << log.all();
    // This line is logged when parsing begins, so its absence shows that the size is checked
    // first.
    EXPECT_FALSE(log.contains("FplManager::ProcessFpln(...), format")) << "nothing of it is parsed";

    EXPECT_FALSE(manager.ProcessFpln(plan, 0, true));
    EXPECT_EQ(posted.seen().back(), "FlightPlan received:TOO_LARGE");
    // The overload with a name has no code for size and reports a parse error.
    EXPECT_EQ(manager.ProcessFpln(plan, std::string("OTHER")), kStoreParseError);
    EXPECT_FALSE(storage.hasFlightPlan("PRIMARY"));
    EXPECT_FALSE(storage.hasFlightPlan("OTHER"));
    EXPECT_FALSE(std::filesystem::exists(savedPlanPath()));
}

TEST_F(FplManagerTest, APlanInAnEncodingNoPlanIsWrittenInIsNeitherTakenNorSaved) {
    // UTF-7 keeps "<FlightPlan" in ASCII, so a ground reply in it goes to the ARINC 633 reader.
    std::string utf7 = a633Plan("UTF7");
    utf7.replace(utf7.find("flightPlanId="), 13, "flightPlanId+AD0-");
    // The declaration names the encoding the text is really in, so the refusal rests on the
    // encoding and not on a mismatch.
    EXPECT_FALSE(manager.ProcessFpln("<?xml version=\"1.0\" encoding=\"UTF-7\"?>" + utf7, 0, true));
    EXPECT_EQ(posted.seen().back(), "FlightPlan received:INVALID");
    EXPECT_TRUE(log.contains("the document is declared in \"UTF-7\"")) << log.all().substr(0, 2000);

    const std::string path = folders.root().path().string() + "/plan.xml";
    const std::string plan = a633Plan("UTF16");
    // Builds the little-endian form of UTF-16: the byte order mark, then each character followed
    // by a zero byte. That works because the plan is plain ASCII.
    std::string utf16 = "\xFF\xFE";
    for (const char c : plan) {
        utf16 += c;
        utf16 += '\0';
    }
    ASSERT_TRUE(Zava::WriteStringToFile(path, utf16));
    EXPECT_FALSE(manager.ProcessXml(path));
    EXPECT_EQ(posted.seen().back(), "FlightPlan loaded:INVALID");
    EXPECT_TRUE(log.contains("the document is in UTF-16 or UTF-32"));
    // Checked before the next load, so the plan found at the end can only come from the accepted
    // file.
    EXPECT_FALSE(storage.hasFlightPlan("PRIMARY"));
    EXPECT_FALSE(std::filesystem::exists(savedPlanPath()));

    // The same plan as a crew's editor may save it.
    ASSERT_TRUE(
        Zava::WriteStringToFile(path, "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n" + plan));
    // A UTF-8 byte order mark together with a declaration of another encoding is still taken.
    EXPECT_TRUE(manager.ProcessXml(path));
    EXPECT_EQ(storage.getFlightPlan("PRIMARY").flightIdentifier, "UTF16");
}

TEST_F(FplManagerTest, AFifoOrFolderIsNoPlanAndNothingWaits) {
    const std::string path = folders.root().path().string() + "/odd.xml";
    // Opening a pipe for reading normally blocks until someone writes to it. Nobody does here, so
    // a manager that simply opened the path would hang the test.
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    EXPECT_FALSE(manager.ProcessXml(path));
    // The same path is used again, this time for a folder.
    std::filesystem::remove(path);
    std::filesystem::create_directory(path);
    EXPECT_FALSE(manager.ProcessXml(path));
    EXPECT_FALSE(storage.hasFlightPlan("PRIMARY"));
}

TEST_F(FplManagerTest, AnOversizedSavedCopyIsNotLoadedAndSaysWhy) {
    std::filesystem::create_directories(folders.folder(1) + "tmp");
    // The content is not a plan either, so the logged reason below is what shows that the size was
    // the cause.
    ASSERT_TRUE(Zava::WriteStringToFile(savedPlanPath(), std::string(kMaxSavedFlightPlanBytes + 1, ' ')));
    manager.loadLastFpln();
    EXPECT_FALSE(storage.hasFlightPlan("PRIMARY"));
    EXPECT_TRUE(log.contains("FplManager::loadLastFpln: the saved flight plan is not loaded: it is larger than"))
        << log.all();
}

TEST_F(FplManagerTest, TheSavedPlanIsNotReadThroughALink) {
    const std::string elsewhere = folders.root().path().string() + "/elsewhere.json";
    // The target is a complete, valid copy. If storage stays empty, it is because of the link and
    // not the content.
    ASSERT_TRUE(Zava::WriteStringToFile(elsewhere, zuz::com::EncodeRawFpln(a633Plan("PLANTED"), "1", "")));
    std::filesystem::create_directories(folders.folder(1) + "tmp");
    std::filesystem::create_symlink(elsewhere, savedPlanPath());
    manager.loadLastFpln();
    EXPECT_FALSE(storage.hasFlightPlan("PRIMARY"));

    // Saving replaces the link instead of writing through it.
    ASSERT_TRUE(manager.ProcessFpln(a633Plan("OWN"), 0, false));
    EXPECT_FALSE(std::filesystem::is_symlink(savedPlanPath()));
    std::string planted;
    ASSERT_TRUE(Zava::ReadFileToString(elsewhere, planted));
    EXPECT_NE(planted.find("PLANTED"), std::string::npos);
}

TEST_F(FplManagerTest, WithoutPersistenceNothingIsSavedOrRestored) {
    manager.setPersistLastFlightPlan(false);
    ASSERT_TRUE(manager.ProcessFpln(a633Plan("UNSAVED"), 0, false));
    EXPECT_FALSE(std::filesystem::exists(savedPlanPath()));

    // Writes a real file first, so that the second half cannot pass just because there was nothing
    // to restore.
    manager.setPersistLastFlightPlan(true);
    ASSERT_TRUE(manager.ProcessFpln(a633Plan("SAVED"), 0, false));
    ASSERT_TRUE(std::filesystem::exists(savedPlanPath()));
    FlightPlanStorage freshStorage;
    FplManager restarted;
    bind(restarted);
    restarted.setFlightPlanStorage(&freshStorage);
    // Set after bind, which switches persistence on.
    restarted.setPersistLastFlightPlan(false);
    restarted.loadLastFpln();
    EXPECT_FALSE(freshStorage.hasFlightPlan("PRIMARY"));
}

TEST_F(FplManagerTest, ALateRestoreKeepsThePlanAlreadyActive) {
    manager.setSourceInfo("1", "2024-03-05 14:00:00");
    ASSERT_TRUE(manager.ProcessFpln(a633Plan("OLDER"), 0, true));

    FlightPlanStorage freshStorage;
    FplManager restarted;
    bind(restarted);
    restarted.setFlightPlanStorage(&freshStorage);
    // The source of the plan that is already active, which a late restore must leave alone along
    // with the plan.
    restarted.setSourceInfo("0", "2024-03-06 09:00:00");
    TFlightPlanElements newer;
    // A negative result is what the parser returns here for a plan it could read.
    ASSERT_LT(a633.Parse(a633Plan("NEWER"), newer), 0);
    // Put into the storage directly, so the saved copy on disk still holds the older plan.
    freshStorage.setFlightPlan("PRIMARY", newer);

    restarted.loadLastFpln();

    EXPECT_EQ(freshStorage.getFlightPlan("PRIMARY").flightIdentifier, "NEWER");
    std::string sourceType;
    std::string timestamp;
    restarted.getSourceInfo(sourceType, timestamp);
    // Plan and source belong together: the older source beside the newer plan would describe the
    // wrong one.
    EXPECT_EQ(sourceType, "0");
    EXPECT_EQ(timestamp, "2024-03-06 09:00:00");
}

TEST_F(FplManagerTest, AnEmptiedSavedPlanRestoresNothing) {
    ASSERT_TRUE(manager.ProcessFpln(a633Plan("CLEARED"), 0, false));
    // Saving an empty text overwrites the copy of the plan just loaded, as when a route is
    // cleared.
    manager.saveLoadedFpln("", "");

    FlightPlanStorage freshStorage;
    FplManager restarted;
    bind(restarted);
    restarted.setFlightPlanStorage(&freshStorage);
    restarted.loadLastFpln();

    EXPECT_FALSE(freshStorage.hasFlightPlan("PRIMARY"));
}

TEST_F(FplManagerTest, NothingIsRestoredBeforeTheCustomizationIsReady) {
    ASSERT_TRUE(manager.ProcessFpln(a633Plan("SAVED"), 0, false));
    FlightPlanStorage freshStorage;
    FplManager restarted;
    bind(restarted);
    restarted.setFlightPlanStorage(&freshStorage);
    // The settings may not be read yet, so whether plans are enabled is unknown and the restore
    // does nothing.
    customization.SetInitialized(false);
    restarted.loadLastFpln();
    EXPECT_FALSE(freshStorage.hasFlightPlan("PRIMARY"));
}

TEST_F(FplManagerTest, ActiveFlightAndItsStateNotification) {
    ASSERT_TRUE(manager.ProcessFpln(a633Plan(), 0, false));
    // The active flight is looked up by the name of the active plan, so loading alone is not
    // enough.
    storage.setActiveFlightPlan("PRIMARY");
    zuz::com::UniqueFlight flight;
    ASSERT_TRUE(manager.getActiveUniqueFlight(flight));
    // Date and time come from the estimated out time in the plan, and the time keeps its seconds.
    EXPECT_EQ(flight, zuz::com::UniqueFlight("XY123", "2024-03-05", "14:25:00", "EDDF"));
    // The key puts the airport second, unlike the order in which UniqueFlight takes its parts.
    EXPECT_EQ(manager.uniqueFlightKey(flight), "XY123_EDDF_2024-03-05_14:25:00");

    manager.setSourceInfo("1", "2024-03-05 14:00:00");
    manager.createFplnNotification("x");
    const std::string last = posted.seen().back();
    EXPECT_NE(last.find("AircraftState:"), std::string::npos);
    // The source type is added to the flight key, here as "_1".
    EXPECT_NE(last.find("XY123_EDDF_2024-03-05_14:25:00_1"), std::string::npos) << last;
    // The issue time is written in compact form: "2024-03-05 14:00:00" becomes "20240305T140000".
    EXPECT_NE(last.find("20240305T140000"), std::string::npos) << last;
    // An empty argument still posts a notification with the "fplan" part, but without an issue
    // time.
    manager.createFplnNotification("");
    EXPECT_NE(posted.seen().back().find("\"fplan\""), std::string::npos);
    EXPECT_EQ(posted.seen().back().find("issueTime"), std::string::npos) << posted.seen().back();
}

TEST_F(FplManagerTest, ParsersAreFiledByTheirNumber) {
    zuz::fplparser::A633Parser second;
    manager.registerParser(&second);
    // Both parsers have the same number, so removing the first clears the place the second was
    // registered for. The next load finds no parser at all.
    manager.unregisterParser(&a633);
    EXPECT_FALSE(manager.ProcessFpln(a633Plan(), 0, false));
    manager.registerParser(&second);
    EXPECT_TRUE(manager.ProcessFpln(a633Plan(), 0, false));
    // Null is accepted and ignored in both calls.
    manager.registerParser(nullptr);
    manager.unregisterParser(nullptr);
}

TEST_F(FplManagerTest, ActivationNeedsTheNotificationManager) {
    FplManager unbound;
    EXPECT_THROW(unbound.activate(nullptr), std::runtime_error);
    // Without a client the request fails, but the flight is still remembered as the one asked for.
    EXPECT_FALSE(unbound.RequestFlightPlan(zuz::com::UniqueFlight("A", "B", "C", "D")));
    EXPECT_EQ(unbound.getRequestedFlight(), zuz::com::UniqueFlight("A", "B", "C", "D"));
    EXPECT_FALSE(unbound.RequestFlightPlanList(24));
}

TEST_F(FplManagerTest, ReceivedListsAnswerUpToDateEntriesAndProcessTheOthers) {
    const std::string payload = R"({"FlightList":[
        {"UniqueFlight":{"FlightID":"F1","DepartureDate":"2024-03-05","DepartureTime":"14:25","DepartureAirport":"EDDF"},
         "Up2Date":true,"FlightPlan":""},
        {"UniqueFlight":{"FlightID":"F2","DepartureDate":"2024-03-05","DepartureTime":"15:00","DepartureAirport":"EDDF"},
         "Up2Date":false,"FlightPlan":"PEZsaWdodFBsYW4+PC9GbGlnaHRQbGFuPg=="}]})";
    auto* meta = new zuz::com::Message::AbstractMetaData();
    // This header makes the manager read the payload as a list instead of a single plan.
    meta->mHeaders["FlightPlanType"] = "list";
    const zuz::com::Message message(4, payload, meta, true);
    manager.ProcessFlightPlan(nullptr, message);
    // An entry marked up to date is only announced, by flight id, departure date and time, and
    // airport. Its empty plan is not processed.
    EXPECT_TRUE(posted.contains("FlightPlan up-to-date:F1_2024-03-05T14:25Z_EDDF"));
    // The other entry is handled like a plan received on its own, including the refusal.
    EXPECT_TRUE(posted.contains("FlightPlan received:INVALID"));
    std::string sourceType;
    std::string timestamp;
    manager.getSourceInfo(sourceType, timestamp);
    EXPECT_EQ(sourceType, "1");
    // The message has no issue time header, and "N/A" stands in for it.
    EXPECT_EQ(timestamp, "N/A");
}

TEST_F(FplManagerTest, AReceivedPlanIsStoredWithItsSourceAndIssueTime) {
    auto* meta = new zuz::com::Message::AbstractMetaData();
    // The issue time comes from the message header and not from the plan text.
    meta->mHeaders["issueTime"] = "2024-03-05 13:00:00";
    manager.ProcessFlightPlan(nullptr, zuz::com::Message(4, a633Plan("REMOTE"), meta, true));
    EXPECT_EQ(posted.seen().back(), "FlightPlan received:ANY");
    EXPECT_EQ(storage.getFlightPlan("PRIMARY").flightIdentifier, "REMOTE");
    std::string sourceType;
    std::string timestamp;
    manager.getSourceInfo(sourceType, timestamp);
    EXPECT_EQ(sourceType, "1");
    EXPECT_EQ(timestamp, "2024-03-05 13:00:00");

    // With the feature off, a reply from the ground is ignored: nothing is announced and the
    // earlier plan stays.
    customization.set("flightplan.enabled", "false");
    posted.clear();
    manager.ProcessFlightPlan(nullptr, zuz::com::Message(4, a633Plan("IGNORED"), nullptr, true));
    EXPECT_TRUE(posted.seen().empty());
    EXPECT_EQ(storage.getFlightPlan("PRIMARY").flightIdentifier, "REMOTE");
}

// Adds the recording client and a fake clock, and activates the manager so that it follows the
// connection notifications.
class FplManagerRequestTest : public FplManagerTest {
protected:
    void SetUp() override {
        // The base binds the manager first; activation below needs the notification manager it
        // sets.
        FplManagerTest::SetUp();
        manager.setEfbClient(&client);
        manager.activate(nullptr);
        notifications.registerListener(
            "RequestFailed", [this](const std::string&, const std::string& content) { failures.push_back(content); });
        notifications.registerListener(
            IFplManager::kRequestNotice,
            [this](const std::string&, const std::string& content) { notices.push_back(content); });
    }
    // The client and the lists of this class are destroyed before the manager in the base, so the
    // manager has to stop using them here.
    void TearDown() override { manager.deactivate(); }

    void reply(const std::string& flight) {
        // Carries no correlation id, so the manager can tell late replies only by counting what is
        // still owed.
        manager.ProcessFlightPlan(nullptr, zuz::com::Message(4, a633Plan(flight), nullptr, true));
    }
    std::size_t received() {
        const auto all = posted.seen();
        // Counts only plans that were taken; a dropped reply adds nothing.
        return static_cast<std::size_t>(std::count(all.begin(), all.end(), "FlightPlan received:ANY"));
    }
    void cutAndRestore() {
        // A reconnect is three notifications. The request is sent again only at the last one, when
        // the connection stands.
        notifications.notify("Connection", "LOST");
        notifications.notify("Connection", "INIT");
        notifications.notify("Connection", "ESTABLISHED");
    }

    kivtest::FakeTime time;
    FlightPlanClient client;
    std::vector<std::string> failures;
    std::vector<std::string> notices;
    const zuz::com::UniqueFlight flight{"XY123", "2024-03-05", "14:25:00", "EDDF"};
};

TEST_F(FplManagerRequestTest, ARequestWhoseReplyALostConnectionTookIsAskedAgainOnceAndLoadsOnce) {
    ASSERT_TRUE(manager.RequestFlightPlan(flight));
    notifications.notify("Connection", "ESTABLISHED");
    EXPECT_EQ(client.asked.size(), 1u) << "no loss, no second request";

    notifications.notify("Connection", "LOST");
    notifications.notify("Connection", "INIT");
    EXPECT_EQ(notices, std::vector<std::string>{"WAITING"}) << "the user sees that the request waits";
    notifications.notify("Connection", "ESTABLISHED");
    // The new send goes out from within the notification, so it can be checked without waiting.
    ASSERT_EQ(client.asked.size(), 2u);
    EXPECT_EQ(client.asked.back(), flight);
    EXPECT_EQ(notices, (std::vector<std::string>{"WAITING", "DONE"}));
    notifications.notify("Connection", "ESTABLISHED");
    EXPECT_EQ(client.asked.size(), 2u) << "asked again once";

    // Two sends are now owed two replies. The first loads the plan, the second is dropped, and the
    // third plan below is then one nobody asked for.
    reply("XY123");
    EXPECT_EQ(received(), 1u);
    EXPECT_EQ(storage.getFlightPlan("PRIMARY").flightIdentifier, "XY123");
    // The first request's reply, late: the plan is not loaded twice.
    reply("XY123");
    EXPECT_EQ(received(), 1u);
    cutAndRestore();
    EXPECT_EQ(client.asked.size(), 2u) << "an answered request is not asked again";
    EXPECT_TRUE(failures.empty());

    // A plan the ground service sends unasked is still taken.
    reply("PUSHED");
    EXPECT_EQ(received(), 2u);
}

TEST_F(FplManagerRequestTest, ARequestAskedAgainWhileTheClientIsNotReadyIsLoggedOnceWhenItGoes) {
    // Being not ready differs from refusing: the client is not called at all.
    client.ready = false;
    // Repeated attempts must not fill the log while the client cannot send.
    for (int attempt = 0; attempt < 1000; ++attempt) {
        ASSERT_FALSE(manager.RequestFlightPlan(flight));
    }
    EXPECT_FALSE(log.contains("CFlightPlan::RequestFlightPlan")) << "no line for a request that did not go";
    EXPECT_TRUE(client.asked.empty());

    client.ready = true;
    ASSERT_TRUE(manager.RequestFlightPlan(flight));
    const auto lines = log.lines();
    // Counts instead of only searching, so that a second line for the same request would fail the
    // test.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const auto& line) {
                                return line.text.find("CFlightPlan::RequestFlightPlan - (XY123,2024-03-05,14:25:00,EDDF)") !=
                                       std::string::npos;
                            }),
              1);
    EXPECT_EQ(client.asked.size(), 1u);
}

TEST_F(FplManagerRequestTest, APlanSentUnaskedAfterALateReplyCouldStillComeIsLoaded) {
    ASSERT_TRUE(manager.RequestFlightPlan(flight));
    cutAndRestore();
    ASSERT_EQ(client.asked.size(), 2u);
    reply("XY123");
    ASSERT_EQ(received(), 1u);
    // The first send's reply went with the killed broker's queue and never comes.
    client.expiration = 600.0;
    // 601 seconds is past either expiration, 120 or 600, so the reply still owed no longer holds
    // back a plan sent unasked.
    time.advance(600 + 1);
    reply("PUSHED");
    EXPECT_EQ(received(), 2u);
    EXPECT_EQ(storage.getFlightPlan("PRIMARY").flightIdentifier, "PUSHED");
}

TEST_F(FplManagerRequestTest, ARequestCutLongAgoOrRefusedEndsReportedFailedAndIsNotAskedAgain) {
    ASSERT_TRUE(manager.RequestFlightPlan(flight));
    notifications.notify("Connection", "LOST");
    time.advance(FplManager::kAskAgainWithinSeconds + 1);
    notifications.notify("Connection", "ESTABLISHED");
    EXPECT_EQ(client.asked.size(), 1u);
    // The failure after a long cut carries the plain request name, without a cause.
    EXPECT_EQ(failures, std::vector<std::string>{"FlightPlan"});
    cutAndRestore();
    EXPECT_EQ(client.asked.size(), 1u);

    // Reported failed by the client (never reached the broker): it has ended already.
    ASSERT_TRUE(manager.RequestFlightPlan(flight));
    // The client reports the failure itself, so the manager has to end its request on hearing it.
    notifications.notify("RequestFailed", "FlightPlan");
    cutAndRestore();
    // The two are the first request and this one; the reconnect added none.
    EXPECT_EQ(client.asked.size(), 2u);

    // Asked again, but the client takes nothing: the user is told.
    ASSERT_TRUE(manager.RequestFlightPlan(flight));
    client.accepts = false;
    failures.clear();
    cutAndRestore();
    // Three requests by the crew and one repeated after the reconnect. The fake records that last
    // one although it refuses it.
    EXPECT_EQ(client.asked.size(), 4u);
    EXPECT_EQ(failures, std::vector<std::string>{"FlightPlan"});
    cutAndRestore();
    EXPECT_EQ(client.asked.size(), 4u);
}

/// The "RequestFailed" contents, posted on any thread.
class FailureRecord {
public:
    // The watch thread may post a failure at any time, so the list has its own lock and a test can
    // wait for an entry.
    explicit FailureRecord(zuz::NotificationManager& manager) {
        manager.registerListener("RequestFailed", [this](const std::string&, const std::string& content) {
            {
                const std::lock_guard<std::mutex> lock(mMutex);
                mSeen.push_back(content);
            }
            mChanged.notify_all();
        });
    }
    std::vector<std::string> seen() {
        const std::lock_guard<std::mutex> lock(mMutex);
        return mSeen;
    }
    // Returns at once when enough entries are there already. It can show that a failure came but
    // not that none did, so callers compare the list afterwards.
    bool waitForCount(std::size_t count, std::chrono::seconds limit) {
        std::unique_lock<std::mutex> lock(mMutex);
        return mChanged.wait_for(lock, limit, [this, count] { return mSeen.size() >= count; });
    }

private:
    std::mutex mMutex;
    std::condition_variable mChanged;
    std::vector<std::string> mSeen;
};

TEST_F(FplManagerRequestTest, ARequestLeftUnansweredEndsAfterTheClientsExpirationAndTheCrewIsTold) {
    // An expired request carries a cause along with its name, unlike one that failed after a long
    // cut.
    const std::string noReply =
        zuz::com::RequestFailure{"FlightPlan", FplManager::kNoReplyCause}.content();
    FailureRecord record(notifications);
    // Grows by one with each round, because the record keeps the failures of earlier rounds.
    std::vector<std::string> told;
    // The expiration follows the link: broadband and ACARS.
    for (const double expiration : {120.0, 600.0}) {
        SCOPED_TRACE(expiration);
        client.expiration = expiration;
        ASSERT_TRUE(manager.RequestFlightPlan(flight));
        // Exactly at the limit the request is still open; it takes one second more to end it.
        time.advance(static_cast<std::int64_t>(expiration));
        manager.checkRequestExpiry();
        EXPECT_EQ(record.seen(), told) << "not before the expiration has passed";

        time.advance(1);
        told.push_back(noReply);
        // The watch thread finds it without being asked.
        ASSERT_TRUE(record.waitForCount(told.size(), std::chrono::seconds(10)));
        EXPECT_EQ(record.seen(), told);
        EXPECT_TRUE(log.contains("FplManager: the flight-plan request had no reply within " +
                                 std::to_string(static_cast<int>(expiration)) + " s"));

        // The crew was told it failed: its late reply does not load a plan behind that notice.
        reply("XY123");
        // No plan has loaded in any round, so the count stays 0 throughout.
        EXPECT_EQ(received(), 0u);
        manager.checkRequestExpiry();
        cutAndRestore();
        EXPECT_EQ(record.seen(), told) << "told once, and not asked again";
        // Moves the clock on, so that nothing owed from this round is still in time during the
        // next.
        time.advance(static_cast<std::int64_t>(expiration) + 1);
    }
    EXPECT_EQ(client.asked.size(), 2u);
}

/// The manager behind the real EFB client, whose adapter gives each publication its correlation id.
class FplManagerReplyTest : public FplManagerTest {
protected:
    // The client runs for real here and only the adapter below it is a fake, so the manager learns
    // each correlation id as it does in use.
    void SetUp() override {
        FplManagerTest::SetUp();
        // A short sleep keeps the client's thread quick to react, so waiting for a publication
        // takes little time.
        efb.mClassThreadSleep = std::chrono::milliseconds(5);
        // Far longer than the clock is ever advanced here, so the client's periodic check does not
        // come due.
        efb.mCheckPeriodSeconds = 1e12;
        efb.setComAdapter(&adapter);
        efb.setNotificationManager(&notifications);
        efb.setFplDelegate(&manager);
        efb.activate(zuz::ServiceProperties());
        manager.setEfbClient(&efb);
        manager.activate(nullptr);
    }
    void TearDown() override {
        // The manager stops first, while the client it sends through is still running.
        manager.deactivate();
        efb.DestroyThread();
    }

    /// Asks for the flight's plan; the correlation id it went out under.
    std::string request(const zuz::com::UniqueFlight& flight) {
        // The position the request will take among the publications: with 3 before it, the wait
        // below is for 5 and the request is number 3, counted from 0.
        const std::size_t before = adapter.published().size();
        EXPECT_TRUE(manager.RequestFlightPlan(flight));
        // The publish thread takes its queue in turn: once this one is out, the request was done with.
        efb.PublishMessage(zuz::com::Message(36, "{}", nullptr, false));
        EXPECT_TRUE(adapter.waitForPublished(before + 2));
        return adapter.published()[before].mCorrelationId;
    }
    /// The ground service's reply, through the client as it comes from the broker.
    void reply(const std::string& correlationId, const std::string& flight) {
        zuz::com::Message message(4, a633Plan(flight), nullptr, true);
        // An empty id stands for a reply that names no request.
        message.mCorrelationId = correlationId;
        efb.ProcessReceivedMessage(message);
    }
    std::size_t received() {
        const auto all = posted.seen();
        return static_cast<std::size_t>(std::count(all.begin(), all.end(), "FlightPlan received:ANY"));
    }
    // The raw content of the saved copy, for comparing before and after. A file that cannot be
    // read gives an empty string.
    std::string savedPlan() const {
        std::string content;
        Zava::ReadFileToString(savedPlanPath(), content);
        return content;
    }

    kivtest::FakeTime time;
    kivtest::FakeComAdapter adapter;
    zuz::com::EfbClient efb;
    const zuz::com::UniqueFlight flight{"XY123", "2024-03-05", "14:25:00", "EDDF"};
};

TEST_F(FplManagerReplyTest, AReplyToARequestReportedFailedIsDroppedHoweverLateAndAnUnaskedPlanStillLoads) {
    FailureRecord record(notifications);
    // A plan the crew loaded itself is what the late reply must not replace, in the storage as
    // well as on disk.
    ASSERT_TRUE(manager.ProcessFpln(a633Plan("CREW"), 0, false));
    const std::string crewPlan = savedPlan();
    ASSERT_FALSE(crewPlan.empty());
    // From here on, anything posted comes from the late reply.
    posted.clear();

    const std::string failed = request(flight);
    const auto expiration = static_cast<std::int64_t>(efb.requestExpiration());
    time.advance(expiration + 1);
    manager.checkRequestExpiry();
    ASSERT_TRUE(record.waitForCount(1, std::chrono::seconds(10)));
    const std::string noReply = zuz::com::RequestFailure{"FlightPlan", FplManager::kNoReplyCause}.content();
    EXPECT_EQ(record.seen(), std::vector<std::string>{noReply});

    // Long after the crew was told that it failed, its reply comes after all.
    time.advance(10 * expiration);
    reply(failed, "XY123");
    EXPECT_TRUE(posted.seen().empty()) << "nothing announced";
    EXPECT_EQ(storage.getFlightPlan("PRIMARY").flightIdentifier, "CREW");
    EXPECT_EQ(savedPlan(), crewPlan) << "nothing saved";
    EXPECT_TRUE(log.contains("FplManager::ProcessFlightPlan, the reply " + failed +
                             " to a flight-plan request reported failed is dropped"));

    // Nor does it answer the crew's next request, which its own reply does.
    const std::string next = request(zuz::com::UniqueFlight{"NEXT1", "2024-03-05", "16:00:00", "EDDF"});
    reply(failed, "XY123");
    EXPECT_EQ(received(), 0u);
    reply(next, "NEXT1");
    EXPECT_EQ(received(), 1u);
    EXPECT_EQ(storage.getFlightPlan("PRIMARY").flightIdentifier, "NEXT1");

    // A plan the ground service sends unasked, with no correlation to a request of this client, still loads.
    for (const std::string& unasked : {std::string(), std::string("ground-push-1")}) {
        SCOPED_TRACE(unasked);
        posted.clear();
        // Lets the time for late replies run out, so that the plan without an id counts as sent
        // unasked.
        time.advance(expiration + 1);
        reply(unasked, "PUSHED");
        EXPECT_TRUE(posted.contains("FlightPlan received:ANY"));
        EXPECT_EQ(storage.getFlightPlan("PRIMARY").flightIdentifier, "PUSHED");
        // Puts the crew's plan back, so the next round shows a change again.
        ASSERT_TRUE(manager.ProcessFpln(a633Plan("CREW"), 0, false));
    }
}

TEST_F(FplManagerReplyTest, ACrewAskingTwiceForTheSameFlightGetsThePlanThatCameAndIsNotToldItFailed) {
    FailureRecord record(notifications);
    const auto expiration = static_cast<std::int64_t>(efb.requestExpiration());
    struct Case {
        const char* name;
        /// The asks whose replies come, in order: 0 the first, 1 the second.
        std::vector<int> replies;
        std::size_t loaded;
        std::size_t failures;
    };
    const std::vector<Case> cases = {
        {"only the first ask's reply comes", {0}, 1, 0},
        {"only the second ask's reply comes", {1}, 1, 0},
        {"both come, the first one first", {0, 1}, 1, 0},
        {"both come, the second one first", {1, 0}, 1, 0},
        {"neither comes", {}, 0, 1},
    };
    int number = 0;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // A new flight for each case, so a plan left in the storage cannot pass for the one
        // expected.
        const std::string id = "TWICE" + std::to_string(++number);
        const zuz::com::UniqueFlight twice{id, "2024-03-05", "14:25:00", "EDDF"};
        // The record covers all cases, so only the failures added in this one are compared.
        const std::size_t failedBefore = record.seen().size();
        posted.clear();
        std::array<std::string, 2> asks;
        asks[0] = request(twice);
        time.advance(30);
        asks[1] = request(twice);
        // The same flight asked twice goes out under two ids, which is what lets both replies be
        // traced to one request.
        ASSERT_NE(asks[0], asks[1]);
        for (const int ask : test.replies) {
            reply(asks[static_cast<std::size_t>(ask)], id);
        }
        EXPECT_EQ(received(), test.loaded);
        if (test.loaded > 0) {
            EXPECT_EQ(storage.getFlightPlan("PRIMARY").flightIdentifier, id);
        }

        // Counted from the second ask, so both sends are past the limit now.
        time.advance(expiration + 1);
        manager.checkRequestExpiry();
        // With no failure expected this returns at once; the comparison after it does the
        // checking.
        ASSERT_TRUE(record.waitForCount(failedBefore + test.failures, std::chrono::seconds(10)));
        EXPECT_EQ(record.seen().size(), failedBefore + test.failures);
        // Whatever comes later is late: nothing loads twice or behind a failure the crew was told of.
        reply(asks[0], id);
        reply(asks[1], id);
        EXPECT_EQ(received(), test.loaded);
    }
}

TEST_F(FplManagerRequestTest, AnExpirationCountsFromTheLastSendAndNotWhileTheRequestWaitsForTheConnection) {
    FailureRecord record(notifications);
    client.expiration = 120.0;
    ASSERT_TRUE(manager.RequestFlightPlan(flight));
    notifications.notify("Connection", "LOST");
    // More than twice the expiration passes, but the request is waiting for the connection and its
    // time does not run.
    time.advance(300);
    manager.checkRequestExpiry();
    EXPECT_TRUE(record.seen().empty()) << "a cut request waits for the connection, not for a reply";

    notifications.notify("Connection", "ESTABLISHED");
    ASSERT_EQ(client.asked.size(), 2u);
    // Exactly the expiration after the new send, though 420 seconds after the first one.
    time.advance(120);
    manager.checkRequestExpiry();
    EXPECT_TRUE(record.seen().empty()) << "counted from the send after the reconnect";
    reply("XY123");
    EXPECT_EQ(received(), 1u);
    // Now 121 seconds after the new send, when an open request would have failed.
    time.advance(1);
    manager.checkRequestExpiry();
    EXPECT_TRUE(record.seen().empty()) << "an answered request does not expire";
}

TEST_F(FplManagerRequestTest, ACancelledRequestIsNotAskedAgainAndItsReplyIsNotLoaded) {
    client.accepts = true;
    ASSERT_TRUE(manager.RequestFlightPlan(flight));
    notifications.notify("Connection", "LOST");
    // Cancelled during the cut, which also has to take away the notice that the request is
    // waiting.
    manager.cancelFlightPlanRequest();
    EXPECT_EQ(notices, (std::vector<std::string>{"WAITING", "DONE"})) << "the waiting notice goes";
    notifications.notify("Connection", "ESTABLISHED");
    EXPECT_EQ(client.asked.size(), 1u);

    ASSERT_TRUE(manager.RequestFlightPlan(flight));
    // Cancelled with the connection up: here there is no wait to end, but a reply is still on its
    // way.
    manager.cancelFlightPlanRequest();
    reply("XY123");
    EXPECT_EQ(received(), 0u);
    // A cancel is the crew's own choice and is not reported back as a failure.
    EXPECT_TRUE(failures.empty());
}

}  // namespace
}  // namespace fpln
