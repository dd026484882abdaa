/*
 * Checks how Services starts, switches between its AMQP and ACARS adapters, and shuts down, judged
 * by the recorded activation steps and adapter events. Each test writes its setting files and the
 * switch timeout first, then calls build, Init and, where a link is needed, ConnectComAdapter.
 * Leaving AMQP does not drop its link at once: a timer thread gives the adapter up later, and many
 * tests examine what ends or outlives that timer. Services is a single instance, so tests that
 * loop over cases destroy it before building the next. The event record belongs to the fixture and
 * is cleared where only later events matter.
 */
#include "Zava/Zava_Main/Services.h"

#include "PeltoCore/PeltoSer/include/BaseException.h"
#include "framework/platform/ConfigurationError.h"
#include "Zava/Zava_Main/position/LocatorGpsBuiltIn.h"
#include "framework/sqlite/SqliteWrapper.h"
#include "messaging/efb/EfbClient.h"
#include "services/customization/CustomizationCipher.h"
#include "services/customization/CustomizationManager.h"
#include "services/customization/FeatureKeys.h"
#include "tests/Zava/Zava_Main/support/ProcessThreads.h"
#include "tests/Zava/Zava_Main/support/ServicesFixture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace {

using namespace std::chrono_literals;
using Strings = std::vector<std::string>;

// The client comes before the AMQP adapter that delivers to it. AcarsComAdapter is absent because
// a start on AMQP does not activate it.
const Strings kActivationOrder = {
    "WxDescriptorManager", "WxDownloader",     "EventService",          "EfbClient",
    "AmqpComAdapter",      "STAPACARSService", "NotificationManager",   "CustomizationManager",
    "WxDataManager",       "NavSqlServer",     "AiracDataManager",      "FlightPlanStorage",
    "FplManager",          "PreflightBriefingManager", "FlightNumberSqlServer", "DispatcherManager",
    "LocatorGpsBuiltIn",   "DataPool"};

// Not the reverse of the activation order: the AMQP adapter stops first, then the client it feeds.
// Four activated names have no step here (STAPACARSService, NotificationManager, NavSqlServer,
// FlightNumberSqlServer), while AcarsComAdapter appears although the start did not activate it.
const Strings kDeactivationOrder = {
    "AmqpComAdapter",   "EfbClient",         "WxDownloader",      "WxDescriptorManager",      "CustomizationManager",
    "WxDataManager",    "AiracDataManager",  "FlightPlanStorage", "FplManager",               "PreflightBriefingManager",
    "DispatcherManager", "LocatorGpsBuiltIn", "DataPool",          "EventService",             "AcarsComAdapter"};

// Takes the list by value and keeps the order of what remains, so the shared constants stay intact
// and the result can still be compared as a sequence.
Strings without(Strings names, const Strings& removed) {
    std::erase_if(names, [&](const std::string& name) { return std::find(removed.begin(), removed.end(), name) != removed.end(); });
    return names;
}

class ServicesTest : public kivtest::ServicesFixture {
protected:
    void setSwitchTimeout(int seconds) {
        // Tests call this before build, so the value is in place when Services is made. It counts
        // in units of the timer's mSecond, which some tests shorten.
        getAppConfigManager()->setInt("TimeoutAfterConnectionSwitchSec", seconds, "Internet");
    }
    /// Turns the ACARS feature on as a customization file would.
    void enableAcars(Services& s) {
        // Writes the default customization file and reads it back, so the feature is set through
        // the manager's own path. The last assertion confirms the key before a test relies on it.
        zuz::CustomizationManager& customization = *s.getCustomizationManager();
        ASSERT_TRUE(customization.WriteCustomizationToFile("", "default", "cust",
                                                           R"({"connection":{"acars":{"enabled":true}}})"));
        ASSERT_TRUE(customization.ReadCustomizationFromDefaultFile());
        ASSERT_TRUE(customization.QueryBool(zuz::featureKeyAcarsEnabled()));
    }
    // Shows which transport the client is tuned for: kAmqpTimeout or kAcarsTimeout. Tests use it
    // to see that a switch, or its undoing, reached the client as well.
    double clientExpiration(Services& s) const { return s.getEfbClient()->requestExpiration(); }
};

