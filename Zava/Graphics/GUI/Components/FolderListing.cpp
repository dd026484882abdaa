/*
 * Builds the listing of one folder: the parent entry, then the folders, then the files matching
 * the pattern, found in two passes over the same folder. The stop flag is read before each fetch,
 * so a stopped listing returns what it has gathered so far. An entry whose type cannot be read, or
 * whose link leads out of the root, is left out without a report.
 */
#include "Zava/Graphics/GUI/Components/FolderListing.h"

#include "framework/files/FileFinder.h"

#include <sys/stat.h>

#include <array>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <system_error>

namespace Gui {

namespace {

namespace fs = std::filesystem;

/// Control characters would break the label's lines; the name keeps its bytes.
std::string labelFor(const std::string& name) {
    std::string label = name;
    for (char& c : label) {
        // Compared as unsigned, because bytes of UTF-8 letters are negative where char is signed
        // and would be replaced as well.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
            c = '?';
        }
    }
    return label;
}

}  // namespace

std::string FolderListing::join(const std::string& folder, const std::string& name) {
    // "/" and "a" give "/a", not "//a"; "/home" and "a" give "/home/a".
    if (!folder.empty() && folder.back() == '/') {
        return folder + name;
    }
    return folder + "/" + name;
}

std::string FolderListing::modifiedDate(const std::string& fullPath) {
    struct stat info {};
    // stat follows links, so a link shows its target's date. The date is in UTC, and any failure
    // gives an empty text.
    if (::stat(fullPath.c_str(), &info) != 0) {
        return {};
    }
    std::tm fields{};
    if (gmtime_r(&info.st_mtime, &fields) == nullptr) {
        return {};
    }
    std::array<char, 260> text{};
    // tm_year counts from 1900 and tm_mon from 0, so 124, 0 and 5 become "2024-01-05".
    const int written = std::snprintf(text.data(), text.size(), "%d-%02d-%02d", fields.tm_year + 1900,
                                      fields.tm_mon + 1, fields.tm_mday);
    // snprintf returns the length it needed, so a value of the buffer's size or more means the
    // text was cut.
    if (written < 0 || static_cast<std::size_t>(written) >= text.size()) {
        return {};
    }
    return text.data();
}

bool FolderListing::leadsOutOfRoot(const std::string& fullPath, const std::string& root) {
    std::error_code error;
    if (!fs::is_symlink(fs::symlink_status(fullPath, error)) || error) {
        return false;
    }
    if (root.empty()) {
        return false;
    }
    const fs::path target = fs::weakly_canonical(fullPath, error);
    if (error) {
        // A link that cannot be resolved counts as leading out.
        return true;
    }
    // The root is resolved too, since a root reached through a link would otherwise not match the
    // resolved target.
    const fs::path base = fs::weakly_canonical(root, error);
    if (error) {
        return true;
    }
    const fs::path relative = target.lexically_relative(base);
    // With root "/data", target "/data/a" gives "a" and is inside, "/etc" gives "../etc" and is
    // outside, and the root itself gives ".".
    return relative.empty() || *relative.begin() == "..";
}

void FolderListing::searchEntries(const FolderRequest& request, const std::string& wildcard, bool folders,
                                  const std::atomic<bool>& stop, std::vector<DirectoryEntry>& entries) {
    FileFinder finder;
    finder.setIncludeFiles(!folders);
    finder.setIncludeDirectories(folders);
    if (!finder.findFirst(join(request.path, wildcard))) {
        return;
    }
    // Each findNext makes the fetched name current; the last one comes with false.
    for (bool more = true; more && !stop.load();) {
        more = finder.findNext();
        const std::string name = finder.currentName();
        if (name.empty() || finder.isDotEntry()) {
            continue;
        }
        const std::string full = join(request.path, name);
        std::error_code error;
        // Follows links, so a link to a folder is listed among the folders.
        const bool directory = fs::is_directory(full, error);
        if (error || directory != folders || leadsOutOfRoot(full, request.root)) {
            continue;
        }
        if (folders) {
            entries.push_back({name, labelFor(name), "", DirectoryEntry::TYPE_FOLDER});
        } else {
            entries.push_back({name, labelFor(name), modifiedDate(full), DirectoryEntry::TYPE_FILE});
        }
    }
}

std::vector<DirectoryEntry> FolderListing::list(const FolderRequest& request, const std::atomic<bool>& stop) {
    std::vector<DirectoryEntry> entries;
    // No parent entry at the root, which keeps the user from walking above it. The texts are
    // compared as they are, so both must be trimmed alike.
    if (request.path != request.root && request.showParent) {
        entries.push_back({"..", "..", "", DirectoryEntry::TYPE_FOLDER});
    }
    searchEntries(request, "*.*", true, stop, entries);
    searchEntries(request, request.pattern, false, stop, entries);
    return entries;
}

}  // namespace Gui
