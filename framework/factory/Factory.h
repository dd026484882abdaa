#pragma once

#include "framework/factory/Creator.h"

#include <map>
#include <memory>

namespace Zava {

/// Makes objects of Base by name. One process-wide instance per Base and Key,
/// filled during start-up and only read afterwards; no operation locks.
template <typename Base, typename Key>
class Factory {
public:
    static Factory& Instance() {
        if (!sInstance) {
            sInstance.reset(new Factory());
        }
        return *sInstance;
    }

    /// Deletes the instance and every creator it holds; the next Instance() builds a new one.
    static void DestroyInstance() { sInstance.reset(); }

    virtual ~Factory() = default;
    Factory(const Factory&) = delete;
    Factory& operator=(const Factory&) = delete;

    /// Stores the creator under the name, replacing (and deleting) one held before.
    void Register(const Key& name, std::unique_ptr<Creator<Base>> creator) { mCreators[name] = std::move(creator); }

    /// A new object, or null when nothing is registered under the name (no entry is added).
    std::unique_ptr<Base> Create(const Key& name) const {
        const auto found = mCreators.find(name);
        if (found == mCreators.end() || !found->second) {
            return nullptr;
        }
        return found->second->Create();
    }

private:
    Factory() = default;

    std::map<Key, std::unique_ptr<Creator<Base>>> mCreators;

    inline static std::unique_ptr<Factory> sInstance;
};

}  // namespace Zava
