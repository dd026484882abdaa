#pragma once

#include <mutex>
#include <string>
#include <vector>

/// Texts in insertion order, each at most once when added through add(); any
/// thread may use it. Texts compare exactly.
class GuardedStringList {
public:
    /// True when the text was absent and is now added.
    bool add(const std::string& text);
    bool contains(const std::string& text) const;
    std::vector<std::string> copy() const;
    /// Removes every occurrence; true when there was one.
    bool remove(const std::string& text);
    void clear();

private:
    mutable std::mutex mMutex;
    std::vector<std::string> mTexts;
};