TEST_F(ServicesTest, InitActivatesAndShutdownDeactivatesInTheirOrders) {
    Services& s = build();
    EXPECT_EQ(s.getComAdapterType(), Services::kAmqp);
    EXPECT_EQ(clientExpiration(s), kAmqpTimeout);
    EXPECT_EQ(amqp->bindings().receiver, s.getEfbClient());
    // Both adapters are bound to the same client from the build on, so a later switch needs no new
    // wiring.
    EXPECT_EQ(acars->bindings().receiver, s.getEfbClient());
    EXPECT_NE(acars->bindings().acarsService, nullptr);
    EXPECT_NE(amqp->bindings().config, nullptr);

    EXPECT_TRUE(s.Init(settings()));
    EXPECT_EQ(steps("Activating"), kActivationOrder);
    EXPECT_EQ(events->count("amqp:activate"), 1u);
    EXPECT_EQ(events->count("acars:activate"), 0u);
    // LocatorGpsBuiltIn is in the activation order, yet going through that step does not make the
    // locator active.
    EXPECT_FALSE(s.getLocatorGps()->isActive());

    s.shutdown();
    EXPECT_EQ(steps("Deactivating"), kDeactivationOrder);
    EXPECT_EQ(events->count("amqp:deactivate"), 1u);
    // Shutdown deactivates the ACARS adapter even though it was never activated here, so its
    // deactivation must cope with that.
    EXPECT_EQ(events->count("acars:deactivate"), 1u);
}

TEST_F(ServicesTest, AFlightNumberStoreCutShortIsSetAsideAtActivation) {
    const std::string numbers = userData("flightnumbers.sqlite3");
    {
        zuz::SqliteWrapper db;
        ASSERT_TRUE(db.open(numbers.c_str()));
        // 300 rows of 100 digits give about 30,000 characters, enough for halving the file to take
        // away stored rows while its beginning stays readable.
        ASSERT_TRUE(db.ExecuteSQL("CREATE TABLE t(v TEXT);"
                                  "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
                                  "INSERT INTO t SELECT printf('%.100d', i) FROM n;",
                                  false));
    }
    // Cut only after the wrapper has gone out of scope, so no open database object sees the file
    // shrink.
    std::filesystem::resize_file(numbers, std::filesystem::file_size(numbers) / 2);

    Services& s = build();
    ASSERT_TRUE(s.Init(settings()));
    bool setAside = false;
    for (const auto& entry : std::filesystem::directory_iterator(folders.folder(1))) {
        // rfind with position 0 tests for a prefix, so whatever follows the dash in the new name
        // is left open.
        setAside = setAside || entry.path().filename().string().rfind("flightnumbers.sqlite3.unreadable-", 0) == 0;
    }
    EXPECT_TRUE(setAside);
    s.shutdown();
}

TEST_F(ServicesTest, WithoutGroundServicesNoTransportIsActivatedOrSwitched) {
    Services& s = build();
    s.Init(settings(false));
    EXPECT_EQ(steps("Activating"), without(kActivationOrder, {"EfbClient", "AmqpComAdapter", "STAPACARSService"}));
    events->clear();

    // With ACARS enabled, the unchanged type below cannot be put down to a refused feature.
    enableAcars(s);
    // The call reports success although nothing was switched: the type stays kAmqp and no adapter
    // sees an event.
    EXPECT_TRUE(s.setComAdapterType(Services::kAcars));
    EXPECT_EQ(s.getComAdapterType(), Services::kAmqp);
    EXPECT_TRUE(events->all().empty());

    s.shutdown();
    // AcarsComAdapter stays in the expected list, so its deactivation does not depend on ground
    // services; only the AMQP adapter and the client drop out.
    EXPECT_EQ(steps("Deactivating"), without(kDeactivationOrder, {"AmqpComAdapter", "EfbClient"}));
    EXPECT_EQ(events->count("amqp:deactivate"), 0u);
}

