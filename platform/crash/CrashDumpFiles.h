#pragma once

#include <string>

namespace kivplatform {

/// The crash record of the last crash and of the one before, in the log folder.
class CrashDumpFiles {
public:
    static constexpr const char* LAST_DUMP = "Kiv-minidump.dmp";
    static constexpr const char* PREVIOUS_DUMP = "Kiv-prev.minidump.dmp";

    /// folder ends with "/" or is empty (the current folder).
    explicit CrashDumpFiles(std::string folder) : mFolder(std::move(folder)) {}

    std::string lastDumpPath() const { return mFolder + LAST_DUMP; }
    std::string previousDumpPath() const { return mFolder + PREVIOUS_DUMP; }

    /// At start: the previous dump goes, the last one becomes the previous one.
    /// Missing files are no error, so after a crash two clean starts leave none.
    void rotate() const;

private:
    std::string mFolder;
};

}  // namespace kivplatform
