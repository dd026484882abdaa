/*
 * Checks how reports, links and documents are passed on to other programs, without starting any.
 * Each test builds a ShellHandOff around a launcher that only notes its calls, runs one request,
 * then compares the launcher's lists, the captured log and the files on disk. Folders live under a
 * temporary directory that is also the current folder, so relative paths and the default report
 * place stay inside it. Whether a program starts, and with what status it ends, is set on the
 * launcher before the call.
 */
#include "Zava/Zava_Main/ShellHandOff.h"

#include "platform/shell/IProcessLauncher.h"
#include "tests/support/CapturingLogWriter.h"
#include "tests/support/ScopedWorkingFolder.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace shellhandofftest {
namespace {

namespace fs = std::filesystem;

/// Records what would be started; the exit status it reports is chosen by the test.
class RecordingLauncher final : public shell::IProcessLauncher {
public:
    // The exit handler runs before this returns, so a test can read its effect straight after the
    // call, with no waiting.
    bool spawnDetached(const std::string& program, const std::vector<std::string>& args,
                       ExitHandler onExit) override {
        // Program and arguments share one flat list: for a report, entry 0 is the reporter and
        // entry 1 the path of the report.
        spawned.push_back(program);
        spawned.insert(spawned.end(), args.begin(), args.end());
        if (onExit) {
            onExit(exitStatus);
        }
        return starts;
    }
    bool openWithDefaultApp(const std::string& target, ExitHandler onExit) override {
        opened.push_back(target);
        // An opener that did not start has no exit status, so the handler is left alone when
        // starts is false.
        if (starts && onExit) {
            onExit(exitStatus);
        }
        return starts;
    }

    // Becomes the return value of both calls; the request is recorded even when this is false.
    bool starts = true;
    int exitStatus = 0;
    std::vector<std::string> spawned;
    std::vector<std::string> opened;
};

/// Runs each test in its own current folder, where the report is written.
class ShellHandOffTest : public ::testing::Test {
protected:
    // The members are already built when this body runs, so dir exists. The manual's folder is
    // made empty; a test that needs the manual writes it.
    ShellHandOffTest() {
        fs::create_directories(dir / "bin");
        fs::create_directories(dir / "UserManual");
        fs::create_directories(dir / "briefings");
    }

    // Returns a new object on each call, so a callback set on one result is absent from the next.
    // The two empty settings give no report folders and no temporary folder, which leaves the
    // current folder for the report.
    ShellHandOff handOff() {
        return ShellHandOff(launcher, {(dir / "bin").string(),
                                       {(dir / "briefings").string(), (dir / "UserManual").string()},
                                       {},
                                       {}});
    }