TEST_F(ServicesTest, TheEditionIsTheExactDefaultCustomization) {
    struct Case {
        const char* value;  // null: key missing
        bool dispatcher;
        const char* status;
    };
    // The comparison is case sensitive and on the whole value: "DV" gives the dispatcher edition,
    // "dv" and "DVX" do not, though the status text repeats them as written. A missing key is
    // reported as EFB.
    for (const Case& c : {Case{"DV", true, "Default Cust: DV\n"}, Case{"dv", false, "Default Cust: dv\n"},
                          Case{"DVX", false, "Default Cust: DVX\n"}, Case{nullptr, false, "Default Cust: EFB\n"}}) {
        zuz::ServiceProperties file{{"UpdateInterval", 10800}};
        if (c.value != nullptr) file["DefaultCustomization"] = std::string(c.value);
        writeProperties("zuz__CustomizationManager.json", file);
        Services& s = build();
        // The status text is filled by Init, so it is still empty after the build alone.
        EXPECT_EQ(s.getStatusText(), "");
        s.Init(settings(false));
        EXPECT_EQ(s.isDispatcherEdition(), c.dispatcher) << (c.value ? c.value : "missing");
        EXPECT_EQ(s.getStatusText(), c.status);
        EXPECT_EQ(s.getCustomizationManager()->QueryString("dispatch.mode"), c.dispatcher ? "dispatcher" : "none");
        // Ends the instance so that the next case can build one that reads the new file.
        Services::destroyInstance();
    }
}

TEST_F(ServicesTest, TheCustomizationCacheIsEncryptedWithTheKeyOfTheKeySource) {
    // The variable is changed before the build, so each instance starts with the key source
    // already in its final state.
    for (const bool withKey : {true, false}) {
        if (withKey) {
            ::setenv("KIV_CUSTOMIZATION_KEY", "cache key 7", 1);
        } else {
            ::unsetenv("KIV_CUSTOMIZATION_KEY");
        }
        Services& s = build();
        s.Init(settings(false));
        ASSERT_TRUE(s.getCustomizationManager()->WriteCustomizationToFile("", "default", "cust", R"({"k":"v"})"));
        const std::string stored = kivtest::readFile(folders.folder(2) + "default.cust");
        // Decrypts the stored file with the cipher directly instead of reading it back through the
        // manager, which proves the key used and not merely that the manager understands its own
        // output.
        EXPECT_EQ(zuz::CustomizationCipher::decrypt(stored, withKey ? "cache key 7" : ""), R"({"k":"v"})");
        EXPECT_FALSE(log.contains("cache key 7"));
        Services::destroyInstance();
    }
    ::unsetenv("KIV_CUSTOMIZATION_KEY");
}

TEST_F(ServicesTest, StatusTextDescribesTheAmqpSettings) {
    writeProperties("zuz__com__AmqpComAdapter.json",
                    {{"hostname", "ground.example"}, {"port", 5671}, {"ssl", true}, {"password", "secret"}});
    Services& s = build();
    s.Init(settings());
    // The exact match also proves that the password stays out of the status text, and that the
    // unset srvRecordsName is shown as N/A.
    EXPECT_EQ(s.getStatusText(),
              "AMQP\n    srvRecordsName: N/A\n    hostname: ground.example\n    port: 5671\n    ssl: true\n"
              "Default Cust: EFB\n");
    EXPECT_EQ(amqp->lastProperties().count("hostname"), 1u);
}

TEST_F(ServicesTest, APortHeldAsTextStopsTheStartWithoutADescription) {
    writeProperties("zuz__com__AmqpComAdapter.json", {{"hostname", "ground.example"}, {"port", "5671"}});
    Services& s = build();
    EXPECT_THROW(s.Init(settings()), zuz::BaseException);
    // Init stops before a description is stored, so no partial AMQP block is left behind.
    EXPECT_EQ(s.getStatusText(), "");
}

