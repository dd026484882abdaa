/*
 * Builds a runtime error and logs its text at once, from the constructor, so an entry appears even
 * if the exception is never thrown.
 */
#include "framework/exceptions/LoggedException.h"

#include "framework/logger/Logger.h"

LoggedException::LoggedException(const std::string& text) : std::runtime_error(text) {
    log(zuz::MODULE_MAIN, "Exception: " + text + "\n");
}

LoggedException::LoggedException(const std::string& text, zuz::ModuleId module) : std::runtime_error(text) {
    log(module, "Exception: " + text);
}

void LoggedException::log(zuz::ModuleId module, const std::string& line) {
    zuz::Logger& logger = zuz::Logger::getInstance();
    if (logger.isEnabled(zuz::LOG_ERROR, module)) {
        logger.log(zuz::LOG_ERROR, module, line);
    }
}
