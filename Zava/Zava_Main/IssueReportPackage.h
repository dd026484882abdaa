#pragma once

#include <string>

/// Packs what an issue report sends, in the log folder (the user's data): the
/// current and previous runs' logs into "report.zip", then the last and the
/// previous crash record when they exist. The archive's path, or an empty text
/// when no archive was written there.
std::string packIssueReport(const std::string& logFolder);

/// What the report says in place of an archive that packIssueReport did not write.
std::string issueReportNotPacked(const std::string& logFolder);
