#pragma once

#include "Zava/Zava_Main/interfaces/FlightManagerObserver.h"
#include "screens/flightlists/FlightData.h"
#include "screens/flightlists/FlightNumberData.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>

class IFlightManager;

namespace dispatcher {
class IProfilesManager;
}

namespace Gui {

/// Feeds one flight list: the flight manager reports changed flights, flight
/// numbers and the selection on any thread, and only the keys are recorded
/// here; update() on the GUI thread builds the records from the stores and
/// hands them to the list's callbacks. The last report of a key's existence
/// wins, so a flight removed and then reported again stays in the list.
class FlightListDataManager final : public FlightManagerObserver {
public:
    using ProfilesSource = std::function<std::shared_ptr<dispatcher::IProfilesManager>()>;
    using FlightUpdated = std::function<void(std::string, const FlightData&)>;
    using FlightNumberUpdated = std::function<void(std::string, const FlightNumberData&)>;
    using KeyCallback = std::function<void(std::string)>;

    /// The controller's flight manager and the dispatcher's profiles manager.
    FlightListDataManager();
    /// Registers with the flight manager when there is one; the profiles are looked up on every pass.
    FlightListDataManager(IFlightManager* flightManager, ProfilesSource profiles);
    ~FlightListDataManager();
    FlightListDataManager(const FlightListDataManager&) = delete;
    FlightListDataManager& operator=(const FlightListDataManager&) = delete;

    /// Flights reported while no callback was installed are delivered in the next pass.
    void setOnFlightUpdated(FlightUpdated callback);
    void setOnFlightRemoved(KeyCallback callback);
    /// As setOnFlightUpdated.
    void setOnFlightNumberUpdated(FlightNumberUpdated callback);
    void setOnFlightNumberRemoved(KeyCallback callback);
    /// An empty key means that no flight is selected.
    void setOnSelectedFlightChanged(KeyCallback callback);

    /// GUI thread: updates, then removals, then the selection; all callbacks run in here.
    void update();

    void flightUpdated(const std::string& flightKey) override;
    void flightRemoved(const std::string& flightKey) override;
    void flightStateChanged(const std::string& flightKey) override;
    void flightNumberUpdated(const std::string& flightNumber) override;
    void flightNumberRemoved(const std::string& flightNumber) override;
    void flightNumberProfileChanged(const std::string& flightNumber) override;
    void selectedFlightChanged(const std::string& flightKey) override;

private:
    /// With removed, the key's pending removal is dropped: the flight exists again.
    void recordUpdated(std::set<std::string>& updated, std::set<std::string>* removed, const std::string& key);
    void recordRemoved(std::set<std::string>& updated, std::set<std::string>& removed, const std::string& key);
    std::set<std::string> takeKeys(std::set<std::string>& keys);
    void deliverUpdatedFlights();
    void deliverUpdatedNumbers();
    void deliverRemovals();
    void deliverSelection();

    std::mutex mMutex;
    std::atomic<bool> mUpdatesPending{false};
    std::atomic<bool> mRemovalsPending{false};
    std::atomic<bool> mSelectionPending{false};
    std::set<std::string> mUpdatedFlights;
    std::set<std::string> mRemovedFlights;
    std::set<std::string> mUpdatedNumbers;
    std::set<std::string> mRemovedNumbers;
    std::string mSelectedFlight;

    IFlightManager* const mFlightManager;
    const ProfilesSource mProfiles;

    FlightUpdated mOnFlightUpdated;
    KeyCallback mOnFlightRemoved;
    FlightNumberUpdated mOnFlightNumberUpdated;
    KeyCallback mOnFlightNumberRemoved;
    KeyCallback mOnSelectedFlightChanged;
};

}  // namespace Gui
