#pragma once

#include <string>

/// Packs what an issue report sends, in the log folder (the user's data): the
/// current and previous runs' logs into "report.zip", then the last and the
/// previous crash record when they exist. The archive's path, or an empty text
/// when the logs could not be packed.
std::string packIssueReport(const std::string& logFolder);
