/*
 * Drives the customization manager without a broker: the tests hand replies straight to
 * ProcessFeaturesData and look at the queries, the hash, the stored file, the log and the posted
 * notifications. A reply is first checked, then written to the file and announced, and it takes
 * effect only when ApplyReceivedCustomization reads that file back over the current values. A
 * refused reply must leave file, hash and values alone. Restarts are played by building a second
 * manager over the same temporary folders, so the stored file is the only thing passed on between
 * the two.
 */
#include "framework/notifications/NotificationManager.h"
#include "messaging/message/Message.h"
#include "services/customization/CustomizationCipher.h"
#include "services/customization/CustomizationHash.h"
#include "services/customization/CustomizationManager.h"
#include "services/customization/CustomizationProperties.h"
#include "services/customization/DefaultCustomization.h"
#include "services/customization/FeatureKeys.h"
#include "tests/services/support/FakeEfbClient.h"
#include "tests/support/CapturingLogWriter.h"
#include "tests/support/DeepJson.h"
#include "tests/support/TempDir.h"
#include "tests/support/TempPlatformFolders.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using kivtest::nestedJsonObjects;
using kivtest::repeatedText;
using zuz::CustomizationManager;

/// Texts nested far deeper than any customization, with where the reader stops: just past 128 levels.
struct DeepText {
    const char* name;
    // The largest of these texts, 690,000 times five bytes, is 3,450,000 bytes and stays below the
    // 4 MiB limit of the stored file, so it is the depth and not the size that gets it refused.
    std::string text;
    const char* stop;
};
std::vector<DeepText> deepTexts() {
    // The reader stops at the 129th opening. With one byte per level that is column 129; with the
    // five bytes of {"a": per level it is 128 * 5 + 1 = 641.
    return {{"a million [", std::string(1000000, '['), "(line 1, column 129)"},
            {"200 KB of [", std::string(200 * 1024, '['), "(line 1, column 129)"},
            {"690,000 {\"a\":", repeatedText("{\"a\":", 690000), "(line 1, column 641)"},
            {"a valid 20,000-deep object", nestedJsonObjects(20000), "(line 1, column 641)"}};
}

const char* const kTooDeep = "The document nests arrays and objects deeper than 128 levels.";

// The fixture holds one manager wired to a recorder, a captured log and a client that is not
// ready. It is not activated in SetUp, so a test can first place a file, change the encryption or
// set default data of its own.
class CustomizationManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        manager.setNotificationManager(&notifications);
        manager.setEfbClient(&client);
        client.ready = false;
    }

    // The manager is expected to store under the name "default" with the ending "cust" and an
    // empty relative path. Tests that plant a damaged file use this same path.
    std::string filePath() const { return folders.folder(2) + "default.cust"; }

    /// Activates as the program does at start-up, with the given file properties.
    void start(zuz::ServiceProperties fileProperties = {}) {
        manager.activate(zuz::customizationStartProperties(std::move(fileProperties)));
    }

    // Built without metadata, so such a reply carries no headers; tests that need the
    // administrator's address build their message themselves.
    static zuz::com::Message reply(const std::string& payload) { return zuz::com::Message(16, payload, nullptr, true); }

    // The order of the members matters. They are destroyed from the last to the first, so the
    // manager goes before the client and the notifications it was given pointers to, and the
    // folders go last.
    kivtest::TempPlatformFolders folders;
    kivtest::CapturingLogWriter log;
    zuz::NotificationManager notifications;
    // The tests count posted notifications exactly, and that count covers the types listed here. A
    // new type of the manager has to be added before a test can see it.
    kivtest::NotificationRecorder recorded{notifications,
                                           {"CustomizationWillChange", "CustomizationChanged", "CustomizationPostponed",
                                            "CustomizationReceived", "CustomizationNotAvailable", "CustomizationUnchanged"}};
    kivtest::FakeEfbClient client;
    CustomizationManager manager;
};

