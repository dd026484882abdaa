/*
 * Passes links, PDF documents and issue reports to the launcher and logs the steps and refusals on
 * the way. A link must pass ShellOpenPolicy before openInShell gets it; a document does too, but
 * goes on as the canonical path the policy returns, and the manual takes the document route. A
 * report is first written to disk, and the reporter program starts only when that worked. Failures
 * come back as false, and two optional handlers tell of a target that did not open and of a report
 * that found no folder.
 */
#include "Zava/Zava_Main/ShellHandOff.h"

#include "Zava/Zava_Main/ShellOpenPolicy.h"
#include "framework/files/FallbackFolders.h"
#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"
#include "platform/shell/IProcessLauncher.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace {

using zuz::modules::CORE;
constexpr const char* kReportFile = "report.xml";
/// Refused texts come from outside; the log keeps their start only.
constexpr std::size_t kLoggedLength = 200;

// A text of 200 bytes stays whole; one of 201 becomes its first 200 bytes and "...".
std::string shortened(const std::string& text) {
    return text.size() <= kLoggedLength ? text : text.substr(0, kLoggedLength) + "...";
}

}  // namespace

// The launcher is held by reference and must outlive this object. mReportPlaces reads mFolders,
// not the moved-from parameter, so mFolders must stay declared before it in the class.
ShellHandOff::ShellHandOff(shell::IProcessLauncher& launcher, Folders folders)
    : mLauncher(launcher), mFolders(std::move(folders)), mReportPlaces(mFolders.reports, mFolders.temporary) {}

std::optional<std::string> ShellHandOff::writeReport(const IssueReport& report) const {
    const auto folder = mReportPlaces.write(
        [&report](const std::filesystem::path& folder) { return IssueReportFile::write((folder / kReportFile).string(), report); },
        [](const zuz::FallbackFolders::Refusal& refusal) {
            // A refusal that names a next folder is only a warning, since the report may still be
            // written there. The other two cases end the attempt, so they are errors and say that
            // nothing was launched.
            if (refusal.noPrivateFolder) {
                ZUZ_LOG(zuz::LOG_ERROR, CORE, "Send report cannot make a folder in " << refusal.folder
                                                                                      << ", Fennick not launched.");
            } else if (!refusal.next.empty()) {
                ZUZ_LOG(zuz::LOG_WARN, CORE, "Send report cannot write " << kReportFile << " in " << refusal.folder
                                                                          << ", trying " << refusal.next);
            } else {
                ZUZ_LOG(zuz::LOG_ERROR, CORE, "Send report failed to write " << kReportFile << " in " << refusal.folder
                                                                              << ", Fennick not launched.");
            }
        });
    if (!folder) {
        return std::nullopt;
    }
    return (*folder / kReportFile).string();
}

bool ShellHandOff::sendIssueReport(const IssueReport& report) {
    ZUZ_LOG(zuz::LOG_INFO, CORE, "Sending issue report...");
    const std::optional<std::string> written = writeReport(report);
    if (!written) {
        // The handler is optional, and calling an empty std::function would throw. It gets the
        // first folder even when later ones refused as well.
        if (mOnReportNotWritten) {
            mOnReportNotWritten(mReportPlaces.first());
        }
        return false;
    }
    const std::string program = (std::filesystem::path(mFolders.executable) / "Fennick").string();
    // The report path travels as an argument of its own. True means only that the program started;
    // when the start fails, the written report stays on disk and no handler is called.
    if (!mLauncher.spawnDetached(program, {*written})) {
        ZUZ_LOG(zuz::LOG_ERROR, CORE, "Send report failed to launch Fennick, " << program);
        return false;
    }
    ZUZ_LOG(zuz::LOG_INFO, CORE, "Fennick launched.");
    return true;
}

bool ShellHandOff::openUrl(const std::string& url) {
    ZUZ_LOG(zuz::LOG_INFO, CORE, "OpenURL url=\"" << shortened(url) << "\" \n");
    if (!ShellOpenPolicy::isOpenableLink(url)) {
        ZUZ_LOG(zuz::LOG_ERROR, CORE, "OpenURL refused a link that is no web or suite link: " << shortened(url));
        return false;
    }
    return openInShell(url);
}

bool ShellHandOff::openDocument(const std::string& path) {
    ZUZ_LOG(zuz::LOG_INFO, CORE, "OpenDPF path=\"" << shortened(path) << "\" \n");
    // From here on the resolved path is used instead of the given text, so the file that is opened
    // is the one that was checked, even when the text led through a symbolic link.
    const auto document = ShellOpenPolicy::openableDocument(path, mFolders.documents);
    if (!document) {
        ZUZ_LOG(zuz::LOG_ERROR, CORE,
                "OpenDPF refused " << shortened(path) << ": no PDF file inside the briefing or manual folders");
        return false;
    }
    return openInShell(*document);
}

bool ShellHandOff::showManual() {
    ZUZ_LOG(zuz::LOG_INFO, CORE, "Show manual...");
    const std::string manual = manualPath();
    std::error_code error;
    // Tested first so that a missing manual is logged with its path and ENOENT. An existing one
    // must still lie in one of the document folders, or openDocument refuses it.
    if (!std::filesystem::is_regular_file(manual, error)) {
        ZUZ_LOG(zuz::LOG_ERROR, CORE, "OpenInShell " << manual << " error code " << ENOENT << ".");
        return false;
    }
    return openDocument(manual);
}

void ShellHandOff::systemMessage(const std::string& title, const std::string& text) const {
    ZUZ_LOG(zuz::LOG_ERROR, CORE, "SystemMessage is not implemented on this platform.\n" << title << "\n" << text);
}

std::string ShellHandOff::manualPath() const {
    // An installation keeps the manual beside the program's folder; the build tree beside the program.
    std::filesystem::path manual = std::filesystem::path(mFolders.executable) / ".." / "UserManual" / "User_Manual.pdf";
    std::error_code error;
    // The second place counts only when the first has no manual and it has one; when neither has,
    // the first stays and is the path that showManual logs. For a program folder /opt/x/bin that
    // is /opt/x/UserManual/User_Manual.pdf.
    if (const std::filesystem::path built = std::filesystem::path(mFolders.executable) / "UserManual" / "User_Manual.pdf";
        !std::filesystem::is_regular_file(manual, error) && std::filesystem::is_regular_file(built, error)) {
        manual = built;
    }
    // weakly_canonical also accepts a path whose end does not exist, so a missing manual still
    // gets a path without "..". If resolving fails, the path is tidied as text only.
    const std::filesystem::path canonical = std::filesystem::weakly_canonical(manual, error);
    return (error ? manual.lexically_normal() : canonical).string();
}

bool ShellHandOff::openInShell(const std::string& target) {
    ZUZ_LOG(zuz::LOG_INFO, CORE, "OpenInShell " << target << ".");
    // The opener's verdict arrives on the launcher's thread.
    const bool started = mLauncher.openWithDefaultApp(target, [target, failed = mOnOpenFailed](int status) {
        if (status != 0) {
            ZUZ_LOG(zuz::LOG_ERROR, CORE, "OpenInShell " << target << " error code " << status << ".");
            if (failed) {
                failed(target);
            }
        }
    });
    if (!started) {
        ZUZ_LOG(zuz::LOG_ERROR, CORE, "OpenInShell " << target << " error code " << -1 << ".");
        // A failed start is told directly on the caller's thread, so the handler must cope with
        // calls from there as well as from the launcher's thread.
        if (mOnOpenFailed) {
            mOnOpenFailed(target);
        }
    }
    return started;
}
