/*
 * Drives PreflightBriefingManager from received package to stored file, lookup, deletion and
 * repeated request. Packages are handed straight to the manager on the test thread, so their
 * effects can be checked as soon as the call returns; requests leave on the manager's own thread
 * and have to be waited for. The recorded notifications show what the user would be told: a
 * briefing, a cleared or pruned folder, or a folder that cannot be written. Most failure tests
 * compare the folder before and after, since a refused package must change nothing.
 */
#include "PeltoCore/PeltoSer/include/BaseException.h"
#include "PeltoCore/PeltoSer/include/JsonProps.h"
#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"
#include "framework/notifications/NotificationManager.h"
#include "framework/platform/PlatformHelpers.h"
#include "messaging/message/Message.h"
#include "services/briefing/PreflightBriefingManager.h"
#include "tests/services/support/FakeEfbClient.h"
#include "tests/support/CapturingLogWriter.h"
#include "tests/support/Eventually.h"
#include "tests/support/FakeCustomizationManager.h"
#include "tests/support/FakeTime.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/ScopedWorkingFolder.h"
#include "tests/support/TempDir.h"
#include "tests/support/TempPlatformFolders.h"
#include "tests/support/ZipBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

using preflight::PreflightBriefingManager;
using zuz::com::UniqueFlight;

// Types of the three notifications the manager posts. The content carries the detail: a path,
// EMPTY or INVALID for the first, "delete all" or "delete old" for the second, UNWRITABLE or
// WRITABLE for the third.
constexpr const char* kReceived = "PreflightBriefing received";
constexpr const char* kFiles = "PreflightBriefing files";
constexpr const char* kFolder = preflight::kBriefingFolderNotification;

// Gives each test its own folders, log, notification manager and client. Members are destroyed in
// reverse order, so the manager goes before the client and the notifications its request thread
// uses; keep it declared after them.
class PreflightBriefingManagerTest : public ::testing::Test {
protected:
    // The manager is only wired here, not activated: tests choose their own settings, and some
    // need the state before activation.
    void SetUp() override {
        manager.setNotificationManager(&notifications);
        manager.setEfbClient(&client);
    }

    // May be called again within a test to change the settings of the same manager; several tests
    // do so in a loop.
    void activate(bool saveHistory, int days = 5, const std::string& path = "briefings/") {
        const zuz::ServiceProperties props = {
            {"SaveHistory", saveHistory}, {"DeleteFilesAfterDays", days}, {"Path", path}};
        manager.activate(&props);
    }

    std::string briefingFolder() const { return folders.folder(2) + "briefings/"; }

    /// The bytes of a zip archive holding the given entries.
    std::string package(const std::map<std::string, std::string>& entries) {
        // The map hands over its entries sorted by name and cannot hold a name twice. A test that
        // needs a duplicate has to alter the finished bytes with withDuplicateName().
        kivtest::ZipBuilder zip;
        for (const auto& [name, content] : entries) {
            zip.add(name, content);
        }
        // Archives are built in a folder of their own, so they never appear among the files that
        // the tests count.
        const fs::path file = scratch / ("package" + std::to_string(++mPackages) + ".zip");
        zip.write(file.string());
        return kivtest::readFile(file);
    }

    static zuz::com::Message message(const std::string& payload, std::map<std::string, std::string> headers = {}) {
        // Without headers the meta data stays null instead of being an empty object, so a plain
        // receive(payload) also covers a message that has none.
        zuz::com::Message::AbstractMetaData* meta = nullptr;
        if (!headers.empty()) {
            meta = new zuz::com::Message::AbstractMetaData();
            meta->mHeaders = std::move(headers);
        }
        return zuz::com::Message(20, payload, meta, true);
    }

    // Stands in for delivery by the client: the manager's receiving method runs to its end before
    // this returns, so callers check files and notifications without waiting.
    void receive(const std::string& payload, std::map<std::string, std::string> headers = {}) {
        manager.ProcessPreflightBriefing(&client, message(payload, std::move(headers)));
    }

    // Lists only the top level. Names are sorted because a directory iterator promises no order;
    // it also throws when the folder does not exist, so a plain call proves that the folder is
    // there.
    std::vector<std::string> storedNames() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(briefingFolder())) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    /// Every entry under the briefing folder with its content, to compare whole states.
    std::map<std::string, std::string> snapshot() const {
        std::map<std::string, std::string> entries;
        for (const auto& entry : fs::recursive_directory_iterator(briefingFolder())) {
            // Relative paths keep files of one name in different subfolders apart, and the marker
            // for folders makes an empty one count as a difference too.
            const std::string name = entry.path().lexically_relative(briefingFolder()).string();
            entries[name] = entry.is_directory() ? "<folder>" : kivtest::readFile(entry.path());
        }
        return entries;
    }

    std::vector<std::string> contents(const std::string& type) const {
        std::vector<std::string> out;
        for (const auto& posted : recorded.posted()) {
            if (posted.type == type) {
                out.push_back(posted.content);
            }
        }
        return out;
    }

    kivtest::TempPlatformFolders folders;
    kivtest::TempDir scratch;
    kivtest::CapturingLogWriter log;
    zuz::NotificationManager notifications;
    // Only the listed types are recorded, so counts of posted() are not disturbed by connection
    // notices that tests send through the same manager.
    kivtest::NotificationRecorder recorded{notifications, {kReceived, kFiles, kFolder}};
    kivtest::FakeEfbClient client;
    PreflightBriefingManager manager;
    int mPackages = 0;
};

TEST_F(PreflightBriefingManagerTest, ValidPackageIsStoredWithItsMetaFileAndFound) {
    activate(false);
    receive(package({{"FLT_EDDF_2026-12-10.pdf", "%PDF briefing"}}),
            {{"issueTime", "2026-12-10 06:00:00"}, {"preflightTime", "07:30:00"}});
    const std::string stored = briefingFolder() + "FLT_EDDF_2026-12-10.pdf";
    EXPECT_EQ(kivtest::readFile(stored), "%PDF briefing");
    EXPECT_EQ(contents(kReceived), std::vector<std::string>{stored});
    // The received bytes pass through a file in the cache folder and then the staging folder; both
    // must be gone once the briefing is stored.
    EXPECT_FALSE(fs::exists(folders.folder(3) + "receivedPbData.zip"));
    EXPECT_FALSE(fs::exists(folders.folder(2) + "briefings.staging"));

    // The departure time 0800 is not part of the file name; flight, date and airport alone lead to
    // the document.
    const auto found = manager.findLatestBriefing(UniqueFlight("FLT", "2026-12-10", "0800", "EDDF"));
    EXPECT_EQ(found.path, stored);
    EXPECT_EQ(found.issueTime, "2026-12-10 06:00:00");
    EXPECT_EQ(found.preflightTime, "07:30:00");
}

