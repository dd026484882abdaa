/*
 * Writes one warning to the log with a rejected file's kind, the reason and its path.
 */
#include "weather/store/RejectedFile.h"

#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"

namespace Zava {

void logRejectedFile(const std::string& kind, const std::string& reason, const std::string& path) {
    ZUZ_LOG(zuz::LOG_WARN, zuz::modules::WXDM, kind << " file rejected (" << reason << "): " << path);
}

}  // namespace Zava
