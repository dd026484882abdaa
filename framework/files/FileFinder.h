#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

/// A wildcard search over one folder. Names come sorted so that results are stable;
/// "*.*" also matches names without a dot.
class FileFinder {
public:
    FileFinder();
    ~FileFinder();
    FileFinder(const FileFinder&) = delete;
    FileFinder& operator=(const FileFinder&) = delete;

    /// Starts a search for a pattern such as "folder/*.txt"; the first match becomes the next name.
    bool findFirst(const std::string& pattern);
    /// Moves the next name into the current one and fetches the following entry;
    /// answers whether an entry was fetched.
    bool findNext();
    bool isDotEntry() const;
    void currentBaseName(std::string& baseName) const;
    const std::string& currentName() const { return mCurrentName; }
    const std::string& nextName() const { return mNextName; }

    void setIncludeFiles(bool include) { mIncludeFiles = include; }
    void setIncludeDirectories(bool include) { mIncludeDirectories = include; }
    void close();

    /// Appends the base names of the entries of the folder of `path` (its text before the last "/").
    void listBaseNames(const std::string& path, std::vector<std::string>& baseNames);

private:
    struct Entry {
        std::string name;
        bool directory;
    };
    struct Search {
        std::vector<Entry> entries;
        std::size_t position = 0;
    };

    std::unique_ptr<Search> mSearch;
    std::string mCurrentName;
    std::string mNextName;
    bool mIncludeFiles = true;
    bool mIncludeDirectories = true;
};