// The start's entry point shows a zuz::ConfigurationError as the configuration message
// naming the file; anything else it takes for a crash.
TEST_F(ServicesTest, AMistypedSettingStopsTheStartAsAFaultOfItsFile) {
    const struct {
        const char* file;
        zuz::ServiceProperties properties;
        // The queueDurable and username cases run with the real transports; the others use the
        // recorded ones. Both real cases also set connectOnActivate to false.
        bool realTransports;
        const char* key;
    } cases[] = {
        {"zuz__CustomizationManager.json", {{"DefaultCustomization", 7}}, false, "DefaultCustomization"},
        {"zuz__CustomizationManager.json", {{"DefaultCustomization", true}}, false, "DefaultCustomization"},
        {"zuz__com__AmqpComAdapter.json", {{"hostname", "ground.example"}, {"port", "5671"}}, false, "port"},
        {"zuz__com__AmqpComAdapter.json", {{"queueDurable", true}, {"connectOnActivate", false}}, true, "queueDurable"},
        {"zuz__com__AmqpComAdapter.json", {{"username", 12}, {"connectOnActivate", false}}, true, "username"},
        {"preflight__PreflightBriefingManager.json", {{"DeleteFilesAfterDays", "5"}}, false, "DeleteFilesAfterDays"},
        {"fpln__FplManager.json", {{"FSA_FLTPLAN", 1}}, false, "FSA_FLTPLAN"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.key);
        std::filesystem::remove(userData(c.file));
        writeProperties(c.file, c.properties);
        Services& s = build(c.realTransports);
        // The ConfigurationError handler has to stand first: it is also a BaseException, so the
        // general handler would otherwise take it and report a crash.
        try {
            s.Init(settings());
            ADD_FAILURE() << "the start went on";
        } catch (const zuz::ConfigurationError& error) {
            EXPECT_EQ(error.fileName(), c.file);
            EXPECT_NE(error.message().find(c.key), std::string::npos) << error.message();
        } catch (const zuz::BaseException& error) {
            ADD_FAILURE() << "told as a crash: " << error.message();
        }
        Services::destroyInstance();
        // A mistyped file left behind could stop the next case in place of the file under test.
        std::filesystem::remove(userData(c.file));
    }
}

TEST_F(ServicesTest, SwitchingToTheChosenTypeChangesNothing) {
    Services& s = build();
    s.Init(settings());
    // Run before and after connecting, because choosing the current type must neither open a link
    // nor disturb an open one, and must not start the timer.
    for (const bool connected : {false, true}) {
        if (connected) s.ConnectComAdapter();
        events->clear();
        EXPECT_TRUE(s.setComAdapterType(Services::kAmqp));
        EXPECT_TRUE(events->all().empty());
        EXPECT_FALSE(s.receiverTimeout().isRunning());
    }
}

TEST_F(ServicesTest, SwitchingBackWithinTheTimeoutKeepsTheAmqpAdapterConnected) {
    // 600 seconds is far longer than the test, so the timer can end only by being stopped.
    setSwitchTimeout(600);
    Services& s = build();
    s.Init(settings());
    enableAcars(s);
    s.ConnectComAdapter();

    // ACARS is activated and connected while the AMQP adapter stays connected under the timer,
    // which runs on the thread "Services - AMQP".
    EXPECT_TRUE(s.setComAdapterType(Services::kAcars));
    EXPECT_TRUE(s.isAcarsAdapter());
    EXPECT_EQ(clientExpiration(s), kAcarsTimeout);
    EXPECT_EQ(events->count("acars:activate"), 1u);
    EXPECT_EQ(events->count("acars:connect"), 1u);
    EXPECT_TRUE(s.receiverTimeout().isRunning());
    EXPECT_TRUE(kivtest::waitForThread("Services - AMQP"));

    EXPECT_TRUE(s.setComAdapterType(Services::kAmqp));
    EXPECT_FALSE(s.receiverTimeout().isRunning());
    // Checked without waiting: the timer thread must be gone by the time the switch returns.
    EXPECT_FALSE(kivtest::processHasThread("Services - AMQP"));
    EXPECT_EQ(clientExpiration(s), kAmqpTimeout);
    EXPECT_EQ(events->count("amqp:disconnect"), 0u);
    EXPECT_EQ(events->count("amqp:deactivate"), 0u);
    // Two activations, by Init and by the switch back, and two connects, by ConnectComAdapter and
    // by the switch back, with no disconnect between. The adapter must therefore accept both calls
    // while already connected.
    EXPECT_EQ(events->count("amqp:activate"), 2u);
    EXPECT_EQ(events->count("amqp:connect"), 2u);
    EXPECT_EQ(events->count("acars:disconnect"), 1u);
    EXPECT_EQ(events->count("acars:deactivate"), 1u);
}

