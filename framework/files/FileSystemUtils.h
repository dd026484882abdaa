#pragma once

#include <string>

// Folder creation, existence and removal. Failures are returned, never thrown.
namespace Zava {

/// Creates the folder and, when needed, its missing parents; an existing folder is success.
bool CreateDir(const std::string& path);
bool FileExists(const std::string& path);
bool PathExists(const std::string& path);
bool IsDirectory(const std::string& path);
/// The identity on this platform; answers whether the path exists.
bool ResolvePath(const std::string& path, std::string& resolved);
/// resolved = folder + name + "." + extension; answers whether that file exists.
bool ComposeFilePath(const std::string& folder, const std::string& name, const std::string& extension,
                     std::string& resolved);
/// Deletes everything below the folder and then the folder; 0 on success, -1 when it cannot be opened.
int RemoveDirectoryTree(const std::string& path);
void TrimTrailingPathSeparators(std::string& path);

}  // namespace Zava