TEST_F(PreflightBriefingManagerTest, MissingHeadersGiveTheDefaultTimes) {
    activate(false);
    receive(package({{"FLT_EDDF_2026-12-10.pdf", "x"}}));
    zuz::ServiceProperties meta;
    // The record is read directly, because a lookup would not show whether the defaults were
    // written to it or filled in later.
    zuz::readPropertiesFromJsonFile(briefingFolder() + "FLT_EDDF_2026-12-10.pdf.meta", meta);
    EXPECT_EQ(zuz::any_cast<std::string>(meta.at("issueTime")), "1970-01-01 00:00:00");
    EXPECT_EQ(zuz::any_cast<std::string>(meta.at("preflightTime")), "00:00:00");
}

TEST_F(PreflightBriefingManagerTest, EmptyPayloadOnlyAnnouncesEmpty) {
    activate(false);
    // Written by hand without a record: an empty payload must neither remove this document nor add
    // anything to it.
    kivtest::writeFile(briefingFolder() + "FLT_EDDF_2026-12-09.pdf", "old");
    receive("");
    EXPECT_EQ(contents(kReceived), std::vector<std::string>{"EMPTY"});
    EXPECT_TRUE(contents(kFiles).empty());
    EXPECT_EQ(storedNames(), std::vector<std::string>{"FLT_EDDF_2026-12-09.pdf"});
}

TEST_F(PreflightBriefingManagerTest, BrokenOrHostilePackagesKeepTheStoredBriefing) {
    activate(false);
    receive(package({{"FLT_EDDF_2026-12-09.pdf", "previous"}}));
    ASSERT_EQ(storedNames().size(), 2u);
    const std::string whole = package({{"FLT_EDDF_2026-12-10.pdf", "new"}});
    // A zip archive keeps its directory at the end, so the first half has lost it and cannot be
    // opened.
    const std::string damaged = whole.substr(0, whole.size() / 2);
    // The first entry is a good document. It must not be stored either, because one path leading
    // out of the folder refuses the whole package.
    const std::string hostile = package({{"FLT_EDDF_2026-12-10.pdf", "new"}, {"../escaped.pdf", "evil"}});
    for (const std::string* payload : {&damaged, &hostile}) {
        log.clear();
        receive(*payload);
        EXPECT_EQ(contents(kReceived).back(), "INVALID");
        EXPECT_TRUE(log.contains(" in unzipPreflightBriefing.")) << log.all();
        EXPECT_EQ(storedNames(), (std::vector<std::string>{"FLT_EDDF_2026-12-09.pdf", "FLT_EDDF_2026-12-09.pdf.meta"}));
    }
    EXPECT_FALSE(fs::exists(folders.folder(2) + "escaped.pdf"));
    EXPECT_FALSE(fs::exists(folders.folder(2) + "briefings.staging"));
    // Only the first package cleared the folder.
    EXPECT_EQ(contents(kFiles), std::vector<std::string>{"delete all"});
}

/// A package whose two entries carry one name: built with two names of equal length,
/// then the second renamed in the archive's bytes (no zip writer makes such a file).
std::string withDuplicateName(const std::string& payload, const std::string& stand_in, const std::string& name) {
    std::string bytes = payload;
    // A name stands both in the entry's local header and in the archive's directory, so every
    // occurrence is replaced. Equal length keeps all offsets valid, and the new name must not
    // contain the old one, or the search, which resumes at the same position, would never end.
    for (std::size_t at = bytes.find(stand_in); at != std::string::npos; at = bytes.find(stand_in, at)) {
        bytes.replace(at, stand_in.size(), name);
    }
    return bytes;
}

