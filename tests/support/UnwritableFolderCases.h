#pragma once

#include "tests/support/TempDir.h"

#include <filesystem>

namespace kivtest {

/// Where a file the user hands on goes when the user-data folder cannot be written: the cache
/// folder, else a private temporary folder, else nowhere.
struct UnwritableFolderCase {
    const char* what;
    bool cacheWritable;
    bool temporaryWritable;
};

inline constexpr UnwritableFolderCase kUnwritableFolderCases[] = {
    {"cache", true, true}, {"temporary folder", false, true}, {"nowhere", false, false}};

/// The shared temporary folder at path, or, as no permission stops root, a file in its place.
inline void makeTemporaryFolder(const std::filesystem::path& path, bool writable) {
    std::filesystem::remove_all(path);
    if (writable) {
        std::filesystem::create_directories(path);
    } else {
        writeFile(path, "a file, not a folder");
    }
}

}  // namespace kivtest
