#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace Zava {

/// A plain callback: the function is called with its context. A null function stays
/// registered but is never called.
struct CallbackBinding {
    void* context = nullptr;
    void (*function)(void* context) = nullptr;
};

/// Callbacks keyed by product name, called when new data of that product was stored.
/// The lock is recursive so that a callback may register or unregister on its own thread;
/// callbacks run while it is held.
class Callbacks {
public:
    virtual ~Callbacks() = default;

    /// The same binding registered twice is called twice.
    virtual void registerCallback(const std::string& name, const CallbackBinding& binding);
    /// Removes every binding of the context under every name; emptied names disappear.
    virtual void unregisterCallbacks(const void* context);
    virtual void call(const std::string& name);
    virtual void callAll();

    bool hasName(const std::string& name) const;

private:
    void callLocked(const std::string& name);

    mutable std::recursive_mutex mMutex;
    std::map<std::string, std::vector<CallbackBinding>> mBindings;
};

}  // namespace Zava
