#pragma once

#include "framework/files/FallbackFolders.h"

#include <string>

/// Packs what an issue report sends, read from the log folder (the user's data): the
/// current and previous runs' logs into "report.zip", then the last and the previous crash
/// record when they exist. The archive goes into the first of places that takes it, so that a
/// log folder that cannot be written still sends its logs. The archive's path, or an empty
/// text when no archive was written.
std::string packIssueReport(const std::string& logFolder, const zuz::FallbackFolders& places);

/// What the report says in place of an archive that packIssueReport did not write.
std::string issueReportNotPacked(const std::string& logFolder);