TEST_F(ServicesTest, AnEndedTimeoutDisconnectsAndDeactivatesTheAmqpAdapter) {
    for (const int seconds : {0, 3}) {
        setSwitchTimeout(seconds);
        Services& s = build();
        // Shortens the timer's second to a millisecond, so a timeout of 3 ends after about 3 ms
        // and a timeout of 0 without counting at all.
        s.receiverTimeout().mSecond = 1ms;
        s.Init(settings());
        enableAcars(s);
        s.ConnectComAdapter();
        events->clear();

        EXPECT_TRUE(s.setComAdapterType(Services::kAcars));
        // The adapter is given up on the timer's thread, so the test waits for the last event of
        // that sequence before reading the record.
        ASSERT_TRUE(events->waitFor("amqp:deactivate")) << seconds;
        // Events of both adapters share one record and come from different threads, so only the
        // amqp entries are kept; their order among themselves is what counts.
        const Strings amqpEvents = [&] {
            Strings found;
            for (const auto& e : events->all()) if (e.rfind("amqp:", 0) == 0) found.push_back(e);
            return found;
        }();
        EXPECT_EQ(amqpEvents, (Strings{"amqp:disconnect", "amqp:deactivate"})) << seconds;

        // Switching back brings the given-up adapter back once.
        EXPECT_TRUE(s.setComAdapterType(Services::kAmqp));
        EXPECT_EQ(events->count("amqp:activate"), 1u);
        EXPECT_EQ(events->count("amqp:connect"), 1u);
        Services::destroyInstance();
        events->clear();
    }
}

TEST_F(ServicesTest, ARefusedAcarsSwitchKeepsTheAmqpAdapterConnected) {
    setSwitchTimeout(0);
    Services& s = build();
    s.receiverTimeout().mSecond = 1ms;
    s.Init(settings());
    // Makes sure the feature is off, because that is the reason for the refusal tested here.
    ASSERT_FALSE(s.getCustomizationManager()->QueryBool(zuz::featureKeyAcarsEnabled()));
    s.ConnectComAdapter();
    events->clear();

    // The refusal comes back as false, not as an exception, and type, client expiration and timer
    // are all as before the call.
    EXPECT_FALSE(s.setComAdapterType(Services::kAcars));
    EXPECT_EQ(s.getComAdapterType(), Services::kAmqp);
    EXPECT_EQ(clientExpiration(s), kAmqpTimeout);
    EXPECT_FALSE(s.receiverTimeout().isRunning());
    EXPECT_FALSE(kivtest::processHasThread("Services - AMQP"));
    EXPECT_EQ(events->count("acars:activate"), 0u);
    EXPECT_EQ(events->count("acars:connect"), 0u);
    // The one connect belongs to the undoing of the switch, since the record was cleared after the
    // first connection.
    EXPECT_EQ(events->count("amqp:connect"), 1u);
    // With a zero timeout the timer may have given the adapter up first; it is then back.
    EXPECT_EQ(events->count("amqp:deactivate"), events->count("amqp:activate"));

    // Still connected: a disconnection starts the timer again, which gives the adapter up.
    const std::size_t givenUp = events->count("amqp:deactivate");
    s.DisconnectComAdapter();
    EXPECT_TRUE(events->waitForCount("amqp:deactivate", givenUp + 1));
}

TEST_F(ServicesTest, AirbusClass2IsRefused) {
    Services& s = build();
    s.Init(settings());
    s.ConnectComAdapter();
    events->clear();
    // Refused by an exception, unlike the false for a disabled ACARS. It must be thrown before
    // anything changes, hence the empty event record below.
    try {
        s.setComAdapterType(Services::kAirbusClass2);
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Can not use AdapterType::AirbusClass2 in this build.");
    }
    EXPECT_EQ(s.getComAdapterType(), Services::kAmqp);
    EXPECT_FALSE(s.isAirbusClass2Adapter());
    EXPECT_TRUE(events->all().empty());
}

