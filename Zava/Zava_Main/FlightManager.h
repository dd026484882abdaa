#pragma once

#include "Zava/Zava_Main/ObserverList.h"
#include "Zava/Zava_Main/interfaces/FlightManagerObserver.h"
#include "Zava/Zava_Main/interfaces/IFlightManager.h"
#include "services/dispatcher/IAircraftsAndFlights.h"
#include "services/dispatcher/IFlightPlanNumbers.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace dispatcher {
class IProfilesManager;
}
namespace zuz {
class INotificationManager;
}

/// The dispatcher's flights as the screens see them: which are shown on the
/// map, which flight numbers belong to the active weather profile and which
/// flight is selected. Service reports arrive on service threads; the GUI
/// operations run on the GUI thread.
class FlightManager final : public flight::AircraftsAndFlightsObserver,
                            public flight::FlightPlanNumbersObserver,
                            public IFlightManager {
public:
    /// Where the manager finds the services it only borrows; by default the
    /// process-wide ones, each looked up anew on every use.
    struct Sources {
        std::function<std::shared_ptr<dispatcher::IProfilesManager>()> profiles;
        std::function<zuz::INotificationManager*()> notifications;
    };
    static Sources globalSources();

    FlightManager(flight::IAircraftsAndFlights* flights, flight::IFlightPlanNumbers* numbers,
                  Sources sources = globalSources());
    FlightManager(const FlightManager&) = delete;
    FlightManager& operator=(const FlightManager&) = delete;

    void addObserver(FlightManagerObserver* observer) override;
    void removeObserver(FlightManagerObserver* observer) override;
    flight::IAircraftsAndFlights* getAircraftsAndFlights() override { return mFlights; }
    flight::IFlightPlanNumbers* getFlightPlanNumbers() override { return mNumbers; }

    std::string getSelectedFlight() override;
    bool isSelectedFlight(const std::string& flightKey) override;
    void selectFlight(const std::string& flightKey) override;
    /// Moves the selection to the key under which the ground service now lists
    /// the selected flight, without "selected flight changed": the flight stays
    /// the one the dispatcher chose, so the lists and the map stay where they are.
    /// Observers are told that the new key's state changed. False, and nothing
    /// changes, when `oldKey` is not the selected flight.
    bool followRekeyedFlight(const std::string& oldKey, const std::string& newKey);
    /// Whether the selection went from `fromKey` to `toKey` only by following
    /// the flight's new keys since it was last chosen.
    bool isSameSelection(const std::string& fromKey, const std::string& toKey);
    bool isFlightVisible(const std::string& flightKey) override;
    void setFlightVisible(const std::string& flightKey, bool visible);
    void hideAllFlights();
    bool isInDefaultProfile(const std::string& flightKey) override { return isFlightInProfile(flightKey); }

    bool isFlightNumberInProfile(const std::string& flightNumber);
    bool isFlightInProfile(const std::string& flightKey);
    void setFlightNumberInProfile(const std::string& flightNumber, bool inProfile);
    void setFlightInProfile(const std::string& flightKey, bool inProfile);
    std::vector<std::string> getFlightNumbersInProfile();

    /// The text before the second-last "_" of a flight key; empty when the key has fewer than two.
    static std::string flightNumberOfKey(const std::string& flightKey);
    std::string getFlightIdOfFlight(const std::string& flightKey);
    std::string getFlightIdOfNumber(const std::string& flightNumber);
    /// In ascending key order.
    std::vector<std::string> getFlightKeysOfNumber(const std::string& flightNumber);
    std::string findFlightNumberOfFlightId(const std::string& flightId);

    /// Re-announces flights whose position expired, at most once a minute.
    void periodicCheck();

    void flightUpdated(const std::string& flightKey, flight::IAircraftsAndFlights* store) override;
    void flightRemoved(const std::string& flightKey, flight::IAircraftsAndFlights* store) override;
    void flightNumberUpdated(const std::string& flightNumber, flight::IFlightPlanNumbers* store) override;
    void flightNumberRemoved(const std::string& flightNumber, flight::IFlightPlanNumbers* store) override;

private:
    bool computeInActiveProfile(const std::string& flightId);
    bool isNumberStillListed(const std::string& flightNumber, const std::string& removedKey);
    void updateFlightNumberProfileFlag(const std::string& flightNumber, bool inProfile, bool create);
    bool hasProfileFlag(const std::string& flightNumber);

    flight::IAircraftsAndFlights* const mFlights;
    flight::IFlightPlanNumbers* const mNumbers;
    const Sources mSources;

    ObserverList<FlightManagerObserver> mObservers;

    std::mutex mDataMutex;
    std::unordered_map<std::string, bool> mFlightVisible;
    std::unordered_map<std::string, bool> mNumberInProfile;
    std::string mSelectedFlight;
    // The selected flight when it is shown only because it is selected.
    std::string mAutoShownFlight;
    // Each key the selection followed, to the key it came from; emptied when a flight is chosen.
    std::unordered_map<std::string, std::string> mFollowedFrom;

    std::int64_t mLastPeriodicCheck = 0;
    const std::int32_t mStaleStateAge = 120;
    const std::int32_t mPeriodicCheckInterval = 60;
};
