/*
 * Looks for a property file in two folders in order of preference and hands back the first one
 * that can be read.
 */
#include "messaging/amqp/AdapterPropertyFile.h"

#include "PeltoCore/PeltoSer/include/BaseException.h"
#include "PeltoCore/PeltoSer/include/JsonProps.h"
#include "framework/logger/Logger.h"
#include "framework/platform/PlatformHelpers.h"

#include <filesystem>

namespace zuz::com {

bool readServicePropertyFile(const std::string& fileName, ServiceProperties& props) {
    const PlatformHelpers& folders = PlatformHelpers::getInstance();
    const std::string candidates[] = {
        folders.folderPath(IPlatformHelpers::FOLDER_USER_DATA, ".") + fileName,
        folders.folderPath(IPlatformHelpers::FOLDER_RESOURCES, "configurations") + fileName,
    };
    for (const std::string& path : candidates) {
        std::error_code error;
        // The error_code overload makes an unreachable path count as absent instead of throwing.
        if (!std::filesystem::is_regular_file(path, error)) continue;
        try {
            // Read into a local first, so a file that fails halfway leaves the caller's props
            // unchanged.
            ServiceProperties read;
            readPropertiesFromJsonFile(path, read);
            props = std::move(read);
            return true;
        } catch (const BaseException&) {
            // Logged where it was raised; a broken user copy must not hide the shipped one.
        }
    }
    ZUZ_LOG(LOG_ERROR, moduleId("AMQP"), "no readable property file " << fileName);
    return false;
}

}  // namespace zuz::com
