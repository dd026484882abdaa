#pragma once

#include "framework/logger/ILoggerService.h"

#include <stdexcept>
#include <string>

/// A runtime error that leaves "Exception: " and its text in the log at level
/// ERROR when it is built, so the log shows where a run went wrong even if it
/// is caught far away.
class LoggedException : public std::runtime_error {
public:
    /// Logged under the main module, with a line end after the text.
    explicit LoggedException(const std::string& text);
    /// Logged under module, as is.
    LoggedException(const std::string& text, zuz::ModuleId module);

private:
    static void log(zuz::ModuleId module, const std::string& line);
};
