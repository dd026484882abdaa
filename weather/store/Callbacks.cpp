#include "weather/store/Callbacks.h"

namespace Zava {

void Callbacks::registerCallback(const std::string& name, const CallbackBinding& binding) {
    const std::lock_guard lock(mMutex);
    mBindings[name].push_back(binding);
}

void Callbacks::unregisterCallbacks(const void* context) {
    const std::lock_guard lock(mMutex);
    std::map<std::string, std::vector<CallbackBinding>> kept;
    for (const auto& [name, bindings] : mBindings) {
        for (const auto& binding : bindings) {
            if (binding.context != context) {
                kept[name].push_back(binding);
            }
        }
    }
    mBindings.swap(kept);
}

void Callbacks::call(const std::string& name) {
    const std::lock_guard lock(mMutex);
    callLocked(name);
}

void Callbacks::callAll() {
    const std::lock_guard lock(mMutex);
    std::vector<std::string> names;
    for (const auto& entry : mBindings) {
        names.push_back(entry.first);
    }
    for (const auto& name : names) {
        callLocked(name);
    }
}

bool Callbacks::hasName(const std::string& name) const {
    const std::lock_guard lock(mMutex);
    return mBindings.count(name) != 0;
}

void Callbacks::callLocked(const std::string& name) {
    // A callback may register more bindings under this name (the vector may grow and
    // move) or unregister some (the map may be replaced): index afresh on every step and
    // call only the bindings that were there when the call started.
    const auto found = mBindings.find(name);
    if (found == mBindings.end()) {
        return;
    }
    const std::size_t count = found->second.size();
    for (std::size_t i = 0; i < count; ++i) {
        const auto current = mBindings.find(name);
        if (current == mBindings.end() || i >= current->second.size()) {
            return;
        }
        const CallbackBinding binding = current->second[i];
        if (binding.function != nullptr) {
            binding.function(binding.context);
        }
    }
}

}  // namespace Zava
