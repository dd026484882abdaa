/*
 * Finds a service's JSON settings file, reads it into a property set and turns faults in its
 * contents into a ConfigurationError that names the file. A name built by serviceFileName goes to
 * loadServiceProperties, and the settings are then applied inside applyServiceProperties under the
 * same name. That way a value of the wrong kind, noticed only when it is used, ends like a file
 * that could not be read. No state is kept here; the folders come from PlatformHelpers.
 */
#include "framework/platform/ServicePropertyFiles.h"

#include "PeltoCore/PeltoSer/include/BadAnyCastException.h"
#include "PeltoCore/PeltoSer/include/BaseException.h"
#include "PeltoCore/PeltoSer/include/JsonProps.h"
#include "PeltoCore/PeltoSer/include/ServiceProperties.h"
#include "framework/platform/ConfigurationError.h"
#include "framework/logger/Logger.h"
#include "framework/platform/PlatformHelpers.h"

#include <filesystem>
#include <sstream>

namespace {

// Links are followed, so a dangling link counts as nothing there. A failed query also gives false,
// which sends loadServiceProperties on to the next place.
bool somethingAt(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::status(path, ec));
}

// The callers append one line end of their own, so those already in the reason are removed first.
std::string withoutLineEnds(std::string text) {
    while (!text.empty() && text.back() == '\n') {
        text.pop_back();
    }
    return text;
}

// Logs the message before throwing, so the reason is on record whatever the catcher does with the
// exception.
[[noreturn]] void raiseUnusable(const std::string& fileName, const std::string& reason) {
    const std::string message =
        "Config " + fileName + " holds a setting that cannot be used: " + withoutLineEnds(reason);
    ZUZ_LOG(zuz::LOG_WARN, zuz::MODULE_MAIN, "Throwing exception: " << message);
    throw zuz::ConfigurationError(__FILE__, __LINE__, fileName, message + "\n");
}

/// The reader's own message does not say which file it was; the start-up's fatal
/// error must, so that the user knows which file to mend.
void readNamed(const std::string& fileName, const std::string& path, zuz::ServiceProperties& props) {
    try {
        zuz::readPropertiesFromJsonFile(path, props);
    } catch (const zuz::BaseException& e) {
        const std::string message =
            "Config " + fileName + " cannot be read (" + path + "): " + withoutLineEnds(e.message());
        ZUZ_LOG(zuz::LOG_WARN, zuz::MODULE_MAIN, "Throwing exception: " << message);
        throw zuz::ConfigurationError(__FILE__, __LINE__, fileName, message + "\n");
    }
}

}  // namespace

std::string serviceFileName(const std::string& qualifiedClassName, std::optional<int> factoryNumber) {
    std::string name;
    for (std::size_t i = 0; i < qualifiedClassName.size(); ++i) {
        // At a "::" the extra increment skips the second colon; a single ":" is copied unchanged.
        // At the last character compare sees a shorter piece, which cannot match.
        if (qualifiedClassName.compare(i, 2, "::") == 0) {
            name += "__";
            ++i;
        } else {
            name += qualifiedClassName[i];
        }
    }
    if (factoryNumber) {
        name += "_factory-" + std::to_string(*factoryNumber);
    }
    return name + ".json";
}

zuz::ServiceProperties loadServiceProperties(const std::string& fileName) {
    const PlatformHelpers& folders = PlatformHelpers::getInstance();
    zuz::ServiceProperties props;
    // Asking for this path also creates the user-data folder when it is missing.
    const std::string userFolder = folders.folderPath(IPlatformHelpers::FOLDER_USER_DATA, "");
    if (!userFolder.empty()) {
        const std::string userCopy = userFolder + fileName;
        if (somethingAt(userCopy)) {
            ZUZ_LOG(zuz::LOG_INFO, zuz::MODULE_MAIN, "Using user config " << fileName << ".");
            // The user's copy replaces the installed file as a whole; the two are not merged. If
            // it cannot be read, the exception leaves this function and the installed file is not
            // tried.
            readNamed(fileName, userCopy, props);
            return props;
        }
    }
    const std::string installed = folders.folderPath(IPlatformHelpers::FOLDER_RESOURCES, "configurations") + fileName;
    if (somethingAt(installed)) {
        readNamed(fileName, installed, props);
        return props;
    }
    ZUZ_LOG(zuz::LOG_ERROR, zuz::MODULE_MAIN, "Config " << fileName << " not found.");
    return props;
}

void applyServiceProperties(const std::string& fileName, const std::function<void()>& use) {
    try {
        use();
    } catch (const zuz::ConfigurationError&) {
        throw;
    } catch (const zuz::PropertyKindError& e) {
        // Whoever mends the file needs the key and what it must hold, not the program's names for them.
        raiseUnusable(fileName, "\"" + e.key() + "\" needs " + e.wantedKind());
    } catch (const zuz::BaseException& e) {
        raiseUnusable(fileName, e.message());
    } catch (const zuz::BadAnyCastException& e) {
        raiseUnusable(fileName, e.what());
    }
}
