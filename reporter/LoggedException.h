#pragma once

#include "framework/logger/ILoggerService.h"

#include <stdexcept>
#include <string>

namespace fennick {

/// A runtime error that leaves its message in the log when it is built, so that the
/// log shows where a run went wrong even if the exception is caught far away.
class LoggedException : public std::runtime_error {
public:
    explicit LoggedException(const std::string& message, zuz::ModuleId module = zuz::MODULE_MAIN);
};

}  // namespace fennick
