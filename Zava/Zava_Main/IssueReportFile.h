#pragma once

#include <string>

/// What the reporter needs to prepare the user's issue mail.
struct IssueReport {
    std::string address;
    std::string subject;
    /// May hold line breaks.
    std::string body;
    /// Path of the archive to attach; empty for none.
    std::string attachZip;
};

/// The report description ("report.xml") that the reporter program reads: an XML
/// document with a UTF-8 declaration in which every value is escaped, so that any
/// text the user or the configuration supplies arrives unchanged; what XML cannot
/// carry (control characters, malformed UTF-8) is dropped or replaced instead of
/// making the whole report unreadable.
class IssueReportFile {
public:
    /// The document's text, lines ending in "\n".
    static std::string compose(const IssueReport& report);
    /// Replaces the file with the report; false when it could not be written whole.
    static bool write(const std::string& path, const IssueReport& report);
};