TEST_F(PreflightBriefingManagerTest, AFailedPackageLeavesTheStoredBriefingExactlyAsItWas) {
    // Starts from the real time, because files written during the test get real time stamps: they
    // count as new, while a file dated 1970 counts as old.
    kivtest::FakeTime time(std::chrono::duration_cast<std::chrono::seconds>(
                               std::chrono::system_clock::now().time_since_epoch()).count());
    // Some cases fail only with history or are too slow to run twice, so each case names the
    // rounds it takes part in.
    enum class Modes { Both, WithoutHistory, WithHistory };
    struct Case {
        const char* what;
        std::map<std::string, std::string> entries;
        Modes modes = Modes::Both;
    };
    const std::string deep = [] {
        std::string name;
        for (int level = 0; level < 2000; ++level) {
            name += "d/";
        }
        return name + "FLT_EDDF_2026-12-10.pdf";
    }();
    std::map<std::string, std::string> tooMany;
    // The bound is inclusive: 0 to 100 makes 101 entries, one more than a briefing may hold.
    for (int i = 0; i <= 100; ++i) {
        tooMany["FLT_EDDF_2026-12-10_" + std::to_string(i) + ".pdf"] = "x";
    }
    const Case cases[] = {
        {"more entries than a briefing holds", tooMany},
        // The meta file is the receiver's to write.
        {"a document's meta file", {{"FLT_EDDF_2026-12-10.pdf", "new"}, {"FLT_EDDF_2026-12-10.pdf.meta", "{}"}}},
        {"an entry name twice", {{"FLT_EDDF_2026-12-10.pdf", "first"}, {"FLT_EDDF_2026-12-10.pdX", "second"}}},
        // Two thousand folders take a while to make: once is enough.
        {"a 2,000-level-deep entry", {{"FLT_EDDF_2026-12-10.pdf", "new"}, {deep, "deep"}}, Modes::WithoutHistory},
        // The second meta file's name is taken by a folder: the write fails after the
        // documents and the first meta file are in place.
        {"a meta file that cannot be written",
         {{"FLT_EDDF_2026-12-10.pdf", "a"}, {"FLT_EDDF_2026-12-11.pdf", "b"}, {"FLT_EDDF_2026-12-11.pdf.meta/x", "c"}}},
        // A stored file stands where the document's folder must go.
        {"a document under a stored file's name", {{"notes/FLT_EDDF_2026-12-10.pdf", "new"}}, Modes::WithHistory},
    };
    for (const bool history : {false, true}) {
        for (const Case& c : cases) {
            // Skips a case limited to the other mode. For WithHistory in the round without it,
            // true differs from false and the case is left out; in the round with history both are
            // true and it runs.
            if (c.modes != Modes::Both && (c.modes == Modes::WithHistory) != history) {
                continue;
            }
            SCOPED_TRACE(std::string(c.what) + (history ? " with history" : " without history"));
            activate(history, 5);
            // Clears what the case before left. This posts a notification of its own, so the count
            // of announcements is taken only further down.
            manager.deleteAllBriefings();
            receive(package({{"FLT_EDDF_2026-12-09.pdf", "previous"}}), {{"issueTime", "2026-12-09 06:00:00"}});
            // Written after the first package, since without history that package would have
            // replaced the folder and removed it. The last case needs this file to stand in its
            // way.
            kivtest::writeFile(briefingFolder() + "notes", "kept");
            // Old enough to be pruned by a package that is stored.
            const std::string old = briefingFolder() + "OLD_EDDF_2026-12-01.pdf";
            kivtest::writeFile(old, "old");
            fs::last_write_time(old, std::chrono::file_clock::from_sys(std::chrono::sys_seconds(std::chrono::seconds(1000))));
            const auto before = snapshot();
            const std::size_t announced = recorded.posted().size();

            std::string payload = package(c.entries);
            // The odd ending marks the one case whose two names must become equal; it has the same
            // length as the real one.
            if (c.entries.count("FLT_EDDF_2026-12-10.pdX") != 0) {
                payload = withDuplicateName(payload, "FLT_EDDF_2026-12-10.pdX", "FLT_EDDF_2026-12-10.pdf");
            }
            receive(payload);

            // Covers replacing and pruning alike: the previous briefing, the file notes and the
            // very old document must all still be there.
            EXPECT_EQ(snapshot(), before);
            const auto posted = recorded.posted();
            // One announcement, INVALID, and nothing else. A "delete all" or "delete old" here
            // would mean that the folder was touched before the package had proved good.
            EXPECT_EQ(posted.size(), announced + 1);
            EXPECT_EQ(posted.back().type, kReceived);
            EXPECT_EQ(posted.back().content, "INVALID");
            EXPECT_FALSE(fs::exists(folders.folder(2) + "briefings.staging"));
            EXPECT_FALSE(fs::exists(folders.folder(3) + "receivedPbData.zip"));
        }
    }
}

TEST_F(PreflightBriefingManagerTest, ALeftOverStagingFolderIsClearedBeforeTheNextPackage) {
    activate(false);
    // The state left when an earlier run ended in the middle of a package. If next were reused as
    // it is, the stale document would be swapped in with the new one.
    fs::create_directories(folders.folder(2) + "briefings.staging/next");
    kivtest::writeFile(folders.folder(2) + "briefings.staging/next/stale.pdf", "stale");
    receive(package({{"FLT_EDDF_2026-12-10.pdf", "new"}}));
    EXPECT_EQ(storedNames(), (std::vector<std::string>{"FLT_EDDF_2026-12-10.pdf", "FLT_EDDF_2026-12-10.pdf.meta"}));
    EXPECT_FALSE(fs::exists(folders.folder(2) + "briefings.staging"));
}

TEST_F(PreflightBriefingManagerTest, WithoutHistoryOnlyTheLatestPackageStays) {
    activate(false);
    receive(package({{"FLT_EDDF_2026-12-09.pdf", "first"}}));
    receive(package({{"FLT_EDDF_2026-12-10.pdf", "second"}}));
    EXPECT_EQ(storedNames(), (std::vector<std::string>{"FLT_EDDF_2026-12-10.pdf", "FLT_EDDF_2026-12-10.pdf.meta"}));
    // The folder is reported as cleared for the first package too, although nothing was stored
    // before it.
    EXPECT_EQ(contents(kFiles), (std::vector<std::string>{"delete all", "delete all"}));
    const auto posted = recorded.posted();
    ASSERT_EQ(posted.size(), 4u);
    // The clearing is announced before the briefing: the four posts are delete all, received,
    // delete all, received. A listener that drops its list on the first gets the new path
    // afterwards.
    EXPECT_EQ(posted[2].content, "delete all");
    EXPECT_EQ(posted[3].type, kReceived);
}

TEST_F(PreflightBriefingManagerTest, WithHistoryAClashingNameGetsACounterAndIsTheLatest) {
    activate(true);
    receive(package({{"FLT_EDDF_2026-12-10.pdf", "first"}}));
    receive(package({{"FLT_EDDF_2026-12-10.pdf", "second"}}));
    EXPECT_EQ(storedNames(), (std::vector<std::string>{"FLT_EDDF_2026-12-10(1).pdf", "FLT_EDDF_2026-12-10(1).pdf.meta",
                                                        "FLT_EDDF_2026-12-10.pdf", "FLT_EDDF_2026-12-10.pdf.meta"}));
    EXPECT_TRUE(contents(kFiles).empty());
    // A name without a counter counts as 0, so (1) is the later of the two. The empty departure
    // time shows again that the lookup does not use it.
    const auto found = manager.findLatestBriefing(UniqueFlight("FLT", "2026-12-10", "", "EDDF"));
    EXPECT_EQ(kivtest::readFile(found.path), "second");
}

