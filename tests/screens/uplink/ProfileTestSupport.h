/*
 * Gives profile tests a real profiles manager on a database in a temporary directory, wired to an
 * in-process notification dispatcher. Widgets under test reach both through the services object,
 * and their callbacks run synchronously inside notify. The services capture this fixture's
 * address, so whatever is built from them must not outlive it.
 */
#pragma once

#include "framework/notifications/INotificationManager.h"
#include "screens/uplink/ProfileServices.h"
#include "services/dispatcher/ProfilesManager.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace profiletest {

/// Hands every notification to the listeners of its name on the posting
/// thread, as the application's notification manager does.
class DispatchingNotifications final : public zuz::INotificationManager {
public:
    int registerListener(const std::string& name, const Callback& callback) override {
        const std::lock_guard lock(mMutex);
        // The handle rises with each registration, so a late unregister cannot hit a newer
        // listener. The map is ordered by handle, so listeners run in the order they registered.
        mListeners[++mLastHandle] = {name, callback};
        return mLastHandle;
    }
    void unregister(const std::string&, int handle) override {
        const std::lock_guard lock(mMutex);
        mListeners.erase(handle);
    }
    bool notify(const std::string& type, const std::string& content) override {
        // Callbacks are copied under the lock and run after its release. The mutex is not
        // recursive, so a listener that registers, unregisters or posts in turn would otherwise
        // lock up.
        std::vector<Callback> called;
        {
            const std::lock_guard lock(mMutex);
            for (const auto& [handle, listener] : mListeners) {
                if (listener.first == type) {
                    called.push_back(listener.second);
                }
            }
        }
        for (const Callback& listener : called) {
            listener(type, content);
        }
        return !called.empty();
    }
    std::size_t listeners() {
        const std::lock_guard lock(mMutex);
        return mListeners.size();
    }

private:
    std::mutex mMutex;
    std::map<int, std::pair<std::string, Callback>> mListeners;
    int mLastHandle = 0;
};

/// The real profiles manager on a "profiles.sqlite3" of its own, with the default profile.
struct RealProfiles {
    RealProfiles() {
        EXPECT_TRUE(manager->load((dir / "profiles.sqlite3").string()));
        manager->addDefaultProfile();
    }

    Gui::ProfileServices services() {
        return Gui::ProfileServices{[this] { return std::shared_ptr<dispatcher::IProfilesManager>(manager); },
                                    [this] { return &notifications; }};
    }

    /// A saved profile of that name; its key.
    std::string add(const std::string& name) {
        WeatherProfile profile(name);
        profile.setProductsFromText("RADAR");
        return manager->addProfile(profile);
    }

    // The directory and the dispatcher are declared before the manager because its construction
    // uses the dispatcher and its database lies in the directory.
    kivtest::TempDir dir;
    DispatchingNotifications notifications;
    std::shared_ptr<dispatcher::ProfilesManager> manager =
        std::make_shared<dispatcher::ProfilesManager>(nullptr, &notifications);
};

}  // namespace profiletest
