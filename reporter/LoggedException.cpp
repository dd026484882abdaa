/*
 * Logs the message while the exception is being constructed, building the log text only when
 * errors are enabled for the module.
 */
#include "reporter/LoggedException.h"

#include "framework/logger/Logger.h"

namespace fennick {

LoggedException::LoggedException(const std::string& message, zuz::ModuleId module) : std::runtime_error(message) {
    zuz::Logger& logger = zuz::Logger::getInstance();
    if (logger.isEnabled(zuz::LOG_ERROR, module)) {
        logger.log(zuz::LOG_ERROR, module, "Exception: " + message + "\n");
    }
}

}  // namespace fennick
