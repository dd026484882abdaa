/*
 * Logs during construction, so a throw leaves a trace even when the catcher stays silent.
 */
#include "Zava/Graphics/Utils/LoggedException.h"

#include "framework/logger/Logger.h"

LoggedException::LoggedException(const std::string& text, zuz::ModuleId module) : std::runtime_error(text) {
    ZUZ_LOG(zuz::LOG_ERROR, module, "Exception: " << text);
}
