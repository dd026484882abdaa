#include "framework/exceptions/LoggedException.h"

#include "framework/logger/Logger.h"

LoggedException::LoggedException(const std::string& text, zuz::ModuleId module) : std::runtime_error(text) {
    zuz::Logger& logger = zuz::Logger::getInstance();
    if (logger.isEnabled(zuz::LOG_ERROR, module)) {
        logger.log(zuz::LOG_ERROR, module, "Exception: " + text + "\n");
    }
}