    // Must stay above working, which is initialised from its path. Members are destroyed in
    // reverse order, so working also goes before the directory does.
    kivtest::TempDir dir;
    kivtest::ScopedWorkingFolder working{dir.path()};
    kivtest::CapturingLogWriter log;
    RecordingLauncher launcher;

private:
};

TEST_F(ShellHandOffTest, AReportIsWrittenThenTheReporterStartsOnIt) {
    EXPECT_TRUE(handOff().sendIssueReport({"support@example.com", "Subject <&>", "Body", "/logs/report.zip"}));
    // An exact match of the whole list: one start, with the report's full path as its only
    // argument.
    EXPECT_EQ((std::vector<std::string>{(dir / "bin" / "Fennick").string(), (dir / "report.xml").string()}),
              launcher.spawned);
    EXPECT_TRUE(fs::is_regular_file(dir / "report.xml"));
    EXPECT_TRUE(log.contains("Sending issue report..."));
    EXPECT_TRUE(log.contains("Fennick launched."));
    EXPECT_FALSE(log.contains(".exe"));
}

TEST_F(ShellHandOffTest, AReportThatCannotBeWrittenStartsNothingAndIsToldWithItsFolder) {
    // A folder holding an entry takes the report's name, so the name can neither be opened as a
    // file nor cleared by a plain remove.
    fs::create_directories(dir / "report.xml" / "blocked");
    // Kept in a variable because the callback has to be set on the same object that sends.
    ShellHandOff shell = handOff();
    std::vector<std::string> told;
    shell.setOnReportNotWritten([&told](const std::string& folder) { told.push_back(folder); });
    EXPECT_FALSE(shell.sendIssueReport({"support@example.com", "Subject", "Body", ""}));
    EXPECT_TRUE(launcher.spawned.empty());
    EXPECT_TRUE(log.contains("Send report failed to write report.xml in " + fs::current_path().string()));
    // Comparing the whole list also proves that the callback ran exactly once.
    EXPECT_EQ(told, std::vector<std::string>{fs::current_path().string()});
}

TEST_F(ShellHandOffTest, AReportGoesToTheFirstFolderThatTakesItAndTheReporterGetsItsAbsolutePath) {
    // Run as root, permission bits block nothing: an unwritable place is a file where the folder should be.
    kivtest::writeFile(dir / "userdata", "a file, not a folder");
    fs::create_directories(dir / "cache");
    fs::create_directories(dir / "tmp");
    const struct {
        const char* what;
        bool cacheWritable;
        bool temporaryWritable;
        const char* writtenUnder;  // null: nowhere
    } cases[] = {{"cache", true, true, "cache"},
                 {"temporary folder", false, true, "tmp"},
                 {"nowhere", false, false, nullptr}};
    // In the second case, userdata is a file and cache/report.xml is a folder, so both are passed
    // over and the report lands under tmp.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The previous round may have left a file or a filled folder here; remove_all takes
        // either, and does nothing if the name is free.
        fs::remove_all(dir / "cache" / "report.xml");
        fs::remove_all(dir / "tmp");
        if (!c.cacheWritable) {
            fs::create_directories(dir / "cache" / "report.xml" / "blocked");
        }
        if (c.temporaryWritable) {
            fs::create_directories(dir / "tmp");
        } else {
            kivtest::writeFile(dir / "tmp", "a file, not a folder");
        }
        // The launcher outlives each round, so old entries would break the size check and the
        // index below.
        launcher.spawned.clear();
        // Relative, as settings may be: the reporter starts elsewhere and still needs the whole path.
        ShellHandOff shell(launcher, {(dir / "bin").string(), {}, {"userdata", "cache/"}, (dir / "tmp").string()});
        std::vector<std::string> told;
        shell.setOnReportNotWritten([&told](const std::string& folder) { told.push_back(folder); });

        EXPECT_EQ(shell.sendIssueReport({"support@example.com", "Subject", "Body", ""}), c.writtenUnder != nullptr);

        if (c.writtenUnder == nullptr) {
            EXPECT_TRUE(launcher.spawned.empty());
            // When every place fails, the folder told is the first one in the settings, made
            // absolute although it was given as "userdata".
            EXPECT_EQ(told, std::vector<std::string>{(dir / "userdata").string()});
            // The file standing in for the temporary folder must survive the failed attempt.
            EXPECT_TRUE(fs::is_regular_file(dir / "tmp"));
            continue;
        }
        // Fatal on purpose: the next line reads entry 1, which is out of bounds if nothing was
        // started.
        ASSERT_EQ(launcher.spawned.size(), 2u);
        const fs::path report = launcher.spawned[1];
        EXPECT_TRUE(report.is_absolute()) << report;
        EXPECT_EQ(report.filename(), "report.xml");
        // Only the first part of the relative path is compared, so "cache/report.xml" and a report
        // one folder deeper under tmp both fit.
        EXPECT_EQ(fs::relative(report, dir.path()).begin()->string(), c.writtenUnder) << report;
        EXPECT_TRUE(fs::is_regular_file(report));
        EXPECT_TRUE(told.empty());
    }
}

TEST_F(ShellHandOffTest, AReportInTheTemporaryFolderGoesIntoAFolderOfItsOwn) {
    fs::create_directories(dir / "tmp");
    // Another user's trap at the plain name is never followed.
    fs::create_symlink(dir / "elsewhere.xml", dir / "tmp" / "report.xml");
    // The only report folder named here was never created, which sends the report on to the
    // temporary folder.
    ShellHandOff shell(launcher, {(dir / "bin").string(), {}, {(dir / "report.xml" / "x").string()},
                                  (dir / "tmp").string()});
    ASSERT_TRUE(shell.sendIssueReport({"support@example.com", "Subject", "Body", ""}));
    const fs::path report = launcher.spawned.at(1);
    // The layout is tmp, then one folder, then the file, so two steps up from the report must give
    // tmp.
    EXPECT_EQ(report.parent_path().parent_path(), dir / "tmp");
    // rfind with position 0 can match only at the start, which makes this a prefix test; the rest
    // of the name is left open.
    EXPECT_EQ(report.parent_path().filename().string().rfind("Kiv-report-", 0), 0u) << report;
    // The link's target did not exist beforehand, so a write through the link would have created
    // it.
    EXPECT_FALSE(fs::exists(dir / "elsewhere.xml"));
}