TEST_F(CustomizationManagerTest, WithoutFileAndReplyOnlyTheEquipmentSwitchesAreOff) {
    start();
    ASSERT_TRUE(manager.IsInitialized());
    // These three are the keys in which the minimal defaults differ from the full ones, so finding
    // them off shows that the minimal document is in force.
    const std::string* off[] = {&zuz::featureKeyAcarsEnabled(), &zuz::featureKeyUtasEnabled(),
                                &zuz::featureKeyCbNowcastEnabled()};
    const std::string* on[] = {&zuz::featureKeyFlightplanEnabled(),    &zuz::featureKeyPreflightBriefingEnabled(),
                               &zuz::featureKeyMapCenteringEnabled(),  &zuz::featureKeyOwnshipPositionEnabled(),
                               &zuz::featureKeyAirportListEnabled(),   &zuz::featureKeyWindsEnabled(),
                               &zuz::featureKeyNexRadEnabled(),        &zuz::featureKeyEuropeEnabled(),
                               &zuz::featureKeyAustraliaEnabled(),     &zuz::featureKeyJapanEnabled(),
                               &zuz::featureKeySatEnabled(),           &zuz::featureKeyLightningEnabled(),
                               &zuz::featureKeyMetarEnabled(),         &zuz::featureKeyAtisEnabled(),
                               &zuz::featureKeyTafEnabled(),           &zuz::featureKeyPirepsEnabled(),
                               &zuz::featureKeyConradEnabled()};
    for (const std::string* key : off) {
        EXPECT_FALSE(manager.QueryBool(*key)) << *key;
    }
    for (const std::string* key : on) {
        EXPECT_TRUE(manager.QueryBool(*key)) << *key;
    }
    for (const char* key : {"vertical_profile.enabled", "search.enabled", "ga.enabled", "weather.enabled",
                            "weather.forecasts.products.sigmet.enabled", "weather.observations.enabled"}) {
        EXPECT_TRUE(manager.QueryBool(key)) << key;
    }
    EXPECT_EQ(manager.QueryString(zuz::featureKeyMode()), "at");
    EXPECT_EQ(manager.QueryString(zuz::featureKeyDispatchMode()), "none");
    // A missing file is the normal case of a first start: it is logged, the defaults stay in force
    // and no notification is posted.
    EXPECT_TRUE(log.contains("Customization from file NOT loaded."));
    EXPECT_TRUE(manager.IsUsingEncryption());
    // The hash is that of the compact defaults the manager read.
    EXPECT_EQ(manager.GetHash(), zuz::customizationHash(manager.minimalDefaultData()));
    EXPECT_EQ(recorded.posted().size(), 0u);
}

TEST_F(CustomizationManagerTest, DispatcherDefaultsOnlyForExactlyDV) {
    struct Case {
        const char* choice;
        const char* mode;
    };
    // The choice is compared as a whole and with its case: "dv" and "DVX" fall back to the crew
    // defaults just as an unrelated text does.
    for (const Case& c : {Case{"DV", "dispatcher"}, Case{"dv", "none"}, Case{"DVX", "none"}, Case{"EFB", "none"}}) {
        CustomizationManager fresh;
        fresh.activate(zuz::customizationStartProperties({{"DefaultCustomization", std::string(c.choice)}}));
        EXPECT_EQ(fresh.QueryString(zuz::featureKeyDispatchMode()), c.mode) << c.choice;
    }
}

TEST_F(CustomizationManagerTest, AChoiceThatIsNoTextGivesTheCrewDefaultsAndAnError) {
    // A number, a boolean and a nested map stand for property files with a value of the wrong
    // type. Activation must survive them, since an exception here would leave the manager without
    // any defaults.
    for (const zuz::Any& choice : {zuz::Any(7), zuz::Any(true), zuz::Any(zuz::ServiceProperties{})}) {
        // Cleared in each round so that the message checked below belongs to this choice and not
        // to the one before.
        log.clear();
        CustomizationManager fresh;
        EXPECT_NO_THROW(fresh.activate(zuz::customizationStartProperties({{"DefaultCustomization", choice}})));
        EXPECT_EQ(fresh.QueryString(zuz::featureKeyDispatchMode()), "none");
        EXPECT_TRUE(log.contains("DefaultCustomization is not a text: ")) << log.all();
    }
}

TEST_F(CustomizationManagerTest, QueriesConvertOrFailWithoutTouchingTheOutValue) {
    zuz::CustomizationManager& m = manager;
    // SetDefaultData fills the table from its first document at once, so the queries work without
    // an activation.
    m.SetDefaultData(R"({"b":{"yes":"yes","t":"true","f":"false","one":"1"},"i":{"mixed":"12abc","letters":"abc",)"
                     R"("huge":"99999999999","neg":" -42"},"d":{"v":"2.5x","big":"1e999"}})",
                     "", "");
    bool flag = true;
    // A text that is no boolean fails in the same way as a missing key, with the same log line,
    // and leaves the caller's value as it was.
    EXPECT_FALSE(m.Query("b.yes", flag));
    EXPECT_TRUE(flag);
    EXPECT_TRUE(log.contains("CustomizationManager::Query(..., bool): Key 'b.yes' not found."));
    EXPECT_TRUE(m.Query("b.t", flag) && flag);
    EXPECT_TRUE(m.Query("b.f", flag) && !flag);
    EXPECT_TRUE(m.QueryBool("b.one"));

    int number = 7;
    // Integers are read from the leading digits: "12abc" gives 12, and "abc" succeeds with 0. A
    // caller therefore cannot take success as proof that the text was a number.
    EXPECT_TRUE(m.Query("i.mixed", number));
    EXPECT_EQ(number, 12);
    EXPECT_TRUE(m.Query("i.letters", number));
    EXPECT_EQ(number, 0);
    // Set back to 7 because the query before left 0, which could hide a write by the failing one.
    // 99999999999 does not fit an int and is refused rather than cut.
    number = 7;
    EXPECT_FALSE(m.Query("i.huge", number));
    EXPECT_EQ(number, 7);
    EXPECT_EQ(m.QueryInt("i.neg"), -42);

    EXPECT_DOUBLE_EQ(m.QueryDouble("d.v"), 2.5);
    double value = 1.0;
    // 1e999 is beyond the range of a double, whose largest value is about 1.8e308, so the query
    // fails instead of giving infinity.
    EXPECT_FALSE(m.Query("d.big", value));
    EXPECT_DOUBLE_EQ(value, 1.0);

    log.clear();
    std::string text = "kept";
    // An empty key fails without a log line, unlike a key that is merely absent.
    EXPECT_FALSE(m.Query("", text));
    EXPECT_EQ(text, "kept");
    EXPECT_EQ(log.all(), "");
    EXPECT_FALSE(m.QueryBool("absent.everywhere"));
    EXPECT_TRUE(log.contains("Key 'absent.everywhere' not found."));
    EXPECT_EQ(m.QueryString("absent.everywhere"), "");
}