TEST_F(ServicesTest, DisconnectingTwiceDoesNothingTheSecondTime) {
    setSwitchTimeout(600);
    Services& s = build();
    s.Init(settings());
    enableAcars(s);
    ASSERT_TRUE(s.setComAdapterType(Services::kAcars));
    s.ConnectComAdapter();
    // ACARS has no grace period: disconnecting ends the link and deactivates the adapter at once,
    // so a second call would show as a count of 2.
    s.DisconnectComAdapter();
    s.DisconnectComAdapter();
    EXPECT_EQ(events->count("acars:disconnect"), 1u);
    EXPECT_EQ(events->count("acars:deactivate"), 1u);

    ASSERT_TRUE(s.setComAdapterType(Services::kAmqp));
    s.ConnectComAdapter();
    // For AMQP, disconnecting only starts the timer. The second call must leave it running and
    // must not cut the link early, so no amqp:disconnect is recorded.
    s.DisconnectComAdapter();
    EXPECT_TRUE(s.receiverTimeout().isRunning());
    s.DisconnectComAdapter();
    EXPECT_TRUE(s.receiverTimeout().isRunning());
    EXPECT_EQ(events->count("amqp:disconnect"), 0u);
}

TEST_F(ServicesTest, ReconnectingTheAmqpAdapterEndsAPendingTimeout) {
    setSwitchTimeout(600);
    Services& s = build();
    s.Init(settings());
    s.ConnectComAdapter();
    s.DisconnectComAdapter();
    EXPECT_TRUE(s.receiverTimeout().isRunning());
    // Connecting again stops the timer before it returns, and the link that was never dropped is
    // used further.
    s.ConnectComAdapter();
    EXPECT_FALSE(s.receiverTimeout().isRunning());
    EXPECT_FALSE(kivtest::processHasThread("Services - AMQP"));
    EXPECT_EQ(events->count("amqp:disconnect"), 0u);
}

TEST_F(ServicesTest, ShutdownJoinsARunningTimeoutBeforeTheAdapterGoes) {
    const std::size_t threadsBefore = kivtest::processThreadNames().size();
    setSwitchTimeout(600);
    Services& s = build();
    s.Init(settings());
    s.ConnectComAdapter();
    s.DisconnectComAdapter();
    // Waits until the thread is visible under its name, so shutdown really meets a running timer.
    ASSERT_TRUE(kivtest::waitForThread("Services - AMQP"));

    s.shutdown();
    EXPECT_EQ(events->count("amqp:deactivate"), 1u);
    // The adapter notes whether the timer still ran when it was deactivated. False means the timer
    // was joined first and cannot touch an adapter that is already stopped.
    EXPECT_FALSE(amqp->timerRanAtDeactivation());
    EXPECT_EQ(events->count("amqp:disconnect"), 0u);

    Services::destroyInstance();
    releaseAppConfigManager();
    EXPECT_EQ(kivtest::waitForThreadCountAtMost(threadsBefore), threadsBefore) << ::testing::PrintToString(kivtest::processThreadNames());
}

TEST_F(ServicesTest, DestroyingWithoutShutdownStopsEverything) {
    const std::size_t threadsBefore = kivtest::processThreadNames().size();
    setSwitchTimeout(600);
    Services& s = build();
    s.Init(settings());
    s.ConnectComAdapter();
    s.DisconnectComAdapter();
    // Destruction alone has to stop the pending timer and run the same deactivation steps as
    // shutdown, in the same order.
    Services::destroyInstance();
    EXPECT_EQ(steps("Deactivating"), kDeactivationOrder);
    EXPECT_EQ(kivtest::waitForThreadCountAtMost(threadsBefore), threadsBefore) << ::testing::PrintToString(kivtest::processThreadNames());
}

TEST_F(ServicesTest, InstanceIsBuiltOnceAndCreateRefusesASecond) {
    Services* first = Services::Instance();
    EXPECT_EQ(Services::Instance(), first);
    // Once Instance has built the object, an explicit creation throws instead of replacing it, so
    // pointers such as first stay valid.
    EXPECT_THROW(Services::createInstance(Services::ComAdapterMakers::real()), std::logic_error);
    EXPECT_EQ(first->getComAdapterType(), Services::kAmqp);
    EXPECT_NE(first->getIcaoParser(), nullptr);
}

