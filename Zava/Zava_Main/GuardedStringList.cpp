/*
 * Keeps a list of distinct strings behind one mutex, which every method holds for its whole body,
 * so each call is atomic on its own.
 */
#include "Zava/Zava_Main/GuardedStringList.h"

#include <algorithm>

bool GuardedStringList::add(const std::string& text) {
    // The search and the insertion share one lock; otherwise two threads could both miss the text
    // and both add it.
    const std::lock_guard lock(mMutex);
    if (std::find(mTexts.begin(), mTexts.end(), text) != mTexts.end()) {
        return false;
    }
    mTexts.push_back(text);
    return true;
}

bool GuardedStringList::contains(const std::string& text) const {
    const std::lock_guard lock(mMutex);
    return std::find(mTexts.begin(), mTexts.end(), text) != mTexts.end();
}

std::vector<std::string> GuardedStringList::copy() const {
    const std::lock_guard lock(mMutex);
    return mTexts;
}

bool GuardedStringList::remove(const std::string& text) {
    const std::lock_guard lock(mMutex);
    return std::erase(mTexts, text) > 0;
}

void GuardedStringList::clear() {
    const std::lock_guard lock(mMutex);
    mTexts.clear();
}