TEST_F(CustomizationManagerTest, EncryptedFileRoundTripsWithAConfiguredKey) {
    start({{"EncryptionKey", std::string("site specific key")}});
    const std::string document = R"({"x":{"y":"z","n":5}})";
    // The file is written directly, without a reply, so this covers writing and reading back
    // alone.
    ASSERT_TRUE(manager.WriteCustomizationToFile("", "default", "cust", document));
    const std::string stored = kivtest::readFile(filePath());
    EXPECT_EQ(stored.find("\"x\""), std::string::npos);
    EXPECT_EQ(zuz::CustomizationCipher::decrypt(stored, "site specific key"), document);

    // Reading the file puts it into force at once. The hash is that of the document read, not of
    // the table merged from it and the defaults.
    ASSERT_TRUE(manager.ReadCustomizationFromDefaultFile());
    EXPECT_EQ(manager.QueryString("x.y"), "z");
    EXPECT_EQ(manager.QueryInt("x.n"), 5);
    EXPECT_EQ(manager.GetHash(), zuz::customizationHash(document));

    // The same file under another key reads as garbage and changes nothing.
    manager.SetEncryptionKey("other key");
    // A changed key counts from the next read on and does not convert the existing file. The
    // failed read keeps the hash of the last document that could be read.
    EXPECT_FALSE(manager.ReadCustomizationFromDefaultFile());
    EXPECT_TRUE(log.contains("CustomizationManager::ReadCustomization(...): Parse error: "));
    EXPECT_EQ(manager.GetHash(), zuz::customizationHash(document));
}

TEST_F(CustomizationManagerTest, FileWrittenUnderTheDefaultKeyIsReadAtTheNextStart) {
    // The file names a single switch. It is merged over the defaults, which is why the other
    // equipment switch is still off below.
    kivtest::writeFile(filePath(), zuz::CustomizationCipher::encrypt(R"({"connection":{"acars":{"enabled":true}}})", ""));
    start();
    EXPECT_TRUE(log.contains("Customization from file loaded."));
    EXPECT_TRUE(manager.QueryBool(zuz::featureKeyAcarsEnabled()));
    EXPECT_FALSE(manager.QueryBool(zuz::featureKeyUtasEnabled()));
}

TEST_F(CustomizationManagerTest, PlainFileGetsALineEndAndCorruptFileKeepsDefaults) {
    manager.SetUseEncryption(false);
    // Without encryption a line end is added when the text has none; the second write shows that
    // an existing one is not doubled. This extra byte counts towards the size limit of the stored
    // file.
    ASSERT_TRUE(manager.WriteCustomizationToFile("", "default", "cust", "{\"a\":\"b\"}"));
    EXPECT_EQ(kivtest::readFile(filePath()), "{\"a\":\"b\"}\n");
    ASSERT_TRUE(manager.WriteCustomizationToFile("", "default", "cust", "{\"a\":\"c\"}\n"));
    EXPECT_EQ(kivtest::readFile(filePath()), "{\"a\":\"c\"}\n");
    EXPECT_FALSE(manager.WriteCustomizationToFile(nullptr, "default", "cust", "{}"));
    EXPECT_TRUE(log.contains("CustomizationManager::WriteCustomizationToFile(...): NULL arguments."));

    kivtest::writeFile(filePath(), "{ broken");
    start();
    EXPECT_TRUE(log.contains("Customization from file NOT loaded."));
    EXPECT_TRUE(manager.QueryBool(zuz::featureKeyFlightplanEnabled()));
}

TEST_F(CustomizationManagerTest, AFifoOrFolderInPlaceOfTheFileKeepsTheDefaultsWithoutWaiting) {
    manager.SetUseEncryption(false);
    // Opening a FIFO for reading waits until somebody opens it for writing, so the kind of file
    // must be checked without a blocking open. Otherwise this test, and a program start, would
    // hang.
    for (const bool fifo : {true, false}) {
        SCOPED_TRACE(fifo ? "FIFO" : "folder");
        // Clears what the previous round left in place; remove_all does not mind when nothing is
        // there.
        std::filesystem::remove_all(filePath());
        if (fifo) {
            ASSERT_EQ(::mkfifo(filePath().c_str(), 0600), 0);
        } else {
            std::filesystem::create_directory(filePath());
        }
        EXPECT_FALSE(manager.ReadCustomizationFromFile("", "default", "cust"));
        EXPECT_TRUE(log.contains("Cannot open 'default' (it is no regular file)"));
    }
}

