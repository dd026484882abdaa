#pragma once

#include <string>
#include <vector>

/// Where the program keeps its files, and simple questions about paths. Folder
/// texts always end with "/", so callers append file names directly. Paths may
/// use "/" or "\" as separators.
class IPlatformHelpers {
public:
    enum FolderKind : int {
        FOLDER_RESOURCES = 0,
        FOLDER_USER_DATA = 1,
        FOLDER_APP_DATA = 2,
        FOLDER_CACHE = 3,
    };

    /// What `listEntries` keeps.
    enum EntryFilter : int {
        /// Every entry: Linux has no "normal" attribute to drop.
        ENTRIES_WITHOUT_NORMAL = 0,
        ENTRIES_FILES_ONLY = 1,
        ENTRIES_ALL = 2,
    };

    // Listings throw std::invalid_argument for an empty folder text, give an empty
    // list for a folder that cannot be read, never hold "." or "..", and keep the
    // file system's order (callers that need an order sort).

    /// Bare names of the files (not folders) of a folder.
    virtual std::vector<std::string> listFileNames(const std::string& folder) const = 0;
    /// The files of a folder, each as the folder text followed by its name.
    virtual std::vector<std::string> listFilePaths(const std::string& folder) const = 0;
    /// Bare names of every entry, folders included.
    virtual std::vector<std::string> listEntryNames(const std::string& folder) const = 0;
    /// Every entry as the folder text followed by its name.
    virtual std::vector<std::string> listEntryPaths(const std::string& folder) const = 0;
    /// Filter 1: files only; any other value: every entry.
    virtual std::vector<std::string> listEntries(const std::string& folder, int filter, bool bareNames) const = 0;
    /// The files of a folder whose name ends with suffix (case matters), in listing
    /// order; as bare names or as the folder text followed by the name.
    virtual std::vector<std::string> listFilesWithSuffix(const std::string& folder, const std::string& suffix,
                                                         bool bareNames) const = 0;
    /// Something is at path (a dangling link counts); "*", "?" and "[" match as in a shell.
    virtual bool exists(const std::string& path) const = 0;
    /// The text after the last "/" or "\"; the whole path without one.
    virtual std::string fileName(const std::string& path) const = 0;
    /// The text before the last "/" or "\"; the whole path without one.
    virtual std::string folderOf(const std::string& path) const = 0;
    /// The path with its file name cut at the name's first ".".
    virtual std::string withoutExtension(const std::string& path) const = 0;
    /// The file name's text after its first "."; empty without one.
    virtual std::string extension(const std::string& path) const = 0;
    /// A Linux path from the root, or one with a drive (":\" or ":/").
    virtual bool isAbsolute(const std::string& path) const = 0;
    /// The folder of a kind followed by subPath ("" and "." add nothing) and "/".
    /// Every kind but the resources is created when missing; an unknown kind has
    /// no folder and gives subPath alone. "\" in subPath becomes "/".
    virtual std::string folderPath(int kind, const std::string& subPath) const = 0;
    /// The path's status can be read (a file or a folder, links followed).
    virtual bool pathExists(const std::string& path) const = 0;
    /// A folder, once one trailing "/" is removed.
    virtual bool isDirectory(const std::string& path) const = 0;

    virtual ~IPlatformHelpers() = default;
};
