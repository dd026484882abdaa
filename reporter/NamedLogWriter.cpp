/*
 * Forwards log lines to the target under one fixed logger name: the name passed to write is
 * ignored, and the target alone decides what is enabled.
 */
#include "reporter/NamedLogWriter.h"

namespace fennick {

NamedLogWriter::NamedLogWriter(zuz::ILoggerService& target, std::string loggerName)
    : mTarget(target), mLoggerName(std::move(loggerName)) {}

bool NamedLogWriter::isEnabled(int level, zuz::ModuleId module) const {
    return mTarget.isEnabled(level, module);
}

void NamedLogWriter::write(int level, zuz::ModuleId module, const std::string& text, const std::string&) {
    mTarget.write(level, module, text, mLoggerName);
}

}  // namespace fennick