TEST_F(PreflightBriefingManagerTest, PruningRemovesFilesOlderThanTheLimitByTheTimeSource) {
    // Begins at the real time, as the stored packages get their time stamps from the file system
    // and not from this clock.
    kivtest::FakeTime time(std::chrono::duration_cast<std::chrono::seconds>(
                               std::chrono::system_clock::now().time_since_epoch()).count());
    const auto setAge = [&](const std::string& name, int days) {
        const std::string path = briefingFolder() + name;
        kivtest::writeFile(path, name);
        // The age is set against the fake clock: 6 days is beyond the limit of 5, 4 days is within
        // it.
        const auto when = std::chrono::sys_seconds(std::chrono::seconds(time.now() - days * 86400LL));
        fs::last_write_time(path, std::chrono::file_clock::from_sys(when));
    };
    activate(true, 5);
    setAge("OLD_EDDF_2026-12-01.pdf", 6);
    setAge("NEW_EDDF_2026-12-07.pdf", 4);
    receive(package({{"FLT_EDDF_2026-12-10.pdf", "x"}}));
    EXPECT_EQ(contents(kFiles), std::vector<std::string>{"delete old"});
    EXPECT_FALSE(fs::exists(briefingFolder() + "OLD_EDDF_2026-12-01.pdf"));
    EXPECT_TRUE(fs::exists(briefingFolder() + "NEW_EDDF_2026-12-07.pdf"));

    // Two days on, the four-day-old file is six days old.
    time.advance(2 * 86400);
    // The file of 4 days is now 6 days old and goes; the package stored a moment ago counts as 2
    // days old and stays. Pruning runs when a package is stored, so without this one the old file
    // would remain.
    receive(package({{"FLT_EDDF_2026-12-11.pdf", "y"}}));
    EXPECT_FALSE(fs::exists(briefingFolder() + "NEW_EDDF_2026-12-07.pdf"));
    EXPECT_TRUE(fs::exists(briefingFolder() + "FLT_EDDF_2026-12-10.pdf"));
    EXPECT_EQ(contents(kFiles).size(), 2u);
}

TEST_F(PreflightBriefingManagerTest, ZeroDaysDisablesPruning) {
    // Fixed far after the file's stamp of 1000 seconds, so any ordinary limit would remove the
    // file and only the zero keeps it.
    kivtest::FakeTime time(1800000000);
    activate(true, 0);
    const std::string old = briefingFolder() + "OLD_EDDF_2026-12-01.pdf";
    kivtest::writeFile(old, "x");
    fs::last_write_time(old, std::chrono::file_clock::from_sys(std::chrono::sys_seconds(std::chrono::seconds(1000))));
    receive(package({{"FLT_EDDF_2026-12-10.pdf", "x"}}));
    EXPECT_TRUE(fs::exists(old));
    EXPECT_TRUE(contents(kFiles).empty());
}

TEST_F(PreflightBriefingManagerTest, SwitchedOffByCustomizationNothingIsStoredOrAnnounced) {
    kivtest::FakeCustomizationManager customization(std::map<std::string, std::string>{{"preflightbriefing.enabled", "0"}});
    manager.setCustomizationManager(&customization);
    activate(false);
    receive(package({{"FLT_EDDF_2026-12-10.pdf", "x"}}));
    EXPECT_TRUE(log.contains("Preflight briefing not allowed by customization"));
    EXPECT_TRUE(recorded.posted().empty());
    // The folder is empty but present: listing a missing one would throw. Activation made it
    // although the service is switched off.
    EXPECT_TRUE(storedNames().empty());

    // The setting is changed without a new activation, so the manager has to ask for it with each
    // package.
    customization.set("preflightbriefing.enabled", "1");
    receive(package({{"FLT_EDDF_2026-12-10.pdf", "x"}}));
    EXPECT_EQ(storedNames().size(), 2u);
    // The customization object is local and goes out of scope before the fixture's manager, which
    // must not keep its address.
    manager.unsetCustomizationManager();
}

TEST_F(PreflightBriefingManagerTest, SeveralDocumentsAreAnnouncedTogether) {
    activate(false);
    // The second name does not follow the naming rule. It is still stored, given a record and
    // announced, joined to the first path with a semicolon; only the log complains.
    receive(package({{"FLT_EDDF_2026-12-10.pdf", "a"}, {"notes.txt", "b"}}));
    EXPECT_EQ(contents(kReceived),
              std::vector<std::string>{briefingFolder() + "FLT_EDDF_2026-12-10.pdf;" + briefingFolder() + "notes.txt"});
    EXPECT_TRUE(log.contains("PreflightBriefingManager is not fully prepared for multiple files in message!"));
    EXPECT_TRUE(log.contains("PreflightBriefingManager: Bad file name format!"));
    EXPECT_TRUE(fs::exists(briefingFolder() + "notes.txt.meta"));
}

TEST_F(PreflightBriefingManagerTest, LatestBriefingByCounterAirportAndDate) {
    activate(true);
    // Two names are documents of the flight, with counters 0 and 2, so (2) wins. The higher
    // counters must all be passed over: 10 is no document, 5 has another airport, 9 another flight
    // whose name only ends alike, and 7 another date.
    for (const char* name : {"FLT_EDDF_2026-12-10.pdf", "FLT_EDDF_2026-12-10(2).pdf", "FLT_EDDF_2026-12-10(10).meta",
                             "FLT_EGLL_2026-12-10(5).pdf", "FLT_EDDF_2026-12-11(7).pdf", "XFLT_EDDF_2026-12-10(9).pdf"}) {
        kivtest::writeFile(briefingFolder() + name, name);
    }
    const auto found = manager.findLatestBriefing(UniqueFlight("FLT", "2026-12-10", "0800", "EDDF"));
    EXPECT_EQ(found.path, briefingFolder() + "FLT_EDDF_2026-12-10(2).pdf");
    // No record was written beside the file: the briefing is still found, with empty times and a
    // line in the log.
    EXPECT_EQ(found.issueTime, "");
    EXPECT_TRUE(log.contains("Meta file " + found.path + ".meta not found!"));
    const auto none = manager.findLatestBriefing(UniqueFlight("ABC", "2026-12-10", "0800", "EDDF"));
    EXPECT_EQ(none.path, "");
}