TEST_F(CustomizationManagerTest, ModifiedStopsAtAMistypedPropertyAndSkipsInit) {
    manager.modified(nullptr);
    EXPECT_TRUE(log.contains("CustomizationManager::modified - us::ServiceProperties pointer is NULL."));
    // The manager takes RelativePath before UpdateInterval, whose text value stops it by an
    // exception. What was taken before stays, the interval keeps its 10800, and Init is not
    // reached, so the manager remains uninitialized.
    const zuz::ServiceProperties props = {{"RelativePath", std::string("sub/")},
                                          {"UpdateInterval", std::string("60")},
                                          {"Init", true}};
    manager.modified(&props);
    EXPECT_TRUE(log.contains("CustomizationManager::modified: Caught exception: "));
    EXPECT_EQ(manager.updateInterval(), 10800);
    EXPECT_EQ(manager.GetRelativePath(), "sub/");
    EXPECT_FALSE(manager.IsInitialized());
}

TEST_F(CustomizationManagerTest, ReceivedCustomizationTakesEffectOnlyWhenApplied) {
    start();
    const std::string hashBefore = manager.GetHash();
    const std::string document = R"({"flightplan":{"enabled":false},"dispatch":{"mode":"pilot"}})";
    manager.ProcessFeaturesData(&client, reply(document));
    // Reception alone stores the file and posts the notice. The values and the hash in use must
    // stay the old ones until the document is applied, as the next checks show.
    EXPECT_EQ(recorded.count("CustomizationReceived"), 1u);
    EXPECT_FALSE(manager.isRequestNeeded());
    EXPECT_TRUE(manager.QueryBool(zuz::featureKeyFlightplanEnabled()));
    EXPECT_EQ(manager.GetHash(), hashBefore);
    EXPECT_EQ(zuz::CustomizationCipher::decrypt(kivtest::readFile(filePath()), ""), document);

    // Postponing changes no value; it posts the received document as the content of the
    // notification.
    manager.PostponeReceivedCustomization();
    ASSERT_EQ(recorded.count("CustomizationPostponed"), 1u);
    EXPECT_EQ(recorded.posted().back().content, document);

    manager.ApplyReceivedCustomization();
    EXPECT_FALSE(manager.QueryBool(zuz::featureKeyFlightplanEnabled()));
    EXPECT_EQ(manager.QueryString(zuz::featureKeyDispatchMode()), "pilot");
    EXPECT_EQ(manager.GetHash(), zuz::customizationHash(document));
    const auto posted = recorded.posted();
    // Guards the access to the last but one entry below; ASSERT ends the test before the index
    // could wrap around.
    ASSERT_GE(posted.size(), 2u);
    // The two notices must come as a pair and in this order, so that listeners hear of the change
    // before it happens as well as after it.
    EXPECT_EQ(posted[posted.size() - 2].type, "CustomizationWillChange");
    EXPECT_EQ(posted.back().type, "CustomizationChanged");
}

TEST_F(CustomizationManagerTest, TheReceivedCustomizationIsInForceOnlyOnceApplied) {
    start();
    EXPECT_FALSE(manager.IsReceivedCustomizationInForce()) << "nothing received";
    const std::string document = R"({"dispatch":{"mode":"pilot"}})";
    manager.ProcessFeaturesData(&client, reply(document));
    EXPECT_FALSE(manager.IsReceivedCustomizationInForce()) << "received, not applied";

    manager.ApplyReceivedCustomization();
    EXPECT_TRUE(manager.IsReceivedCustomizationInForce());
    // Receiving the same document again does not ask for another apply, since what is received is
    // already what is in force.
    manager.ProcessFeaturesData(&client, reply(document));
    EXPECT_TRUE(manager.IsReceivedCustomizationInForce()) << "the same again";

    manager.ProcessFeaturesData(&client, reply(R"({"dispatch":{"mode":"dispatcher"}})"));
    EXPECT_FALSE(manager.IsReceivedCustomizationInForce()) << "a new one";
    // An empty reply also replaces the last received data, so afterwards there is no received
    // document that could be in force.
    manager.ProcessFeaturesData(&client, reply(""));
    EXPECT_FALSE(manager.IsReceivedCustomizationInForce()) << "an acknowledge is no customization";
}

