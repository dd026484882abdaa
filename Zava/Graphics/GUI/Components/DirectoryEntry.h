#pragma once

#include <string>

/// One entry of a folder listing or of the drive list.
struct DirectoryEntry {
    static constexpr int TYPE_DRIVE = 0;
    static constexpr int TYPE_FOLDER = 1;
    static constexpr int TYPE_FILE = 4;

    /// The file-system name (a drive's root path, ".." for the parent entry); original bytes.
    std::string name;
    /// The text shown.
    std::string label;
    /// "year-mm-dd" of the last change; empty for drives, folders and when unreadable.
    std::string date;
    int type = TYPE_FILE;

    bool operator==(const DirectoryEntry&) const = default;
};
