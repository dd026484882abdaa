#pragma once

#include <filesystem>

namespace kivtest {

/// Makes a folder the process's working folder while it lives and puts the
/// earlier one back when it goes: files that the code under test writes under a
/// relative name (the application state, ...) then stay out of the folder the
/// test program was started from, which parallel test processes share.
class ScopedWorkingFolder {
public:
    explicit ScopedWorkingFolder(const std::filesystem::path& folder);
    ~ScopedWorkingFolder();
    ScopedWorkingFolder(const ScopedWorkingFolder&) = delete;
    ScopedWorkingFolder& operator=(const ScopedWorkingFolder&) = delete;

private:
    std::filesystem::path mPrevious;
};

}  // namespace kivtest