TEST_F(ServicesTest, TheStartupTableIsEmpty) {
    std::string value = "kept";
    // A name that is not found returns false and leaves the output argument untouched, so callers
    // can preset a default.
    EXPECT_FALSE(Services::findStartupValue("airbusClass2Connection", value));
    EXPECT_EQ(value, "kept");
}

TEST_F(ServicesTest, ADamagedAcarsFileAtTheSwitchLeavesTheAmqpLinkAsItWas) {
    setSwitchTimeout(600);
    Services& s = build();
    s.Init(settings());
    enableAcars(s);
    s.ConnectComAdapter();
    // The JSON breaks off inside a string, so it cannot be parsed at all. It is written after the
    // connection, so the switch is the first to meet it.
    kivtest::writeFile(userData("zuz__com__AcarsComAdapter.json"), R"({"AppType": "Ki)");
    events->clear();

    try {
        s.setComAdapterType(Services::kAcars);
        ADD_FAILURE() << "switched";
    } catch (const zuz::ConfigurationError& error) {
        EXPECT_EQ(error.fileName(), "zuz__com__AcarsComAdapter.json");
    }
    EXPECT_EQ(s.getComAdapterType(), Services::kAmqp);
    EXPECT_EQ(clientExpiration(s), kAmqpTimeout);
    EXPECT_FALSE(s.receiverTimeout().isRunning());
    // No event of either adapter means the ACARS file is read before the switch touches anything.
    EXPECT_TRUE(events->all().empty()) << ::testing::PrintToString(events->all());
    EXPECT_TRUE(amqp->adapter().isConnected());
}

TEST_F(ServicesTest, AnAmqpFileThatCannotBeUsedAtTheSwitchBackLeavesTheAcarsLinkInUse) {
    const struct {
        const char* what;
        const char* content;
        // Read before anything changes, or found only by the activation, which had to stop the ACARS link.
        bool foundBeforeTheSwitch;
    } cases[] = {{"damaged", R"({"hostname": "gro)", true},
                 {"mistyped", R"({"hostname": "ground.example", "port": "1"})", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        setSwitchTimeout(600);
        Services& s = build();
        s.Init(settings());
        enableAcars(s);
        s.ConnectComAdapter();
        ASSERT_TRUE(s.setComAdapterType(Services::kAcars));
        // Written after the switch to ACARS, so both the start and the first switch ran without
        // it.
        kivtest::writeFile(userData("zuz__com__AmqpComAdapter.json"), c.content);

        EXPECT_THROW(s.setComAdapterType(Services::kAmqp), zuz::ConfigurationError);
        EXPECT_EQ(s.getComAdapterType(), Services::kAcars);
        EXPECT_EQ(clientExpiration(s), kAcarsTimeout);
        EXPECT_TRUE(acars->adapter().isConnected());
        if (c.foundBeforeTheSwitch) {
            // Found early, the fault costs nothing: ACARS was not interrupted and the timer of the
            // AMQP adapter still runs.
            EXPECT_EQ(events->count("acars:disconnect"), 0u);
            EXPECT_TRUE(s.receiverTimeout().isRunning()) << "the AMQP adapter's timer goes on as it was";
        } else {
            // One activation came from the switch to ACARS, the second from restoring it after the
            // AMQP activation failed.
            EXPECT_EQ(events->count("acars:activate"), 2u);
            EXPECT_FALSE(amqp->adapter().isConnected()) << "the AMQP adapter is given up, not left running";
            EXPECT_FALSE(s.receiverTimeout().isRunning());
        }

        // Mended, the switch goes through.
        kivtest::writeFile(userData("zuz__com__AmqpComAdapter.json"), "{}");
        // The same running instance accepts the mended file, so the file is read anew at each
        // switch and a failed attempt does not block later ones.
        EXPECT_TRUE(s.setComAdapterType(Services::kAmqp));
        EXPECT_EQ(clientExpiration(s), kAmqpTimeout);
        Services::destroyInstance();
        // Removed so that the next case starts without an AMQP file, as this one did.
        std::filesystem::remove(userData("zuz__com__AmqpComAdapter.json"));
        events->clear();
    }
}

}  // namespace
