/*
 * Keeps the text in a mutex-guarded member; getText copies it before the lock is released.
 */
#include "Zava/Zava_Main/interfaces/InMemoryClipboardManager.h"

std::string InMemoryClipboardManager::getText() {
    const std::lock_guard<std::mutex> lock(mMutex);
    return mText;
}

void InMemoryClipboardManager::setText(const std::string& text) {
    const std::lock_guard<std::mutex> lock(mMutex);
    mText = text;
}
