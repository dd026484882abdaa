#pragma once

#include <string>
#include <vector>

/// Where the program keeps its files, and simple folder questions. Folder texts
/// always end with "/", so callers append file names directly.
class IPlatformHelpers {
public:
    enum FolderKind : int {
        FOLDER_RESOURCES = 0,
        FOLDER_USER_DATA = 1,
        FOLDER_APP_DATA = 2,
        FOLDER_CACHE = 3,
    };

    /// Bare names of the files (not folders) of a folder, in the system's order.
    virtual std::vector<std::string> listFileNames(const std::string& folder) const = 0;
    /// The files of a folder whose name ends with suffix (case matters), in listing
    /// order; as bare names or as the folder text followed by the name.
    virtual std::vector<std::string> listFilesWithSuffix(const std::string& folder, const std::string& suffix,
                                                         bool bareNames) const = 0;
    /// The folder of a kind followed by subPath ("" and "." add nothing) and "/".
    /// Every kind but the resources is created when missing; an unknown kind has
    /// no folder and gives subPath alone.
    virtual std::string folderPath(int kind, const std::string& subPath) const = 0;

    virtual ~IPlatformHelpers() = default;
};