// A record cut short by a power loss, or damaged otherwise, costs only the times it held.
TEST_F(PreflightBriefingManagerTest, ADamagedMetaFileGivesTheBriefingWithoutTimes) {
    activate(false);
    const std::string document = briefingFolder() + "KV200_LOWW_2026-12-18.pdf";
    kivtest::writeFile(document, "%PDF");
    // Each content fails in another way: no JSON at all, JSON that breaks off, JSON of the wrong
    // shape, and an object with a null where a text belongs.
    const struct {
        const char* what;
        std::string content;
    } cases[] = {
        {"empty", ""},
        {"cut short", R"({"issueTime":"2026-12-13T07)"},
        {"an array", "[1]"},
        {"a text", R"("2026-12-13 07:00:00")"},
        {"a null member", R"({"issueTime":null,"preflightTime":"07:30:00"})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        kivtest::writeFile(document + ".meta", c.content);
        log.clear();
        preflight::PreflightBriefingFile found;
        ASSERT_NO_THROW(found = manager.findLatestBriefing(UniqueFlight("KV200", "2026-12-18", "0700", "LOWW")));
        EXPECT_EQ(found.path, document);
        EXPECT_EQ(found.issueTime, "");
        // Empty even in the last case, where the record holds a good preflight time: a record is
        // used whole or not at all.
        EXPECT_EQ(found.preflightTime, "");
        // Exactly one warning per lookup, in the briefing module and naming the record. The text
        // after the colon is left open, as it differs with the damage.
        std::size_t warnings = 0;
        for (const auto& line : log.lines()) {
            if (line.level == zuz::LOG_WARN && line.module == zuz::modules::PBLM) {
                ++warnings;
                EXPECT_EQ(line.text.rfind("Meta file " + document + ".meta cannot be read; the briefing is shown "
                                          "without its times: ", 0), 0u)
                    << line.text;
            }
        }
        EXPECT_EQ(warnings, 1u) << log.all();
    }
}

TEST(PreflightBriefingName, ParsesTheNamingRule) {
    struct Case {
        const char* name;
        bool ok;
        const char* id;
        const char* airport;
        const char* date;
        int counter;
    };
    // The rule is flight, airport and date between underscores, an optional counter in brackets
    // and an ending. The date is not checked as a date, so D passes, but it may not be empty; a
    // missing part makes the name fail.
    const Case cases[] = {
        {"FLT_EDDF_2026-12-10.pdf", true, "FLT", "EDDF", "2026-12-10", 0},
        {"FLT_EDDF_2026-12-10(12).pdf", true, "FLT", "EDDF", "2026-12-10", 12},
        {"FLT_EDDF_D.pdf", true, "FLT", "EDDF", "D", 0},
        {"FLT_EDDF_.pdf", false, "", "", "", 0},
        {"FLT_EDDF.pdf", false, "", "", "", 0},
        {"a_b", false, "", "", "", 0},
    };
    for (const Case& c : cases) {
        PreflightBriefingManager::BriefingName parsed;
        ASSERT_EQ(PreflightBriefingManager::parseBriefingName(c.name, parsed), c.ok) << c.name;
        // The parsed fields are compared only after success; after a failure their content is not
        // promised.
        if (c.ok) {
            EXPECT_EQ(parsed.flightId, c.id);
            EXPECT_EQ(parsed.airport, c.airport);
            EXPECT_EQ(parsed.date, c.date);
            EXPECT_EQ(parsed.counter, c.counter);
        }
    }
}

TEST_F(PreflightBriefingManagerTest, ApplicationFolderIsNeverClearedOrFilled) {
    const std::string own = folders.folder(2) + "default.cust";
    // The first three name the application folder itself, the fourth leads out of it, and the last
    // goes down and back up to it. None is a folder of the briefings' own, so deleting there could
    // take foreign files.
    for (const char* path : {"", "./", ".", "../elsewhere/", "sub/../"}) {
        kivtest::writeFile(own, "keep");
        activate(false, 5, path);
        EXPECT_FALSE(manager.isPathDedicated()) << path;
        manager.deleteAllBriefings();
        // The entry has the name of the file to protect, so storing the package would show at once
        // as changed content.
        receive(package({{"default.cust", "overwritten"}}));
        EXPECT_EQ(kivtest::readFile(own), "keep") << path;
        EXPECT_EQ(contents(kReceived).back(), "INVALID");
    }
    EXPECT_TRUE(contents(kFiles).empty());
    // The same folder as an absolute path, which has to be recognised as well.
    activate(false, 5, folders.folder(2));
    EXPECT_FALSE(manager.isPathDedicated());
}

TEST_F(PreflightBriefingManagerTest, DeleteAllEmptiesTheFolderAndAnnouncesIt) {
    activate(true);
    EXPECT_EQ(manager.getPath(), briefingFolder());
    kivtest::writeFile(briefingFolder() + "a.pdf", "a");
    // Deleting has to take subfolders too, while the briefing folder itself stays for the next
    // package.
    fs::create_directories(briefingFolder() + "sub");
    manager.deleteAllBriefings();
    EXPECT_TRUE(fs::is_directory(briefingFolder()));
    EXPECT_TRUE(storedNames().empty());
    EXPECT_EQ(contents(kFiles), std::vector<std::string>{"delete all"});
}

TEST_F(PreflightBriefingManagerTest, ActivationNeedsTheNotificationManager) {
    // A manager without the wiring of SetUp(). The missing notification manager stops the
    // activation with an exception, whereas missing properties, further down, are only logged.
    PreflightBriefingManager bare;
    EXPECT_THROW(bare.activate(nullptr), std::runtime_error);
    EXPECT_TRUE(log.contains("Exception: PreflightBriefingManager::activate - notificationManager is Invalid."));
    activate(true, 3);
    manager.activate(nullptr);
    EXPECT_TRUE(log.contains("PreflightBriefingManager::activate called with nullptr props!"));
    // The null properties change nothing: history and the 3 days of the activation before are
    // still in force.
    EXPECT_TRUE(manager.saveHistory());
    EXPECT_EQ(manager.deleteFilesAfterDays(), 3);
}

TEST_F(PreflightBriefingManagerTest, RequestsAreSentOnTheRequestThreadOnlyWhenTheClientIsReady) {
    const UniqueFlight flight("FLT", "2026-12-10", "0800", "EDDF");
    manager.requestPreflightBriefing(flight);
    ASSERT_TRUE(client.waitForFlights(1));
    EXPECT_EQ(client.flights().front(), flight);
    EXPECT_TRUE(log.contains("Requesting preflight briefing - (FLT,2026-12-10,0800,EDDF)"));

    // From here the client refuses, so the request thread asks whether it is ready and must not
    // send.
    client.ready = false;
    manager.requestPreflightBriefing(flight);
    // The first request asked once; the second has been seen once it asked too.
    ASSERT_TRUE(client.waitForReadyQuestions(2));
    // Ready again before the manager stops: a request still held for another try would now get
    // through and show as a second flight.
    client.ready = true;
    manager.deactivate();
    // Dropped, not retried.
    EXPECT_EQ(client.flights().size(), 1u);

    // A request after deactivation starts the thread again; the destructor joins it.
    manager.requestPreflightBriefing(UniqueFlight("SECOND", "", "", ""));
    ASSERT_TRUE(client.waitForFlights(2));
    EXPECT_EQ(client.flights().back().FlightID, "SECOND");
}

TEST_F(PreflightBriefingManagerTest, ARequestWithoutAReplyIsAskedAgainOnceTheConnectionIsBack) {
    // The age of a request is measured with this clock, which moves only when the test advances
    // it.
    kivtest::FakeTime time;
    activate(false);
    const UniqueFlight first("FIRST", "2026-12-10", "0800", "EDDF");
    const UniqueFlight second("SECOND", "2026-12-10", "0900", "EDDM");
    client.ready = false;
    manager.requestPreflightBriefing(first);
    ASSERT_TRUE(client.waitForReadyQuestions(1));
    EXPECT_TRUE(client.flights().empty());
    // Written on the request thread after its question to the client.
    EXPECT_TRUE(kivtest::eventually([&] { return log.contains("Preflight briefing request waits for the connection"); },
                                    std::chrono::seconds(10)));

    client.ready = true;
    // The request was never sent. The return of the connection has to send it without the user
    // asking again.
    notifications.notify("Connection", "LOST");
    notifications.notify("Connection", "ESTABLISHED");
    ASSERT_TRUE(client.waitForFlights(1)) << "sent once the connection is there";
    EXPECT_EQ(client.flights().back(), first);

    // Sent, and the connection lost before the reply: its reply went with it.
    manager.requestPreflightBriefing(second);
    ASSERT_TRUE(client.waitForFlights(2));
    notifications.notify("Connection", "ESTABLISHED");
    // Two flights were sent before and both are still awaited, so the reconnect adds two more, in
    // the order in which they were first requested: 2 and 2 make 4.
    ASSERT_TRUE(client.waitForFlights(4));
    EXPECT_EQ(client.flights()[2], first);
    EXPECT_EQ(client.flights()[3], second);
    EXPECT_TRUE(log.contains("Asking again for the preflight briefing - (SECOND,2026-12-10,0900,EDDM)"));

    // Answered: a later reconnect asks nothing.
    receive("");
    receive("");
    notifications.notify("Connection", "ESTABLISHED");
    // A probe: had the reconnect asked for anything again, extra flights would have gone out, and
    // the exact count of 6 at the end would fail.
    manager.requestPreflightBriefing(first);
    ASSERT_TRUE(client.waitForFlights(5));
    EXPECT_EQ(client.flights().back(), first) << "the answered requests were not asked again";

    // One that waited too long is not asked again.
    time.advance(PreflightBriefingManager::kAskAgainWithinSeconds + 1);
    notifications.notify("Connection", "ESTABLISHED");
    manager.requestPreflightBriefing(second);
    ASSERT_TRUE(client.waitForFlights(6));
    EXPECT_EQ(client.flights().size(), 6u);
    EXPECT_EQ(client.flights().back(), second);
    EXPECT_TRUE(log.contains("Not asking again for the old preflight briefing - (FIRST,2026-12-10,0800,EDDF)"));
}

TEST_F(PreflightBriefingManagerTest, AReplyAnswersEveryAskOfTheFlightItNamesAndNoOtherFlightsAsk) {
    activate(false);
    const UniqueFlight first("FIRST", "2026-12-10", "0800", "EDDF");
    const UniqueFlight second("SECOND", "2026-12-10", "0900", "EDDM");
    // The first flight's briefing asked twice: through an outage the client sends such asks as one request.
    manager.requestPreflightBriefing(first);
    manager.requestPreflightBriefing(first);
    manager.requestPreflightBriefing(second);
    ASSERT_TRUE(client.waitForFlights(3));

    // Lost before their replies: each flight is asked again once.
    notifications.notify("Connection", "ESTABLISHED");
    // Three asks were awaited but only two flights, so the reconnect sends 2 and not 3, and the
    // total goes from 3 to 5.
    ASSERT_TRUE(client.waitForFlights(5));
    EXPECT_EQ(client.flights()[3], first);
    EXPECT_EQ(client.flights()[4], second);

    manager.requestPreflightBriefing(first);
    ASSERT_TRUE(client.waitForFlights(6));
    // One reply, the first flight's, answers both its asks and leaves the second flight's awaited.
    receive(package({{"FIRST_EDDF_2026-12-10.pdf", "%PDF briefing"}}));
    notifications.notify("Connection", "ESTABLISHED");
    // Only the second flight is left, so the reconnect brings the total from 6 to 7. A seventh ask
    // for the first flight would mean its reply had settled just one of its asks.
    ASSERT_TRUE(client.waitForFlights(7));
    EXPECT_EQ(client.flights()[6], second);

    // Nothing else was awaited: the next ask is the next request.
    const UniqueFlight third("THIRD", "2026-12-10", "1000", "EDDL");
    manager.requestPreflightBriefing(third);
    // The eighth flight sent is the new request; anything asked in between would have taken that
    // position or raised the total.
    ASSERT_TRUE(client.waitForFlights(8));
    EXPECT_EQ(client.flights().back(), third);
    EXPECT_EQ(client.flights().size(), 8u);
}

// Run as root, which may write anywhere, so the folders are blocked by a file in their place: the
// same refusal an ordinary user meets in a folder of root's, one step further from a real start.
TEST_F(PreflightBriefingManagerTest, AFolderThatCannotBeMadeCostsOnlyTheBriefingsAndIsTold) {
    // The first two cases block the way to the briefing folder, the third the cache folder, which
    // a received package passes through first. The slash is cut off there because a file is to
    // take the folder's place.
    const std::string app = folders.folder(2);
    const std::string cache = folders.folder(3);
    const struct {
        const char* name;
        std::string path;
        std::string blocked;
    } cases[] = {
        {"a file in the briefing folder's place", "briefings/", app + "briefings"},
        {"a file in the place of a folder on its way", "client/briefings/", app + "client"},
        {"a file in the cache folder's place", "briefings/", cache.substr(0, cache.size() - 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The place may hold a real folder, made by the fixture or by the round before, and a file
        // can be written there only once that is gone.
        fs::remove_all(c.blocked);
        kivtest::writeFile(c.blocked, "in the way");
        // Counts are taken per round, as the recorder keeps the notifications of all rounds.
        const std::size_t received = contents(kReceived).size();
        const std::size_t told = contents(kFolder).size();
        log.clear();

        ASSERT_NO_THROW(activate(false, 5, c.path));
        // The fault names the file in the way, also where that is a parent: for client/briefings/
        // it is client.
        EXPECT_EQ(manager.folderFault().place, c.blocked);
        EXPECT_TRUE(manager.folderFault().fileInTheWay);
        EXPECT_EQ(contents(kFolder).size(), told + 1);
        EXPECT_EQ(contents(kFolder).back(), "UNWRITABLE");
        EXPECT_TRUE(log.contains("Preflight briefings are not stored: " + c.blocked + " cannot be written: "));

        // A briefing that comes meanwhile is not stored, and says so again, not as an error in the briefing; the
        // user's deletion throws nothing.
        ASSERT_NO_THROW(receive(package({{"FLT_EDDF_2026-12-10.pdf", "x"}})));
        // No INVALID is posted: the package was good, and the word would send the user to the
        // ground for another.
        EXPECT_EQ(contents(kReceived).size(), received);
        EXPECT_EQ(contents(kFolder).size(), told + 2);
        EXPECT_EQ(contents(kFolder).back(), "UNWRITABLE");
        EXPECT_EQ(manager.folderFault().place, c.blocked);
        ASSERT_NO_THROW(manager.deleteAllBriefings());

        // Once the place is free, the next briefing is stored and the fault is over.
        fs::remove(c.blocked);
        // In the third case the file stood in the cache folder's place, so removing it leaves no
        // folder; it is made again here. In the other cases this does nothing.
        fs::create_directories(cache);
        receive(package({{"FLT_EDDF_2026-12-10.pdf", "stored"}}));
        EXPECT_EQ(kivtest::readFile(contents(kReceived).back()), "stored");
        // The change back is announced too, so that a warning on display can be taken away.
        EXPECT_EQ(contents(kFolder).back(), "WRITABLE");
        EXPECT_FALSE(manager.folderFault().any());
        // Removes the folder that the second case has now been able to make, so nothing of it is
        // left for the next round.
        fs::remove_all(app + "client");
    }
}

// A full or failing disk is the crew's to know of, with the folder it concerns: not an error in the ground's
// briefing, and no request left waiting for an answer that came.
TEST_F(PreflightBriefingManagerTest, ABriefingTheDiskDoesNotTakeAnswersTheRequestAndIsToldAsTheFolders) {
    preflight::BriefingDisk writerFails = preflight::BriefingDisk::real();
    // Fails without an error number, so the fault can give only a general reason; the second disk
    // returns ENOSPC and gets the system's message.
    writerFails.writeRecord = [](const std::string& path, const zuz::ServiceProperties&) {
        zuz::raiseBaseException(__FILE__, __LINE__, "Cannot write: fname=\"" + path + "\" \n");
    };
    preflight::BriefingDisk diskFull = preflight::BriefingDisk::real();
    diskFull.extract = [](const std::string&, const std::string&, bool, const Zava::ArchiveLimits&) {
        Zava::ExtractionResult full;
        full.status = Zava::EXTRACT_ENTRY_WRITE_ERROR;
        full.writeError = ENOSPC;
        return full;
    };
    const struct {
        const char* what;
        preflight::BriefingDisk disk;
        std::string reason;
    } cases[] = {
        {"a record the writer cannot write", writerFails, "a write failed"},
        {"a package that fills the disk", diskFull, "No space left on device"},
    };
    const UniqueFlight flight("KV200", "2026-12-18", "0700", "LOWW");
    // Runs on over both rounds, because the client keeps every flight it was sent: each round adds
    // the request and the probe, 2 and then 4.
    std::size_t asked = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        activate(false);
        // Stored on the real disk, before the failing one is set, so there is a previous briefing
        // to lose.
        receive(package({{"KV200_LOWW_2026-12-17.pdf", "previous"}}), {{"issueTime", "2026-12-17 06:00:00"}});
        const auto before = snapshot();
        const std::size_t received = contents(kReceived).size();
        manager.requestPreflightBriefing(flight);
        ASSERT_TRUE(client.waitForFlights(++asked));

        manager.setDisk(c.disk);
        ASSERT_NO_THROW(receive(package({{"KV200_LOWW_2026-12-18.pdf", "new"}}), {{"issueTime", "2026-12-18 06:00:00"}}));

        EXPECT_EQ(contents(kReceived).size(), received) << "no word of an error in the briefing";
        EXPECT_EQ(contents(kFolder).back(), "UNWRITABLE");
        const preflight::BriefingFolderFault fault = manager.folderFault();
        EXPECT_EQ(fault.place, briefingFolder().substr(0, briefingFolder().size() - 1));
        EXPECT_EQ(fault.reason, c.reason);
        EXPECT_TRUE(fault.writesFailed);
        EXPECT_EQ(snapshot(), before);
        // The old briefing must stay usable, not just present: its record is found and still gives
        // its own time.
        EXPECT_EQ(manager.findLatestBriefing(UniqueFlight("KV200", "2026-12-17", "", "LOWW")).issueTime,
                  "2026-12-17 06:00:00");
        EXPECT_FALSE(fs::exists(folders.folder(2) + "briefings.staging"));

        // Answered: the connection's return asks nothing again.
        notifications.notify("Connection", "ESTABLISHED");
        // Requested only to show what the reconnect did. If the flight above were still awaited,
        // it would be sent again as well and the count would be one too high.
        const UniqueFlight other("OTHER", "2026-12-18", "0900", "EDDM");
        manager.requestPreflightBriefing(other);
        ASSERT_TRUE(client.waitForFlights(++asked));
        EXPECT_EQ(client.flights().back(), other);
        EXPECT_EQ(client.flights().size(), asked);
        // Answers the probe, so the next round begins with no request waiting.
        receive("");

        // With room again the next briefing is stored and the fault is over.
        manager.setDisk(preflight::BriefingDisk::real());
        receive(package({{"KV200_LOWW_2026-12-18.pdf", "new"}}));
        EXPECT_EQ(kivtest::readFile(contents(kReceived).back()), "new");
        // Storing on the working disk is what ends the fault; setting the disk alone announces
        // nothing that the test relies on.
        EXPECT_EQ(contents(kFolder).back(), "WRITABLE");
        EXPECT_FALSE(manager.folderFault().any());
    }
}

// A disk with little room, as a limit on the size of this process's files: the received package is written to the
// cache folder first, then unpacked beside the briefing folder. Either way the crew is told where, not that the
// ground's briefing was bad.
TEST_F(PreflightBriefingManagerTest, ADiskWithoutRoomIsToldWithTheFolderThatHadNone) {
    // Bytes that do not compress: the package is as large as its document.
    std::string noise(64 * 1024, '\0');
    std::uint32_t state = 1;
    for (char& byte : noise) {
        // A linear congruential generator: the unsigned product wraps at 32 bits, which is well
        // defined. The top byte is taken because the low bits of such a generator repeat after a
        // short cycle and would compress.
        state = state * 1664525u + 1013904223u;
        byte = static_cast<char>(state >> 24);
    }
    // Both places are compared without the trailing slash, which is how a fault names a folder.
    const std::string cache = folders.folder(3).substr(0, folders.folder(3).size() - 1);
    const std::string briefings = briefingFolder().substr(0, briefingFolder().size() - 1);
    const struct {
        const char* what;
        std::string document;
        std::string place;
    } cases[] = {
        {"a package larger than the room", noise, cache},
        {"a document that unpacks to more than the room", std::string(64 * 1024, 'x'), briefings},
    };
    activate(false);
    receive(package({{"KV200_LOWW_2026-12-17.pdf", "previous"}}));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto before = snapshot();
        const std::size_t received = contents(kReceived).size();
        const std::size_t told = contents(kFolder).size();
        // Built before the limit is set, since building writes an archive file too and would run
        // into the limit itself.
        const std::string payload = package({{"KV200_LOWW_2026-12-18.pdf", c.document}});
        log.clear();
        {
            // 16 KiB against documents of 64 KiB. The noise makes an archive above the limit, so
            // the cache folder is where writing ends; the run of x shrinks far below it, passes
            // the cache and fails only when unpacked. The limit ends with the block, before the
            // checks.
            const kivtest::FileSizeLimit limit(16 * 1024);
            ASSERT_TRUE(limit.isSet());
            ASSERT_NO_THROW(receive(payload));
        }
        EXPECT_EQ(contents(kReceived).size(), received) << "no word of an error in the briefing";
        ASSERT_EQ(contents(kFolder).size(), told + 1);
        EXPECT_EQ(contents(kFolder).back(), "UNWRITABLE");
        const preflight::BriefingFolderFault fault = manager.folderFault();
        EXPECT_EQ(fault.place, c.place);
        EXPECT_EQ(fault.reason, "File too large");
        EXPECT_TRUE(fault.writesFailed);
        EXPECT_EQ(snapshot(), before);
        // What was written up to the limit must be removed, or it would take room on a disk that
        // has none.
        EXPECT_FALSE(fs::exists(folders.folder(3) + "receivedPbData.zip"));
        EXPECT_FALSE(fs::exists(briefings + ".staging"));
    }
    // The log is cleared in each round, so this line stems from the last case, the one that fails
    // in unpacking.
    EXPECT_TRUE(log.contains("Error 103 in unzipPreflightBriefing.")) << log.all();
}

// An application-data folder given as a relative path lies in the current folder. Run as root, which may write
// anywhere, the current folder is removed so that nothing can be made in it.
TEST_F(PreflightBriefingManagerTest, ARelativeFolderThatCannotBeMadeIsToldAsTheCurrentFolders) {
    const fs::path gone = scratch / "gone";
    fs::create_directories(gone);
    // The folder is entered first and removed afterwards: the process stays in a current folder
    // that no longer has a place, where even root cannot make anything.
    kivtest::ScopedWorkingFolder working(gone);
    fs::remove(gone);
    PlatformHelpers::getInstance().setFolder(IPlatformHelpers::FOLDER_APP_DATA, "data");

    ASSERT_NO_THROW(activate(false));
    // No part of the relative path exists, so the fault falls back to the current folder.
    EXPECT_EQ(manager.folderFault().place, ".");
    EXPECT_EQ(contents(kFolder), std::vector<std::string>{"UNWRITABLE"});
}

TEST_F(PreflightBriefingManagerTest, AFolderOfItsOwnThatCanBeWrittenIsNoFault) {
    activate(false);
    EXPECT_FALSE(manager.folderFault().any());
    // A good start is silent: WRITABLE is expected only after a fault has been told.
    EXPECT_TRUE(contents(kFolder).empty());
}

TEST_F(PreflightBriefingManagerTest, ADeletionThatCannotMakeTheFolderAgainIsToldAndThrowsNothing) {
    // Hides the fixture's client of the same name within this test; here it is a path.
    const std::string client = folders.folder(2) + "client";
    activate(true, 5, "client/briefings/");
    EXPECT_FALSE(manager.folderFault().any());
    // The folder's parent becomes a file after the start: the deletion can neither clear nor make it.
    fs::remove_all(client);
    kivtest::writeFile(client, "in the way");
    ASSERT_NO_THROW(manager.deleteAllBriefings());
    EXPECT_EQ(manager.folderFault().place, client);
    EXPECT_EQ(contents(kFolder), std::vector<std::string>{"UNWRITABLE"});
    // Nothing was deleted, so no "delete all" may be posted; the folder's fault is the only thing
    // told.
    EXPECT_TRUE(contents(kFiles).empty());
}

}  // namespace
