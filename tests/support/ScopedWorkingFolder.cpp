#include "tests/support/ScopedWorkingFolder.h"

#include <system_error>

namespace kivtest {

ScopedWorkingFolder::ScopedWorkingFolder(const std::filesystem::path& folder)
    : mPrevious(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
}

ScopedWorkingFolder::~ScopedWorkingFolder() {
    // A destructor must not throw; a start folder that went away leaves nothing to go back to.
    std::error_code ignored;
    std::filesystem::current_path(mPrevious, ignored);
}

}  // namespace kivtest
