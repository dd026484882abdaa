#pragma once

#include "weather/store/Callbacks.h"

#include <atomic>
#include <string>

namespace wxtexttest {

/// Counts the calls of one observer binding.
struct ObserverCount {
    std::atomic<int> calls{0};

    Zava::CallbackBinding binding() { return Zava::CallbackBinding{this, &ObserverCount::onCall}; }
    static void onCall(void* self) { ++static_cast<ObserverCount*>(self)->calls; }
};

}  // namespace wxtexttest
