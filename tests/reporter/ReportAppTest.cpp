/*
 * Runs the report application inside the test process, with a fake mail launcher and a recording
 * notice, and checks what reaches the mail client, the user and the program log. A report goes to
 * the mail composer first, then to a mailto link, and when both refuse, the mail is saved to a
 * file and the user is told. The launcher's two result flags decide how far along that path a run
 * gets. runApp turns an exception into its text, so tests compare with "" for success. The
 * unwritable-folder test repeats the crash report while the places for its files are blocked one
 * after another.
 */
#include "reporter/ReportApp.h"

#include "framework/config/ZavaXMLConfigManager.h"
#include "framework/platform/PlatformHelpers.h"
#include "platform/shell/IMailLauncher.h"
#include "platform/shell/IUserNotice.h"
#include "framework/exceptions/LoggedException.h"
#include "reporter/ReportSender.h"
#include "reporter/UndeliveredReport.h"
#include "tests/support/CapturingLogWriter.h"
#include "tests/support/ScopedWorkingFolder.h"
#include "tests/support/TempDir.h"
#include "tests/support/UnwritableFolderCases.h"
#include "tests/support/TempPlatformFolders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <sstream>

namespace fennick {
namespace {

namespace fs = std::filesystem;

// Stands in for the mail client: it records what it is handed and answers with a preset result.
// Recording comes before the answer, so a refused draft or link can still be inspected.
class FakeMailLauncher final : public shell::IMailLauncher {
public:
    bool composeMail(const shell::MailDraft& draft) override {
        drafts.push_back(draft);
        return composeResult;
    }
    bool openLink(const std::string& link) override {
        links.push_back(link);
        return linkResult;
    }

    // Both hand-offs succeed by default; a test sets one to false to push the application on to
    // its next way of delivery.
    bool composeResult = true;
    bool linkResult = true;
    std::vector<shell::MailDraft> drafts;
    std::vector<std::string> links;
};

// Keeps the notices in the order shown, so tests can compare the exact wording and also how many
// there were.
class RecordingNotice final : public shell::IUserNotice {
public:
    void show(const std::string& title, const std::string& text) override { shown.emplace_back(title, text); }

    std::vector<std::pair<std::string, std::string>> shown;
};

/// Each test runs in its own current folder with its own platform folders.
class ReportAppTest : public ::testing::Test {
protected:
    // The configuration manager outlives a single run, so it is released here; otherwise settings
    // read from one test's folder could reach the next. The body runs before the members are
    // destroyed, so the temporary folders still exist at this point.
    ~ReportAppTest() override { releaseAppConfigManager(); }

    // The subject is pasted into the XML unescaped, so it must already be valid XML text. The body
    // is stored as "a &amp; b" and reads back as "a & b", which the tests rely on when they
    // compare drafts and links.
    std::string writeReport(const std::string& subject) {
        const std::string path = (cwd / "report.xml").string();
        kivtest::writeFile(path, "<IssueReport>\n    <MailAddress>help@kiv.example</MailAddress>\n    <Subject>" +
                                     subject + "</Subject>\n    <Body>a &amp; b</Body>\n</IssueReport>\n");
        return path;
    }

    /// Runs the program's application object as the entry does; the exception's text when it failed.
    std::string runApp(const std::vector<std::string>& args, int* result = nullptr) {
        // The pointers borrow from args, which outlives the run. The first entry takes the program
        // name's place, so one argument in args makes a count of two.
        std::vector<const char*> argv = {"Fennick"};
        for (const auto& arg : args) {
            argv.push_back(arg.c_str());
        }
        try {
            ReportApp app(launcher, notice);
            // The caller's result is set only when run() returns. After an exception it keeps its
            // old value, which is why a test starts it at -1.
            const int code = app.run(static_cast<int>(argv.size()), argv.data());
            if (result != nullptr) {
                *result = code;
            }
        } catch (const std::exception& e) {
            return e.what();
        }
        return "";
    }

    // The file name is appended directly, so the folder string has to end with a separator.
    std::string programLog() const {
        return kivtest::readFile(folders.folder(IPlatformHelpers::FOLDER_USER_DATA) + "Fennick.log");
    }