TEST_F(CustomizationManagerTest, EmptyAndInvalidRepliesLeaveTheFileAlone) {
    start();
    // An empty payload means that nothing has changed. It settles the owed request like a document
    // does, but writes no file and posts CustomizationUnchanged.
    manager.ProcessFeaturesData(&client, reply(""));
    EXPECT_TRUE(log.contains("CustomizationManager::ProcessFeaturesData - empty data (acknowledge) received."));
    EXPECT_FALSE(manager.isRequestNeeded());
    EXPECT_FALSE(std::filesystem::exists(filePath()));
    ASSERT_EQ(recorded.posted().size(), 1u);
    EXPECT_EQ(recorded.posted().back().type, "CustomizationUnchanged");

    // The parser stops at the n, the third byte after the brace and the blank. The refused text
    // still becomes the last received data, so lastReceivedData does not tell whether a reply was
    // accepted.
    manager.ProcessFeaturesData(&client, reply("{ not json"));
    EXPECT_TRUE(
        log.contains("GuiManagerBase::OnFeaturesReceived(...): Could not read given customization: "
                     "Missing a name for object member. (line 1, column 3)\n{ not json"));
    EXPECT_FALSE(std::filesystem::exists(filePath()));
    ASSERT_EQ(recorded.posted().size(), 2u) << "a document that cannot be read changes nothing, as an empty one";
    EXPECT_EQ(recorded.posted().back().type, "CustomizationUnchanged");
    EXPECT_EQ(manager.lastReceivedData(), "{ not json");
    EXPECT_TRUE(manager.QueryBool(zuz::featureKeyFlightplanEnabled())) << "the customization in use stays";
}

TEST_F(CustomizationManagerTest, AReplyThatCannotBeReadLogsWhereAndWhyTheParserStopped) {
    start();
    // The columns count from 1 within the line. In the first text the 2 is the sixth byte of the
    // second line; the second text has 15 bytes and ends too early, so the error lies at column
    // 16, just past its end.
    const struct {
        std::string text;
        std::string reason;
        // The text as the log line shows it: on one line.
        std::string shown;
    } cases[] = {
        {"{\"a\":1,\n \"b\" 2}", "Missing a colon after a name of object member. (line 2, column 6)",
         "{\"a\":1,\\n \"b\" 2}"},
        {"{\"a\":{\"b\":true}", "Missing a comma or '}' after an object member. (line 1, column 16)",
         "{\"a\":{\"b\":true}"},
        {"{\"a\":1} x", "The document root must not be followed by other values. (line 1, column 9)",
         "{\"a\":1} x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        manager.ProcessFeaturesData(&client, reply(c.text));
        EXPECT_TRUE(log.contains("Could not read given customization: " + c.reason + "\n" + c.shown));
    }
    EXPECT_FALSE(std::filesystem::exists(filePath()));
}

TEST_F(CustomizationManagerTest, AReplyNestedTooDeepIsRefusedAndTheCustomizationInUseStays) {
    start();
    for (const DeepText& deep : deepTexts()) {
        SCOPED_TRACE(deep.name);
        log.clear();
        // Taken before each reply, so that the check below proves exactly one notification for
        // each refusal.
        const std::size_t postedBefore = recorded.posted().size();
        manager.ProcessFeaturesData(&client, reply(deep.text));
        EXPECT_TRUE(log.contains(std::string("Could not read given customization: ") + kTooDeep + " " + deep.stop));
        EXPECT_FALSE(std::filesystem::exists(filePath())) << "a refused reply is never stored";
        const auto posted = recorded.posted();
        ASSERT_EQ(posted.size(), postedBefore + 1);
        EXPECT_EQ(posted.back().type, "CustomizationUnchanged");
    }
    // Each reply was refused and no file exists, so applying now has nothing to read and must
    // leave the defaults standing.
    manager.ApplyReceivedCustomization();
    EXPECT_TRUE(manager.QueryBool(zuz::featureKeyFlightplanEnabled()));
    EXPECT_EQ(manager.QueryString(zuz::featureKeyMode()), "at");
}

TEST_F(CustomizationManagerTest, AStoredFileNestedTooDeepIsDamagedWhenAppliedAndAtEveryStart) {
    // Such a file was stored before replies were checked for depth, or was damaged on the disk.
    for (const DeepText& deep : deepTexts()) {
        SCOPED_TRACE(deep.name);
        // Planted directly in the file, since a reply as deep as this would be refused before it
        // is stored. Reading the file has to apply the depth bound on its own.
        kivtest::writeFile(filePath(), zuz::CustomizationCipher::encrypt(deep.text, ""));
        // The second run shows that the first start and its apply neither repair the damaged file
        // nor make the next start worse.
        for (int run = 0; run < 2; ++run) {
            log.clear();
            CustomizationManager restarted;
            restarted.setNotificationManager(&notifications);
            restarted.setEfbClient(&client);
            restarted.activate(zuz::customizationStartProperties({}));
            ASSERT_TRUE(restarted.IsInitialized());
            EXPECT_TRUE(log.contains("Customization from file NOT loaded."));
            // 16 is RapidJSON's code for a parse that its handler ended, which is how the depth
            // bound makes itself known here.
            EXPECT_TRUE(log.contains(std::string("CustomizationManager::ReadCustomization(...): Parse error: 16 (") +
                                     kTooDeep + " " + deep.stop + ")"));
            EXPECT_TRUE(restarted.QueryBool(zuz::featureKeyFlightplanEnabled())) << "the defaults hold";
            EXPECT_EQ(restarted.GetHash(), zuz::customizationHash(restarted.minimalDefaultData()));

            const std::size_t changedBefore = recorded.count("CustomizationChanged");
            // Applying with an unreadable file still posts CustomizationChanged, so listeners must
            // not conclude that a value really changed.
            restarted.ApplyReceivedCustomization();
            EXPECT_EQ(recorded.count("CustomizationChanged"), changedBefore + 1);
            EXPECT_TRUE(restarted.QueryBool(zuz::featureKeyFlightplanEnabled()));
            restarted.deactivate();
        }
    }
}

TEST_F(CustomizationManagerTest, ACustomizationAtTheDepthBoundIsStoredAndApplied) {
    start();
    // The outer object is one level and the nested ones are 127, which makes exactly 128. The key
    // of the innermost value is "x" with 127 times ".a", 255 bytes, and so just fits the length
    // bound too.
    const std::string deepest = "{\"flightplan\":{\"enabled\":false},\"x\":" + nestedJsonObjects(127) + "}";
    manager.ProcessFeaturesData(&client, reply(deepest));
    ASSERT_EQ(recorded.count("CustomizationReceived"), 1u);
    manager.ApplyReceivedCustomization();
    EXPECT_FALSE(manager.QueryBool(zuz::featureKeyFlightplanEnabled()));
    EXPECT_EQ(manager.QueryString("x" + repeatedText(".a", 127)), "1");
}

TEST_F(CustomizationManagerTest, OverlongKeysOrTooManyValuesAreRefusedInAReplyAndInAStoredFile) {
    // The names start with k, so that "k1" can be queried below to see whether anything was
    // merged.
    const auto members = [](std::size_t count) {
        std::string text = "{";
        for (std::size_t i = 0; i < count; ++i) {
            text += (i == 0 ? "\"k" : ",\"k") + std::to_string(i) + "\":1";
        }
        return text + "}";
    };
    const struct {
        const char* name;
        std::string text;
        std::string reason;
    } cases[] = {
        // 190 KB that made a million-byte key for each of its values.
        {"a long name above many values", "{\"" + std::string(100000, 'n') + "\":" + members(10000) + "}",
         "The customization holds a key longer than 256 bytes."},
        {"5,000 values", members(5000), "The customization holds more than 4096 values."},
    };
    start();
    const std::string hash = manager.GetHash();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        manager.ProcessFeaturesData(&client, reply(c.text));
        EXPECT_TRUE(log.contains("Could not read given customization: " + c.reason + "\n"));
        EXPECT_FALSE(std::filesystem::exists(filePath()));
        EXPECT_EQ(recorded.posted().back().type, "CustomizationUnchanged");

        // The refused reply left no file, so the same text is planted to test the check made while
        // reading. It is valid JSON, hence the log says "Not a customization" and not "Parse
        // error".
        kivtest::writeFile(filePath(), zuz::CustomizationCipher::encrypt(c.text, ""));
        log.clear();
        manager.ApplyReceivedCustomization();
        EXPECT_TRUE(log.contains("CustomizationManager::ReadCustomization(...): Not a customization: " + c.reason));
        EXPECT_EQ(manager.GetHash(), hash);
        // A missing key reads as 0, while a merged member of the second text would read as 1.
        EXPECT_EQ(manager.QueryInt("k1"), 0) << "nothing of it is merged";

        log.clear();
        CustomizationManager restarted;
        restarted.activate(zuz::customizationStartProperties({}));
        EXPECT_TRUE(log.contains("Customization from file NOT loaded."));
        EXPECT_TRUE(restarted.QueryBool(zuz::featureKeyFlightplanEnabled()));
        // Removed so that the next round can again check that its refused reply stores nothing.
        std::filesystem::remove(filePath());
    }
}

