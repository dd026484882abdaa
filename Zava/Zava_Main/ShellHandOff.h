#pragma once

#include "Zava/Zava_Main/IssueReportFile.h"
#include "framework/files/FallbackFolders.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace shell {
class IProcessLauncher;
}

/// What the controller hands to the desktop: links and documents to its default
/// application, issue reports to the reporter program. Everything is checked
/// before it leaves the program, nothing goes through a shell, and nothing waits.
class ShellHandOff {
public:
    struct Folders {
        /// Where the reporter program lies.
        std::string executable;
        /// The only folders whose documents are opened: briefing packages and the manual.
        std::vector<std::string> documents;
        /// Where an issue report's description may be written, in order: the user-data
        /// folder, then the cache. None: the current folder.
        std::vector<std::string> reports;
        /// The shared temporary folder, the last resort: the report goes into a new
        /// folder of its own there, which no other user can have prepared. Empty: none.
        std::string temporary;
    };

    ShellHandOff(shell::IProcessLauncher& launcher, Folders folders);

    /// Writes "report.xml" in the first report folder where it can be written and starts
    /// the reporter on its absolute path; a report that cannot be written anywhere starts
    /// nothing, so no stale report is sent, and is told with the first folder
    /// (setOnReportNotWritten).
    bool sendIssueReport(const IssueReport& report);
    /// Opens web links and the suite applications' links; refuses anything else.
    bool openUrl(const std::string& url);
    /// Opens a ".pdf" that lies in one of the document folders; refuses anything else.
    bool openDocument(const std::string& path);
    /// Opens the user manual of the installation.
    bool showManual();
    /// There is no message box of our own outside the window; the text goes to the log.
    void systemMessage(const std::string& title, const std::string& text) const;

    /// Told, on the launcher's thread, of a link or document no program could open (for
    /// example no PDF viewer installed), so that the user learns of it.
    void setOnOpenFailed(std::function<void(const std::string& target)> handler) { mOnOpenFailed = std::move(handler); }
    /// Told, with the folder, of an issue report whose file could not be written there.
    void setOnReportNotWritten(std::function<void(const std::string& folder)> handler) {
        mOnReportNotWritten = std::move(handler);
    }

    /// The manual's path as the installation lays it out.
    std::string manualPath() const;

private:
    bool openInShell(const std::string& target);
    /// The absolute path of the report written, or nothing when no folder took it.
    std::optional<std::string> writeReport(const IssueReport& report) const;

    shell::IProcessLauncher& mLauncher;
    Folders mFolders;
    zuz::FallbackFolders mReportPlaces;
    std::function<void(const std::string&)> mOnOpenFailed;
    std::function<void(const std::string&)> mOnReportNotWritten;
};
