/*
 * Two separate slots, each with its own mutex, are overwritten by the pushing threads and emptied
 * by deliver(), which swaps the content out under the lock and parses or calls back after
 * releasing it.
 */
#include "Zava/Zava_Main/AidConnectionRelay.h"

#include <sstream>
#include <utility>

AidConnectionRelay::AidConnectionRelay(StateCallback stateCallback, ListCallback listCallback)
    : mStateCallback(std::move(stateCallback)), mListCallback(std::move(listCallback)) {}

void AidConnectionRelay::pushState(bool connected) {
    const std::lock_guard lock(mStateMutex);
    mPendingState = connected;
}

void AidConnectionRelay::setDeviceList(const std::string& text) {
    const std::lock_guard lock(mListMutex);
    mDeviceListText = text;
    // An empty text drops an undelivered list and clears the flag, but deliver() makes no list
    // callback for it.
    mDeviceListKnown = !text.empty();
}

void AidConnectionRelay::deliver() {
    std::string listText;
    {
        const std::lock_guard lock(mListMutex);
        listText.swap(mDeviceListText);
    }
    if (!listText.empty()) {
        std::vector<std::string> devices;
        std::istringstream words(listText);
        for (std::string word; words >> word;) {
            devices.push_back(word);
        }
        if (mListCallback) {
            mListCallback(devices);
        }
    }

    std::optional<bool> state;
    {
        const std::lock_guard lock(mStateMutex);
        // Leaves the slot empty, so true followed by false between two frames gives one callback,
        // with false.
        state.swap(mPendingState);
    }
    if (state) {
        // Set before the callback, which therefore already sees the new value in isConnected().
        mConnected = *state;
        if (mStateCallback) {
            mStateCallback(*state);
        }
    }
}