    // The order of these members matters: working needs the path of cwd when it is built, and it
    // is destroyed before cwd, so the working folder is given up before the temporary one goes.
    kivtest::TempPlatformFolders folders;
    kivtest::TempDir cwd;
    kivtest::ScopedWorkingFolder working{cwd.path()};
    FakeMailLauncher launcher;
    RecordingNotice notice;
};

// The composer accepts, so the list of links has to stay empty. The expected 0 can only come from
// a normal return, because the result starts at -1.
TEST_F(ReportAppTest, AReportTheComposerTakesIsNotSentTwice) {
    int result = -1;
    EXPECT_EQ(runApp({writeReport("Map freezes")}, &result), "");
    EXPECT_EQ(result, 0);
    ASSERT_EQ(launcher.drafts.size(), 1u);
    EXPECT_EQ(launcher.drafts[0].address, "help@kiv.example");
    EXPECT_EQ(launcher.drafts[0].subject, "Map freezes");
    EXPECT_EQ(launcher.drafts[0].body, "a & b");
    EXPECT_EQ(launcher.drafts[0].attachment, "");
    EXPECT_TRUE(launcher.links.empty());
    const std::string log = programLog();
    EXPECT_NE(log.find(" [INFO:UTIL] Fennick started.\n\n"), std::string::npos) << log;
    EXPECT_NE(log.find(" [INFO:UTIL] MAPI report sent\n\n"), std::string::npos) << log;
    EXPECT_NE(log.find(" [INFO:UTIL] Fennick finished.\n\n"), std::string::npos) << log;
}

// The refused composer leaves a warning in the log but does not fail the run. The body "a & b"
// becomes "a%20%26%20b" in the link.
TEST_F(ReportAppTest, AFailedComposerFallsBackToTheLink) {
    launcher.composeResult = false;
    EXPECT_EQ(runApp({writeReport("Map freezes")}), "");
    ASSERT_EQ(launcher.links.size(), 1u);
    EXPECT_EQ(launcher.links[0], "mailto:help@kiv.example?subject=Map%20freezes&body=a%20%26%20b");
    EXPECT_NE(programLog().find(" [WARN:UTIL] MAPI error report failed. Trying mailto.\n\n"), std::string::npos);
}

// With both ways refused, the failure shows in four places: the exception, the log, the notice and
// the saved mail.
TEST_F(ReportAppTest, BothHandOffsFailingFailTheRun) {
    launcher.composeResult = false;
    launcher.linkResult = false;
    EXPECT_EQ(runApp({writeReport("Map freezes")}), "Could not open mail client to report!\n");
    EXPECT_NE(programLog().find(" [ERROR:UTIL] Exception: Could not open mail client to report!\n\n"),
              std::string::npos);
    // The user is told what failed and how to send the report, whose mail is kept beside the log.
    const std::string saved = folders.folder(IPlatformHelpers::FOLDER_USER_DATA) + "Kiv-issue-report.txt";
    ASSERT_EQ(notice.shown.size(), 1u);
    EXPECT_EQ(notice.shown[0].first, "Kiv issue report not sent");
    EXPECT_EQ(notice.shown[0].second, "No mail client could be opened to send the issue report.\n\nThe report was saved in\n" +
                                          saved + "\nPlease send its text by e-mail to help@kiv.example.");
    // The saved mail has no Attach line here, since this report names no attachment.
    EXPECT_EQ(kivtest::readFile(saved), "To: help@kiv.example\nSubject: Map freezes\n\na & b\n");
    EXPECT_NE(programLog().find(" [INFO:UTIL] Report saved to " + saved), std::string::npos);
}

// The crash report takes its address from AppState.xml in the current folder, and the log file
// gives it something to archive. Both must be written before the run.
TEST_F(ReportAppTest, AnUndeliveredCrashReportNamesItsArchiveAndTheSupportAddress) {
    launcher.composeResult = false;
    launcher.linkResult = false;
    kivtest::writeFile(cwd / "AppState.xml",
                       "<ZavaPlus><Internet><SupportEmail>support@kiv.example</SupportEmail></Internet></ZavaPlus>");
    kivtest::writeFile(cwd / "Kiv-0.log", "the crashed run");
    EXPECT_EQ(runApp({"--crash"}), "Could not open mail client to report!\n");
    ASSERT_EQ(notice.shown.size(), 1u);
    const std::string& text = notice.shown[0].second;
    EXPECT_NE(text.find("by e-mail to support@kiv.example, attaching the file\n" + crashArchivePath() + "."),
              std::string::npos)
        << text;
    const std::string saved =
        kivtest::readFile(folders.folder(IPlatformHelpers::FOLDER_USER_DATA) + "Kiv-issue-report.txt");
    // Searching backwards from position 0 can match only at the start, so this compares a prefix.
    // Text after the crash body is left unchecked.
    EXPECT_EQ(saved.rfind("To: support@kiv.example\nSubject: " + crashSubject() + "\nAttach: " + crashArchivePath() +
                              "\n\n" + crashBody(),
                          0),
              0u)
        << saved;
}

// The parent folder "missing" is not created, so the save fails. Handing that false on to
// message() selects the wording that gives the subject, as there is no saved text to send.
TEST_F(ReportAppTest, AnUnsavableReportIsToldWithItsSubject) {
    ReportDescription description;
    description.mailAddress = "help@kiv.example";
    description.subject = "Map freezes";
    const std::string path = (cwd / "missing" / "report.txt").string();
    EXPECT_FALSE(UndeliveredReport::save(description, path));
    EXPECT_EQ(UndeliveredReport::message(description, path, false),
              "No mail client could be opened to send the issue report.\n\n"
              "The report could not be saved in\n" +
                  path + "\nPlease send an e-mail to help@kiv.example with the subject \"Map freezes\".");
}

/// Points the system's temporary folder elsewhere for one test.
class ScopedTemporaryFolder {
public:
    // The old value is copied into a string, because the pointer from getenv may no longer be
    // valid once setenv has changed the variable.
    explicit ScopedTemporaryFolder(const fs::path& folder) {
        if (const char* previous = std::getenv("TMPDIR")) {
            mPrevious = previous;
        }
        ::setenv("TMPDIR", folder.c_str(), 1);
    }
    // A variable that was absent is removed again and not set to an empty string, since the two
    // are different states for code that reads it.
    ~ScopedTemporaryFolder() {
        if (mPrevious) {
            ::setenv("TMPDIR", mPrevious->c_str(), 1);
        } else {
            ::unsetenv("TMPDIR");
        }
    }
    // A copy would restore the variable a second time, possibly while another folder is in use.
    ScopedTemporaryFolder(const ScopedTemporaryFolder&) = delete;
    ScopedTemporaryFolder& operator=(const ScopedTemporaryFolder&) = delete;

private:
    // Empty when TMPDIR was not set, which differs from having been set to an empty string.
    std::optional<std::string> mPrevious;
};

// The seen case: the main program's folder (the user's data) cannot be written, so neither the crash report's
// archive nor the saved mail can be there; they go to the cache, else to a temporary folder of their own. As root
// no permission stops a write: a folder in their places does.
TEST_F(ReportAppTest, ACrashReportWhoseFolderCannotBeWrittenKeepsItsArchiveAndMailWhereTheyCanBe) {
    const fs::path cache = folders.folder(IPlatformHelpers::FOLDER_CACHE);
    const fs::path userData = folders.folder(IPlatformHelpers::FOLDER_USER_DATA);
    const fs::path temporary = folders.root() / "tmp";
    // The cases share one fixture, so files, recorded calls and notices from the previous case are
    // cleared first. Without that, the size checks below would count old entries.
    for (const kivtest::UnwritableFolderCase& c : kivtest::kUnwritableFolderCases) {
        SCOPED_TRACE(c.what);
        // remove_all is needed because the earlier case may have left either a plain file or a
        // folder with content under these names.
        fs::remove_all(cache / "report.zip");
        fs::remove_all(cache / "Kiv-issue-report.txt");
        launcher.drafts.clear();
        launcher.links.clear();
        launcher.composeResult = false;
        launcher.linkResult = false;
        notice.shown.clear();
        kivtest::writeFile(cwd / "Kiv-0.log", "the crashed run");
        // A folder with something inside blocks the path twice over: it cannot be opened as a file
        // for writing, and a plain remove does not delete it.
        fs::create_directories(cwd / "report.zip" / "blocked");
        fs::create_directories(userData / "Kiv-issue-report.txt" / "blocked");
        // With the cache blocked in the same way, the temporary folder is the remaining place for
        // both files.
        if (!c.cacheWritable) {
            fs::create_directories(cache / "report.zip" / "blocked");
            fs::create_directories(cache / "Kiv-issue-report.txt" / "blocked");
        }
        kivtest::makeTemporaryFolder(temporary, c.temporaryWritable);
        // Declared inside the loop, so TMPDIR is put back at the end of each case, also when the
        // case leaves through continue.
        const ScopedTemporaryFolder scopedTemporary(temporary);

        EXPECT_EQ(runApp({"--crash"}), "Could not open mail client to report!\n");

        ASSERT_EQ(launcher.drafts.size(), 1u);
        ASSERT_EQ(notice.shown.size(), 1u);
        const std::string& text = notice.shown[0].second;
        // Nothing is expected to be kept in this case. The draft has no attachment, the note in
        // its body says why, and the notice gives the user data folder as the place where saving
        // failed.
        if (!c.temporaryWritable) {
            const std::string note = "No log archive is attached: it could not be written to " + crashArchivePath() + ".";
            const std::string saved = (userData / "Kiv-issue-report.txt").string();
            EXPECT_EQ(launcher.drafts[0].attachment, "");
            EXPECT_EQ(launcher.drafts[0].body, crashBody(note));
            ASSERT_EQ(launcher.links.size(), 1u);
            // Without an archive, neither the link nor the notice may ask the user to attach one.
            EXPECT_EQ(launcher.links[0].find("attach%20the%20file"), std::string::npos) << launcher.links[0];
            EXPECT_EQ(text.find("attaching"), std::string::npos) << text;
            EXPECT_NE(text.find("The report could not be saved in\n" + saved + "\n"), std::string::npos) << text;
            // The note has to be the very end of the notice, so the tail of the same length is
            // compared.
            EXPECT_EQ(text.substr(text.size() - note.size()), note) << text;
            EXPECT_NE(programLog().find(" [ERROR:UTIL] " + note), std::string::npos);
            // The blocked temporary path is a plain file, and it must still be one after the run.
            EXPECT_TRUE(fs::is_regular_file(temporary)) << "no private folder is left behind";
            continue;
        }
        const fs::path archive = launcher.drafts[0].attachment;
        const fs::path under = c.cacheWritable ? cache : temporary;
        // The first part of the relative path shows where the archive lies. In the cache it must
        // be report.zip itself. Under the temporary folder it must equal the name of the archive's
        // parent, so the archive lies exactly one folder down: for tmp/X/report.zip the first part
        // is X. An archive outside would give "..".
        EXPECT_EQ(fs::relative(archive, under).begin()->string(),
                  c.cacheWritable ? std::string("report.zip") : archive.parent_path().filename().string())
            << archive;
        // A zip file with entries starts with the bytes "PK", so this shows that a real archive
        // was written.
        EXPECT_EQ(kivtest::readFile(archive).rfind("PK", 0), 0u) << "the logs travel with the report";
        EXPECT_EQ(launcher.drafts[0].body, crashBody());
        // The kept mail names the archive and is itself where it could be written.
        const std::string marker = "The report was saved in\n";
        const std::size_t at = text.find(marker);
        ASSERT_NE(at, std::string::npos) << text;
        // The saved path is what stands between the marker and the next line break.
        const fs::path saved = text.substr(at + marker.size(), text.find('\n', at + marker.size()) - at - marker.size());
        EXPECT_EQ(saved.filename(), "Kiv-issue-report.txt");
        EXPECT_EQ(fs::relative(saved, under).begin()->string(),
                  c.cacheWritable ? std::string("Kiv-issue-report.txt") : saved.parent_path().filename().string());
        // The line breaks on both sides make sure the Attach line holds the whole path and nothing
        // more.
        EXPECT_NE(kivtest::readFile(saved).find("\nAttach: " + archive.string() + "\n"), std::string::npos);
        if (!c.cacheWritable) {
            // Folders made under the shared temporary folder must be open to their owner alone,
            // because the logs and the mail are private.
            for (const fs::path& made : {archive.parent_path(), saved.parent_path()}) {
                EXPECT_EQ(made.filename().string().rfind("Kiv-report-", 0), 0u) << made;
                // The mask drops the special mode bits, since a new folder can inherit the
                // set-group-ID bit from its parent.
                EXPECT_EQ(fs::status(made).permissions() & fs::perms::all, fs::perms::owner_all) << made;
            }
        }
    }
}

// report.xml does not exist here, so getting the count message, not a parse error, shows that the
// arguments are counted before a file is read.
TEST_F(ReportAppTest, TakesExactlyOneArgument) {
    const std::string message = "Expecting one argument containing report xml file name.";
    EXPECT_EQ(runApp({}), message);
    EXPECT_EQ(runApp({"report.xml", "--crash"}), message);
    EXPECT_TRUE(launcher.drafts.empty());
    EXPECT_NE(programLog().find(" [ERROR:UTIL] Exception: " + message + "\n"), std::string::npos);
}

// Any other spelling is taken as a file name, down to the trailing blank in "--crash ". The reader
// then fails on the absent file and puts that name at the end of its message.
TEST_F(ReportAppTest, OnlyTheExactCrashWordSelectsCrashMode) {
    for (const std::string argument : {"--CRASH", "--crash "}) {
        EXPECT_EQ(runApp({argument}), "Failed to parse issue confix XML" + argument);
    }
    EXPECT_FALSE(fs::exists(cwd / "report.zip"));
    EXPECT_TRUE(launcher.drafts.empty());
}

// Missing logs do not stop a crash report: the run succeeds, and the body says which folder was
// searched.
TEST_F(ReportAppTest, CrashModeWithoutSupportAddressOrLogsNamesNoArchiveAndSaysNoneWasFound) {
    EXPECT_EQ(runApp({"--crash"}), "");
    ASSERT_EQ(launcher.drafts.size(), 1u);
    const auto& draft = launcher.drafts[0];
    EXPECT_EQ(draft.address, "");
    EXPECT_EQ(draft.subject, crashSubject());
    EXPECT_EQ(draft.body, crashBody("No log archive is attached: no log or crash record of Kiv was found in " +
                                    fs::current_path().string() + "."));
    EXPECT_EQ(draft.attachment, "");
    EXPECT_FALSE(fs::exists(cwd / "report.zip"));
    EXPECT_EQ(crashSubject().substr(crashSubject().size() - 4), "None");
    // Three line breaks after the request leave the user blank lines to write in.
    EXPECT_EQ(crashBody().rfind("Please, describe the issue here, thank you.\n\n\n\nThank you for your feedback.", 0),
              0u);
}

// While the capturing writer lives, the error goes to the log with a line break. Once the inner
// block has ended, the same call prints to standard output without one.
TEST_F(ReportAppTest, ErrorsGoToTheLogWhileItTakesThemAndToStandardOutputAfterwards) {
    const std::runtime_error error("boom");
    {
        kivtest::CapturingLogWriter log;
        reportError(error);
        EXPECT_EQ(log.all(), "Error: boom\n");
    }
    std::ostringstream captured;
    // The stream buffer is swapped to catch the output and put back before the check, so that a
    // failure message reaches the real output.
    auto* old = std::cout.rdbuf(captured.rdbuf());
    reportError(error);
    std::cout.rdbuf(old);
    EXPECT_EQ(captured.str(), "Error: boom");
}

}  // namespace
}  // namespace fennick
