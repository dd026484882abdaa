#pragma once

#include "weather/store/Callbacks.h"

#include <atomic>
#include <future>
#include <string>

namespace wxtexttest {

/// Counts the calls of one observer binding.
struct ObserverCount {
    std::atomic<int> calls{0};

    Zava::CallbackBinding binding() { return Zava::CallbackBinding{this, &ObserverCount::onCall}; }
    static void onCall(void* self) { ++static_cast<ObserverCount*>(self)->calls; }
};

/// A text product that holds its next file, once decoded, before it stores it, until the
/// test lets it go on.
template <typename Product>
class HeldProduct : public Product {
public:
    HeldProduct() : Product(nullptr) {}

    /// Holds the next file; told when it is held.
    std::future<void> holdNextFile() {
        mHolding = true;
        mHeld = std::promise<void>();
        return mHeld.get_future();
    }
    void letGo() { mGoOn.set_value(); }

protected:
    void fileDecoded() override {
        if (mHolding) {
            mHolding = false;
            mHeld.set_value();
            mGoOn.get_future().wait();
        }
    }

private:
    bool mHolding = false;
    std::promise<void> mHeld;
    std::promise<void> mGoOn;
};

}  // namespace wxtexttest