TEST_F(CustomizationManagerTest, AReplyTooLargeForTheStoredFileIsRefusedAndTheGoodFileStays) {
    constexpr std::size_t kLimit = 4 * 1024 * 1024;
    const struct {
        const char* name;
        bool encrypted;
        // The largest reply whose file the reader still takes.
        std::size_t largestReply;
    } cases[] = {
        {"encrypted: the text, its zero byte and one byte of padding", true, kLimit - 2},
        {"plain: the text and the line end added", false, kLimit - 1},
    };
    const std::string good = R"({"flightplan":{"enabled":false}})";
    const auto large = [](std::size_t size) {
        const std::string document = R"({"flightplan":{"enabled":true}})";
        // Trailing blanks keep the JSON valid, so the size is all that changes. The size must be
        // at least that of the document, or the subtraction would wrap. The document turns the
        // flight plan on while the good one turns it off, which shows which of the two is in use.
        return document + std::string(size - document.size(), ' ');
    };
    const auto restart = [this](bool encrypted) {
        auto restarted = std::make_unique<CustomizationManager>();
        // Set before SetDefaultData, because that call also reads the stored file over the
        // defaults and must know whether to decrypt it.
        restarted->SetUseEncryption(encrypted);
        restarted->SetDefaultData(manager.minimalDefaultData(), manager.fullDefaultData(), "");
        return restarted;
    };
    start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(filePath());
        // Switches the same manager between encrypted and plain files with the empty key, which
        // the restarted manager uses as well.
        manager.Init("", c.encrypted, "");
        manager.ProcessFeaturesData(&client, reply(good));
        manager.ApplyReceivedCustomization();
        ASSERT_FALSE(manager.QueryBool(zuz::featureKeyFlightplanEnabled()));
        const std::string stored = kivtest::readFile(filePath());

        log.clear();
        EXPECT_FALSE(manager.IsValidCustomization(large(c.largestReply + 1)));
        manager.ProcessFeaturesData(&client, reply(large(c.largestReply + 1)));
        EXPECT_EQ(recorded.posted().back().type, "CustomizationUnchanged");
        // Both cases give the same number: encrypted 4194303 + 2 and plain 4194304 + 1 are each
        // 4194305, one byte above the limit.
        EXPECT_TRUE(log.contains("Could not read given customization: The customization would take " +
                                 std::to_string(kLimit + 1) + " bytes in the stored file, more than the " +
                                 std::to_string(kLimit) + " bytes it may hold."));
        // Compared with == inside EXPECT_TRUE, so a failure does not print megabytes of file
        // content.
        EXPECT_TRUE(kivtest::readFile(filePath()) == stored) << "the good file is not replaced";
        manager.ApplyReceivedCustomization();
        EXPECT_FALSE(manager.QueryBool(zuz::featureKeyFlightplanEnabled())) << "the good settings stay in use";
        EXPECT_FALSE(restart(c.encrypted)->QueryBool(zuz::featureKeyFlightplanEnabled())) << "and at the next start";

        EXPECT_TRUE(manager.IsValidCustomization(large(c.largestReply)));
        manager.ProcessFeaturesData(&client, reply(large(c.largestReply)));
        EXPECT_EQ(recorded.posted().back().type, "CustomizationReceived");
        // The largest reply allowed fills the file to the last byte, so the check on writing and
        // the limit on reading agree.
        EXPECT_EQ(std::filesystem::file_size(filePath()), kLimit);
        manager.ApplyReceivedCustomization();
        EXPECT_TRUE(manager.QueryBool(zuz::featureKeyFlightplanEnabled()));
        EXPECT_EQ(manager.GetHash(), zuz::customizationHash(large(c.largestReply)));
        EXPECT_EQ(restart(c.encrypted)->GetHash(), zuz::customizationHash(large(c.largestReply)));
    }
}

