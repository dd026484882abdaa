/*
 * Keeps the folder in a function-local static, built on first use, so it can be set even while
 * other static objects are being initialised.
 */
#include "Zava/Graphics/Utils/ResourceFolder.h"

#include <filesystem>

namespace {

std::string& folderSetting() {
    static std::string folder;
    return folder;
}

}  // namespace

void setResourceFolder(const std::string& folder) {
    folderSetting() = folder;
}

const std::string& resourceFolder() {
    return folderSetting();
}

std::string resourcePath(const std::string& relativePath) {
    const std::string& folder = folderSetting();
    if (folder.empty() || std::filesystem::path(relativePath).is_absolute()) {
        return relativePath;
    }
    // The folder /opt/app/ and the path Data/GUI/ give /opt/app/Data/GUI/.
    return (std::filesystem::path(folder) / relativePath).string();
}
