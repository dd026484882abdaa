#pragma once

#include "framework/logger/ILoggerService.h"

#include <string>

namespace fennick {

/// Passes lines on to another writer under a logger name of its own. The
/// process-wide logger carries the main program's name; the report program's
/// lines must show its own.
class NamedLogWriter final : public zuz::ILoggerService {
public:
    NamedLogWriter(zuz::ILoggerService& target, std::string loggerName);

    bool isEnabled(int level, zuz::ModuleId module) const override;
    void write(int level, zuz::ModuleId module, const std::string& text, const std::string& loggerName) override;

private:
    zuz::ILoggerService& mTarget;
    std::string mLoggerName;
};

}  // namespace fennick