TEST_F(CustomizationManagerTest, ALargeReplyIsLoggedCutWithItsSize) {
    // 3,000,000 bytes stay below the limit of the stored file, so the first reply is accepted and
    // its log line is the one of a valid document.
    const std::string big(3000000, 'n');
    const struct {
        const char* name;
        std::string payload;
        std::string address;
        std::string shown;
    } cases[] = {
        {"a valid reply", R"({"note":")" + big + "\"}", "", "CustomizationManager::ProcessFeaturesData ({\"note\":\"nnn"},
        {"a reply that does not parse", "{" + big, "",
         "Could not read given customization: Missing a name for object member. (line 1, column 2)\n{nnn"},
        {"an administrator's address", "", big + "@example.org", "Received email nnn"},
    };
    start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        auto* meta = new zuz::com::Message::AbstractMetaData();
        if (!c.address.empty()) {
            meta->mHeaders["AdminEmailAddress"] = c.address;
        }
        manager.ProcessFeaturesData(&client, zuz::com::Message(16, c.payload, meta, true));
        EXPECT_TRUE(log.contains(c.shown));
        // Each case fills either the payload or the address, so the sum is the size of the text
        // that was logged; for the first it is 9 + 3000000 + 2 = 3000011.
        const std::size_t size = c.payload.size() + c.address.size();
        EXPECT_TRUE(log.contains("... (" + std::to_string(size) + " bytes)"));
        for (const auto& line : log.lines()) {
            // The bound holds for each captured line, whichever message wrote it. The failure text
            // is cut as well, to keep a broken run readable.
            EXPECT_LT(line.text.size(), 1200u) << line.text.substr(0, 200);
        }
    }
}

TEST_F(CustomizationManagerTest, AdminAddressFromAReplyHeaderNeverReplacesAKnownOne) {
    start();
    auto* meta = new zuz::com::Message::AbstractMetaData();
    meta->mHeaders["AdminEmailAddress"] = "ops@example.org";
    // The payload is empty, so the header must be read even when the reply brings no document. The
    // address is then found by an ordinary query.
    manager.ProcessFeaturesData(&client, zuz::com::Message(16, std::string(), meta, true));
    EXPECT_EQ(manager.QueryString("AdminEmailAddress"), "ops@example.org");

    auto* second = new zuz::com::Message::AbstractMetaData();
    second->mHeaders["AdminEmailAddress"] = "other@example.org";
    // The first address known wins; a later reply with another one is not an update.
    manager.ProcessFeaturesData(&client, zuz::com::Message(16, std::string(), second, true));
    EXPECT_EQ(manager.QueryString("AdminEmailAddress"), "ops@example.org");
}

