#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

/// Texts that changed since the consumer last took them, in the order they
/// first changed. Any thread may add; the consumer asks isChanged() first, so
/// that an idle list costs it no lock.
class ChangeList {
public:
    /// Adds the text when absent; marks the list changed when it did.
    void add(const std::string& text);
    /// add() for each text in order.
    void add(const std::vector<std::string>& texts);
    /// Every text, leaving the list empty and unchanged.
    std::vector<std::string> takeAll();
    /// Withdraws every occurrence; the changed mark stays as it was.
    void remove(const std::string& text);
    bool isChanged() const { return mChanged.load(); }

private:
    std::atomic<bool> mChanged{false};
    std::mutex mMutex;
    std::vector<std::string> mTexts;
};
