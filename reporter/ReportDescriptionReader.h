#pragma once

#include "reporter/ReportDescription.h"

#include <memory>
#include <string>

struct _xmlDoc;
struct _xmlNode;

namespace fennick {

/// Reads the report description file that the main program writes ("report.xml"):
/// root `IssueReport` with `MailAddress` and `Subject` (both required) and optional
/// `Body` and `AttachZip`. Keeps the parsed document until it is destroyed.
class ReportDescriptionReader {
public:
    ReportDescriptionReader() = default;
    ~ReportDescriptionReader() = default;
    ReportDescriptionReader(const ReportDescriptionReader&) = delete;
    ReportDescriptionReader& operator=(const ReportDescriptionReader&) = delete;

    /// Parses the file and returns its `IssueReport` root; throws LoggedException
    /// when the file cannot be parsed or has another root.
    _xmlNode* readRoot(const std::string& path);

    /// Fills the description from the file. An element's value is all of its text
    /// (text, CDATA sections and entity references, comments skipped); a later
    /// element of the same name replaces an earlier value, an empty one changes
    /// nothing. Throws LoggedException when the address or the subject stays empty.
    void read(const std::string& path, ReportDescription& description);

private:
    struct DocFree {
        void operator()(_xmlDoc* doc) const;
    };

    std::unique_ptr<_xmlDoc, DocFree> mDoc;
};

}  // namespace fennick
