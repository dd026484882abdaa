/*
 * Keeps callbacks by name and handle, and calls those registered under a notification's type on
 * the notifying thread. The recursive mutex guards the listener table; the mode decides whether it
 * stays locked while the callbacks run. The mode starts as blocking and can be changed by name,
 * directly or from service properties.
 */
#include "framework/notifications/NotificationManager.h"

#include "framework/logger/Logger.h"

#include <exception>

namespace zuz {
namespace {

const ModuleId NTFM = moduleId("NTFM");

/// The fields of a diagnostic line, composed only when the line is written.
std::string fields(int mode, const std::string& type, const std::string& content) {
    return "mode=\"" + std::to_string(mode) + "\" type=\"" + type + "\" content=\"" + content + "\" ";
}

}  // namespace

int NotificationManager::registerListener(const std::string& name, const Callback& callback) {
    std::lock_guard lock(mMutex);
    HandleMap& handles = mListeners[name];
    // One counter serves all names, so handles start at 1 and differ even between names;
    // unregister still needs the name the handle was given for.
    const int handle = ++mHandleCounter;
    handles.emplace(handle, callback);
    return handle;
}

void NotificationManager::unregister(const std::string& name, int handle) {
    std::lock_guard lock(mMutex);
    const auto found = mListeners.find(name);
    if (found != mListeners.end()) {
        found->second.erase(handle);
    }
}

bool NotificationManager::notify(const std::string& type, const std::string& content) {
    ZUZ_LOG(LOG_VER1, NTFM, "InvokeNotification [start]   " << fields(mMode, type, content));
    std::unique_lock lock(mMutex);
    // One reading serves the whole delivery: a listener that calls setMode changes the next
    // notification, not whether this one unlocks.
    const int mode = mMode;
    ZUZ_LOG(LOG_VER1, NTFM, "InvokeNotification [process] " << fields(mode, type, content));

    bool result = false;
    const auto found = mListeners.find(type);
    if (found != mListeners.end()) {
        // Listeners run from a copy, so one that registers or unregisters during the
        // delivery changes only the next one.
        const HandleMap copy = found->second;
        // The copy must be complete before the unlock, since other threads may then change the
        // table.
        if (mode == MODE_NONBLOCKING) {
            lock.unlock();
            ZUZ_LOG(LOG_VER1, NTFM, "InvokeNotification [unlock]  " << fields(mode, type, content));
        }
        if (mode == MODE_BLOCKING || mode == MODE_NONBLOCKING) {
            // The map is ordered by handle, so listeners run in the order they registered.
            for (const auto& [handle, callback] : copy) {
                if (callback) {
                    callback(type, content);
                    result = true;
                }
            }
        }
    }
    ZUZ_LOG(LOG_VER1, NTFM,
            "InvokeNotification [finish]  mode=\"" << mode << "\" res=\"" << (result ? 1 : 0) << "\" type=\"" << type
                                                   << "\" content=\"" << content << "\" ");
    return result;
}

void NotificationManager::setMode(const std::string& mode) {
    std::lock_guard lock(mMutex);
    if (mode == "blocking") {
        mMode = MODE_BLOCKING;
        ZUZ_LOG(LOG_INFO, NTFM, "setMode BLOCKING");
    } else if (mode == "nonblocking") {
        mMode = MODE_NONBLOCKING;
        ZUZ_LOG(LOG_INFO, NTFM, "setMode NONBLOCKING");
    }
}

int NotificationManager::mode() const {
    return mMode;
}

void NotificationManager::loadConfiguration(const ServiceProperties* properties) {
    if (properties == nullptr) {
        return;
    }
    try {
        const auto found = properties->find("mode");
        // Without a "mode" entry setMode gets a text that matches neither name, and the current
        // mode stays.
        setMode(found == properties->end() ? std::string() : any_cast<std::string>(found->second));
    } catch (const std::exception& e) {
        ZUZ_LOG(LOG_ERROR, NTFM, "NotificationManager - exception during load configuration: " << e.what());
    }
}

}  // namespace zuz