TEST_F(CustomizationManagerTest, ResetDeletesTheFileRestoresDefaultsAndOwesARequest) {
    start();
    // "extra" is no key of the defaults, so it can show below what a reset leaves behind.
    manager.ProcessFeaturesData(&client, reply(R"({"flightplan":{"enabled":false},"extra":"x"})"));
    manager.ApplyReceivedCustomization();
    ASSERT_FALSE(manager.QueryBool(zuz::featureKeyFlightplanEnabled()));

    manager.ResetCustomization();
    EXPECT_FALSE(std::filesystem::exists(filePath()));
    EXPECT_TRUE(manager.QueryBool(zuz::featureKeyFlightplanEnabled()));
    // Keys the defaults do not hold stay as they were.
    EXPECT_EQ(manager.QueryString("extra"), "x");
    EXPECT_TRUE(manager.isRequestNeeded());
    // The last received document is forgotten too, so it can no longer pass for one that waits to
    // be applied.
    EXPECT_EQ(manager.lastReceivedData(), "");

    log.clear();
    // The file is already gone, and a reset without a file must not be logged as a failed
    // deletion.
    manager.ResetCustomization();
    EXPECT_FALSE(log.contains("Unable to delete customization file"));
    // One notice comes from the apply and one from each of the two resets, including the second,
    // which found no file.
    EXPECT_EQ(recorded.count("CustomizationChanged"), 3u);
}

TEST_F(CustomizationManagerTest, ListenerFailureIsLoggedAndRethrown) {
    // The listener throws a logic_error, yet a runtime_error is caught below: the manager throws a
    // new exception with the same text, so callers cannot catch the listener's own type.
    const int handle = notifications.registerListener(
        "CustomizationChanged", [](const std::string&, const std::string&) { throw std::logic_error("listener broke"); });
    try {
        manager.NotifyChange();
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "listener broke");
    }
    EXPECT_TRUE(log.contains("CustomizationManager::NotifyChange: Caught exception: listener broke. Re-throwing."));
    // The handle names this one listener; without removing it, any later change notice in the test
    // would throw again.
    notifications.unregister("CustomizationChanged", handle);
}

TEST_F(CustomizationManagerTest, ExtractValueAndDump) {
    // The value is searched in the text itself, with blanks allowed around the colon. Strings and
    // booleans are found, while a number gives an empty text.
    EXPECT_EQ(manager.ExtractValue(R"({ "mode" : "ba", "x": 1 })", "mode"), "ba");
    EXPECT_EQ(manager.ExtractValue(R"({"enabled": true})", "enabled"), "true");
    EXPECT_EQ(manager.ExtractValue(R"({"mode": 12})", "mode"), "");
    // A key with an unclosed parenthesis must give an empty text and not an exception.
    EXPECT_EQ(manager.ExtractValue(R"({"mode": "at"})", "mo(de"), "");

    // b is given first but dumped after a, because the table is sorted by key.
    manager.SetDefaultData(R"({"b":"2","a":"1"})", "", "");
    std::ostringstream out;
    manager.dumpData(out);
    EXPECT_EQ(out.str(), "CustomizationManager::data:\na = 1\nb = 2\n");
}

TEST_F(CustomizationManagerTest, ShippedPropertyFileStartsInCrewModeAndUserCopyMayCarryTheKey) {
    const std::string shipped = kivtest::sourceDir() + "/configurations/zuz__CustomizationManager.json";
    std::filesystem::create_directories(folders.folder(0) + "configurations");
    // The shipped file is copied to where the program looks for it, so the test fails if that file
    // stops being readable or changes its value types.
    std::filesystem::copy_file(shipped, folders.folder(0) + "configurations/zuz__CustomizationManager.json");
    zuz::ServiceProperties props = zuz::loadCustomizationProperties();
    EXPECT_EQ(zuz::any_cast<int>(props.at("UpdateInterval")), 10800);
    EXPECT_EQ(props.count("EncryptionKey"), 0u);
    EXPECT_TRUE(zuz::any_cast<bool>(props.at("Init")));

    // The user's copy lies directly in its folder, not in a subfolder, and its values take
    // precedence over the shipped ones.
    kivtest::writeFile(folders.folder(1) + "zuz__CustomizationManager.json",
                       R"({"DefaultCustomization": "DV", "EncryptionKey": "user key"})");
    props = zuz::loadCustomizationProperties();
    EXPECT_EQ(zuz::any_cast<std::string>(props.at("EncryptionKey")), "user key");
    manager.activate(props);
    EXPECT_EQ(manager.QueryString(zuz::featureKeyDispatchMode()), "dispatcher");
    manager.ProcessFeaturesData(&client, reply(R"({"a":"b"})"));
    // Decrypting with the user's key proves that the key reached the writing of the file and was
    // not merely loaded.
    EXPECT_EQ(zuz::CustomizationCipher::decrypt(kivtest::readFile(filePath()), "user key"), R"({"a":"b"})");
    // The key never reaches the log.
    EXPECT_FALSE(log.contains("user key"));
}

}  // namespace
