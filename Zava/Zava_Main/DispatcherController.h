#pragma once

#include "Zava/Zava_Main/DispatcherControllerObserver.h"
#include "Zava/Zava_Main/interfaces/FlightManagerObserver.h"
#include "messaging/tiles/UplinkWxSettings.h"
#include "services/dispatcher/WeatherProfile.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>

class ApplicationDelegate;
class FlightManager;
class IMapProductControl;

namespace dispatcher {
class IProfilesManager;
}
namespace zuz {
class IConfigManager;
class INotificationManager;
}  // namespace zuz

/// In dispatcher mode, keeps the weather profile the dispatcher works with and
/// mirrors it onto the screen: its product groups as the map's products, its
/// aircraft as the shown flights and the flight numbers flagged in the profile,
/// its periodic-update setting in the weather panel. Remembers the selected
/// profile across runs. Events from other threads only set flags; update()
/// does the work on the GUI thread, where every other operation runs too.
class DispatcherController final : public FlightManagerObserver {
public:
    /// Where the controller finds what it only borrows; by default the
    /// process-wide services, each looked up anew on every use.
    struct Sources {
        std::function<std::shared_ptr<dispatcher::IProfilesManager>()> profiles;
        std::function<zuz::INotificationManager*()> notifications;
        std::function<zuz::IConfigManager*()> config;
        std::function<ApplicationDelegate*()> delegate;
    };
    static Sources globalSources();

    static constexpr const char* kActiveProfileNotification = "DispatcherActiveProfile";
    static constexpr const char* kProfileListNotification = "DispatcherProfileList";
    static constexpr const char* kSection = "Display";
    static constexpr const char* kSelectedProfileKey = "SelectedProfile";
    static constexpr std::int32_t kProductGroupCount = 14;
    /// The groups the map can switch; the others (high-resolution temperature and winds)
    /// travel in a profile's product set but have no switch on the map.
    static constexpr std::int32_t kMapProductGroupCount = 12;

    explicit DispatcherController(Sources sources = globalSources());
    ~DispatcherController();
    DispatcherController(const DispatcherController&) = delete;
    DispatcherController& operator=(const DispatcherController&) = delete;

    /// Not owned; none until the map exists.
    void setMapManager(IMapProductControl* map) { mMap = map; }
    /// Not owned; the controller observes it until it is replaced or set to none.
    void setFlightManager(FlightManager* flightManager);

    /// Per frame, GUI thread: the work the flags ask for, each flag taken once.
    void update();

    bool getWeatherProductState(std::int32_t group);
    /// The profile's weather settings with the products the map shows.
    zuz::com::UplinkWxSettings getCurrentSettings();
    /// Switches the group on the map and in the profile.
    void setProductState(std::int32_t group, bool on);
    /// Takes the settings into the profile and the products onto the map.
    void setSettings(const zuz::com::UplinkWxSettings& settings);
    bool isPeriodicEnabled() const { return mProfile.periodicEnabled; }
    std::int32_t getPeriodicMinutes() const { return mProfile.periodicMinutes; }
    /// Marks the profile the dispatcher edits as changed; nothing without a profiles manager.
    void markProfileModified();
    /// Tells every observer, also when nothing changed.
    void setPeriodicUpdate(bool enabled, std::int32_t minutes);
    /// The aircraft identifiers, in order, separated by one blank.
    std::string getAircraftsText() const { return mProfile.getAircraftsText(); }
    /// Opens the profiles store at path and makes sure it holds the default profile; false without a
    /// profiles manager or when the store cannot be used. Received settings are kept there on either side.
    bool openProfileStore(const std::string& path);
    /// Stores a temporary copy of the profile; its new id, or empty when none was added.
    std::string saveTemporaryProfile();
    const WeatherProfile& getProfile() const { return mProfile; }

    /// An observer stands at most once and may remove itself from onChanged.
    void addObserver(DispatcherControllerObserver* observer) { mObservers.insert(observer); }
    void removeObserver(DispatcherControllerObserver* observer) { mObservers.erase(observer); }

    /// Any thread: only marks the aircraft set for a rebuild.
    void flightNumberProfileChanged(const std::string& flightNumber) override;

private:
    void rebuildAircraftSet();
    void restoreSelection();
    void reloadActiveProfile();
    void applyProductStates();
    void applyFlights(dispatcher::IProfilesManager& profiles);
    void switchProduct(std::int32_t group, bool on);
    int listen(const char* name, std::atomic<bool>& flag);

    const Sources mSources;
    int mActiveProfileHandle = 0;
    int mProfileListHandle = 0;
    std::atomic<bool> mActiveProfileChanged{true};
    std::atomic<bool> mProfileListChanged{true};
    std::atomic<bool> mProfileFlightsChanged{true};
    std::atomic<bool> mRestorePending{true};
    IMapProductControl* mMap = nullptr;
    FlightManager* mFlightManager = nullptr;
    WeatherProfile mProfile;
    std::set<DispatcherControllerObserver*> mObservers;
};
