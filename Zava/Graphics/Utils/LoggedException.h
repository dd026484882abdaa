#pragma once

#include "framework/logger/ILoggerService.h"

#include <stdexcept>
#include <string>

/// A runtime error that writes "Exception: " and its text to the log when it is
/// built, if the module logs errors.
class LoggedException : public std::runtime_error {
public:
    LoggedException(const std::string& text, zuz::ModuleId module);
};
