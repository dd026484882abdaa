/*
 * Redirects the four platform folder kinds into a temporary folder and restores them afterwards.
 * The settings belong to one process-wide helper, so nested objects must end in reverse order.
 */
#include "tests/support/TempPlatformFolders.h"

#include "framework/platform/PlatformHelpers.h"

#include <filesystem>

namespace kivtest {

namespace {
// Indexed by folder kind, so the order matters.
constexpr std::array<const char*, 4> SUB_FOLDERS = {"resources", "userdata", "appdata", "cache"};
}

TempPlatformFolders::TempPlatformFolders() {
    auto& helpers = PlatformHelpers::getInstance();
    for (int kind = 0; kind < 4; ++kind) {
        const auto index = static_cast<std::size_t>(kind);
        mPrevious[index] = helpers.folder(kind);
        std::filesystem::create_directories(mRoot / SUB_FOLDERS[index]);
        helpers.setFolder(kind, (mRoot / SUB_FOLDERS[index]).string());
    }
}

TempPlatformFolders::~TempPlatformFolders() {
    // This body runs before mRoot is destroyed, so the helper no longer points into the folder
    // when it is removed.
    auto& helpers = PlatformHelpers::getInstance();
    for (int kind = 0; kind < 4; ++kind) {
        helpers.setFolder(kind, mPrevious[static_cast<std::size_t>(kind)]);
    }
}

std::string TempPlatformFolders::folder(int kind) const {
    return PlatformHelpers::getInstance().folder(kind);
}

}  // namespace kivtest
