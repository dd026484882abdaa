#pragma once

#include "Zava/Graphics/GUI/Components/DirectoryEntry.h"

#include <atomic>
#include <string>
#include <vector>

namespace Gui {

/// What one load of the file browser asks for.
struct FolderRequest {
    /// Empty for the drive list.
    std::string path;
    std::string pattern;
    std::string root;
    bool showParent = true;
};

/// The entries of one folder as the file browser shows them: the parent entry
/// (when asked for and not at the root), the folders, then the files matching
/// the wildcard, each group in name order. Links whose target lies outside the
/// root are left out, so the listing never leads out of it. Stops early,
/// between entries, once stop is set.
class FolderListing {
public:
    static std::vector<DirectoryEntry> list(const FolderRequest& request, const std::atomic<bool>& stop);
    /// The last change of a file as "year-mm-dd" in UTC, empty when unreadable.
    static std::string modifiedDate(const std::string& fullPath);
    /// The path of a name inside a folder ("/" joins without doubling).
    static std::string join(const std::string& folder, const std::string& name);

private:
    static void searchEntries(const FolderRequest& request, const std::string& wildcard, bool folders,
                              const std::atomic<bool>& stop, std::vector<DirectoryEntry>& entries);
    static bool leadsOutOfRoot(const std::string& fullPath, const std::string& root);
};

}  // namespace Gui