TEST_F(ShellHandOffTest, AReporterThatDoesNotStartIsLogged) {
    launcher.starts = false;
    EXPECT_FALSE(handOff().sendIssueReport({"support@example.com", "Subject", "Body", ""}));
    EXPECT_TRUE(log.contains("Send report failed to launch Fennick, "));
    EXPECT_FALSE(log.contains("Fennick launched."));
}

TEST_F(ShellHandOffTest, OnlyCheckedLinksReachTheOpener) {
    const struct {
        std::string url;
        bool opened;
    } cases[] = {{"https://x", true},  {"http://x", true},     {"file:///etc/passwd", false}, {"-x", false},
                 {"javascript:", false}, {"", false}, {"https://" + std::string(10 * 1024, 'a'), false}};
    // The last link is 8 + 10240 = 10248 characters long, and is refused although its scheme is
    // accepted.
    for (const auto& c : cases) {
        launcher.opened.clear();
        EXPECT_EQ(c.opened, handOff().openUrl(c.url)) << c.url.substr(0, 40);
        // An accepted link must arrive unchanged and once; a refused one must leave the list
        // empty.
        EXPECT_EQ(c.opened ? std::vector<std::string>{c.url} : std::vector<std::string>{}, launcher.opened);
    }
    // The refused link holds 10240 letters in a row, so a log that quoted it in full would contain
    // this run of 300.
    EXPECT_FALSE(log.contains(std::string(300, 'a'))) << "a long refused link is shortened in the log";
}

TEST_F(ShellHandOffTest, OnlyPdfFilesInsideTheFoldersReachTheOpener) {
    std::ofstream(dir / "briefings" / "brief.pdf") << "%PDF";
    std::ofstream(dir / "bin" / "outside.pdf") << "%PDF";
    std::ofstream(dir / "briefings" / "run.desktop") << "[Desktop Entry]";
    // By its name the link lies inside an allowed folder, but it resolves into bin, which is not
    // among the document folders.
    fs::create_symlink(dir / "bin" / "outside.pdf", dir / "briefings" / "escape.pdf");
    const struct {
        fs::path path;
        bool opened;
    } cases[] = {{dir / "briefings" / "brief.pdf", true},   {dir / "bin" / "outside.pdf", false},
                 {dir / "briefings" / "escape.pdf", false}, {dir / "briefings" / "run.desktop", false},
                 {dir / "briefings", false}};
    for (const auto& c : cases) {
        launcher.opened.clear();
        EXPECT_EQ(c.opened, handOff().openDocument(c.path.string())) << c.path;
        // The opener is given the resolved path rather than the one asked for.
        EXPECT_EQ(c.opened ? std::vector<std::string>{fs::canonical(c.path).string()} : std::vector<std::string>{},
                  launcher.opened);
    }
}

TEST_F(ShellHandOffTest, AnOpenerThatFailsIsLoggedWithItsStatus) {
    launcher.exitStatus = 4;
    // The opener started, so the answer is true; its status 4 arrives through the exit handler and
    // shows only in the log.
    EXPECT_TRUE(handOff().openUrl("https://example.com"));
    EXPECT_TRUE(log.contains("OpenInShell https://example.com error code 4."));
    launcher.starts = false;
    EXPECT_FALSE(handOff().openUrl("https://example.com"));
}

TEST_F(ShellHandOffTest, TheManualOpensFromTheInstallationsManualFolder) {
    std::ofstream(dir / "UserManual" / "User_Manual.pdf") << "%PDF";
    EXPECT_TRUE(handOff().showManual());
    EXPECT_EQ(std::vector<std::string>{fs::canonical(dir / "UserManual" / "User_Manual.pdf").string()},
              launcher.opened);
    EXPECT_TRUE(log.contains("Show manual..."));
}

TEST_F(ShellHandOffTest, AMissingManualStartsNothing) {
    EXPECT_FALSE(handOff().showManual());
    EXPECT_TRUE(launcher.opened.empty());
    // The path is compared as built, because canonical would throw for a file that does not exist.
    // The code after the text is left open.
    EXPECT_TRUE(log.contains("OpenInShell " + (dir / "UserManual" / "User_Manual.pdf").string() + " error code "));
}

TEST_F(ShellHandOffTest, ASystemMessageGoesToTheLogOnly) {
    handOff().systemMessage("Title", "Text");
    EXPECT_TRUE(log.contains("SystemMessage is not implemented on this platform.\nTitle\nText"));
    EXPECT_TRUE(launcher.opened.empty());
}

}  // namespace
}  // namespace shellhandofftest
