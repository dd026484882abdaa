#pragma once

#include "reporter/ReportDescription.h"

#include <string>

namespace shell {
class IUserNotice;
}

namespace fennick {

/// A report that no mail client took: its mail is kept as a text file and the user is told
/// where it is and whom to send it to, so that the report still reaches someone.
class UndeliveredReport {
public:
    /// Where the mail is kept when it can be: "Kiv-issue-report.txt" in the user-data folder, beside the log.
    static std::string savedPath();

    /// Writes the mail (recipient, subject, attachment, body) to savedPath(); false when it cannot.
    static bool save(const ReportDescription& description, const std::string& path);
    /// What the user is told: what failed and how to send the report by hand.
    static std::string message(const ReportDescription& description, const std::string& savedPath, bool saved);

    /// Saves the mail in the user-data folder, else in the cache folder, else in a private temporary
    /// folder, logs where, and tells the user.
    static void keepAndTell(const ReportDescription& description, shell::IUserNotice& notice);

    static constexpr const char* TITLE = "Kiv issue report not sent";
};

}  // namespace fennick
