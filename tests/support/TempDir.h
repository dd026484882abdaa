#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace kivtest {

/// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return mPath; }
    /// The folder as text ending with "/".
    std::string str() const { return mPath.string() + "/"; }
    std::filesystem::path operator/(const std::string& name) const { return mPath / name; }

private:
    std::filesystem::path mPath;
};

std::string readFile(const std::filesystem::path& file);
/// Throws when the file cannot be opened or not all of it is written.
void writeFile(const std::filesystem::path& file, const std::string& content);
/// The names of what the folder holds, sorted.
std::vector<std::string> namesIn(const std::filesystem::path& folder);

}  // namespace kivtest
