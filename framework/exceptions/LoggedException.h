#pragma once

#include "framework/logger/ILoggerService.h"

#include <stdexcept>
#include <string>

/// A runtime error that leaves "Exception: " and its text in the log when it is
/// built, so the log shows where a run went wrong even if it is caught far away.
class LoggedException : public std::runtime_error {
public:
    explicit LoggedException(const std::string& text, zuz::ModuleId module = zuz::MODULE_MAIN);
};
