/*
 * A linear search under the mutex keeps each waiting text once, at its first position.
 */
#include "Zava/Zava_Main/ChangeList.h"

#include <algorithm>
#include <utility>

void ChangeList::add(const std::string& text) {
    const std::lock_guard lock(mMutex);
    if (std::find(mTexts.begin(), mTexts.end(), text) == mTexts.end()) {
        mTexts.push_back(text);
        mChanged = true;
    }
}

void ChangeList::add(const std::vector<std::string>& texts) {
    for (const std::string& text : texts) {
        // Locks per text, so takeAll() may split the batch.
        add(text);
    }
}

std::vector<std::string> ChangeList::takeAll() {
    const std::lock_guard lock(mMutex);
    // Cleared under the lock, so a later add() marks the list again.
    mChanged = false;
    return std::exchange(mTexts, {});
}

void ChangeList::remove(const std::string& text) {
    const std::lock_guard lock(mMutex);
    std::erase(mTexts, text);
}
