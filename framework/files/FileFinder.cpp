/*
 * Runs a wildcard search over one folder and hands out the matches through two names, current and
 * next, with next one entry ahead. findFirst collects and sorts the matches at once and sets only
 * the next name; findNext then shifts next into current and fetches the following entry. The
 * include flags are applied while stepping, not while collecting, so an entry they exclude still
 * takes its turn as an empty name.
 */
#include "framework/files/FileFinder.h"

#include <algorithm>
#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>

namespace {

bool matches(const std::string& pattern, const std::string& name) {
    if (::fnmatch(pattern.c_str(), name.c_str(), 0) == 0) {
        return true;
    }
    // As on the system the pattern comes from, a trailing ".*" also matches no extension at all.
    const std::string anyExtension = ".*";
    // "data.*" against "data" leaves the stem "data", which matches; "*.*" against "readme" leaves
    // "*". The size test keeps a bare ".*" out, whose stem would be empty.
    if (pattern.size() > anyExtension.size() && pattern.ends_with(anyExtension) &&
        name.find('.') == std::string::npos) {
        const std::string stem = pattern.substr(0, pattern.size() - anyExtension.size());
        return ::fnmatch(stem.c_str(), name.c_str(), 0) == 0;
    }
    return false;
}

}  // namespace

FileFinder::FileFinder() = default;

FileFinder::~FileFinder() {
    close();
}

bool FileFinder::findFirst(const std::string& pattern) {
    close();
    const auto separator = pattern.rfind('/');
    const std::string folder = separator == std::string::npos ? "." : pattern.substr(0, separator + 1);
    const std::string wildcard = separator == std::string::npos ? pattern : pattern.substr(separator + 1);

    DIR* dir = ::opendir(folder.c_str());
    if (!dir) {
        return false;
    }
    auto search = std::make_unique<Search>();
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (!matches(wildcard, name)) {
            continue;
        }
        struct stat st {};
        const std::string full = folder.ends_with('/') ? folder + name : folder + "/" + name;
        // stat follows links: a link to a folder counts as a directory, a dangling link as a file.
        const bool directory = ::stat(full.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
        search->entries.push_back({name, directory});
    }
    ::closedir(dir);
    if (search->entries.empty()) {
        return false;
    }
    std::sort(search->entries.begin(), search->entries.end(),
              [](const Entry& a, const Entry& b) { return a.name < b.name; });
    mNextName = search->entries.front().name;
    // Entry 0 is already the next name, so the first findNext fetches entry 1.
    search->position = 1;
    mSearch = std::move(search);
    return true;
}

bool FileFinder::findNext() {
    if (!mSearch) {
        return false;
    }
    // With the matches "a" and "b", the first call makes "a" current and returns true, the second
    // makes "b" current and returns false. The last name thus arrives together with false.
    mCurrentName = mNextName;
    if (mSearch->position >= mSearch->entries.size()) {
        // Nothing left: the name just made current must not come round again.
        mNextName.clear();
        return false;
    }
    const Entry& entry = mSearch->entries[mSearch->position++];
    const bool included = entry.directory ? mIncludeDirectories : mIncludeFiles;
    mNextName = included ? entry.name : std::string();
    return true;
}

bool FileFinder::isDotEntry() const {
    return mSearch && (mCurrentName == "." || mCurrentName == "..");
}

void FileFinder::currentBaseName(std::string& baseName) const {
    const auto dot = mCurrentName.rfind('.');
    baseName = dot == std::string::npos ? mCurrentName : mCurrentName.substr(0, dot);
}

void FileFinder::close() {
    mSearch.reset();
    mCurrentName.clear();
    mNextName.clear();
}

void FileFinder::listBaseNames(const std::string& path, std::vector<std::string>& baseNames) {
    // Without a "/" rfind gives npos, and substr takes the whole path as the folder.
    const std::string folder = path.substr(0, path.rfind('/'));
    if (!findFirst(folder + "/*")) {
        return;
    }
    bool more = true;
    // The body also runs for the call that returned false, since that call made the last name
    // current.
    while (more) {
        more = findNext();
        if (isDotEntry()) {
            continue;
        }
        std::string baseName;
        currentBaseName(baseName);
        // Empty for entries skipped by the include flags and for names such as ".profile", whose
        // only dot comes first.
        if (!baseName.empty()) {
            baseNames.push_back(baseName);
        }
    }
    close();
}
