/*
 * Creates the profile, flight-list, flight-number and status components on activation, routes the
 * ground service's replies to them and controls their periodic updates. Each component has its own
 * mutex, held during a reply, while a getter only copies a shared pointer under a separate small
 * lock. Starts, stops and reactions to a changed flight plan run on chained one-shot threads, so
 * they take effect in call order. Dispatching goes through the flight plan manager and the status
 * component, and a change of flight ends it. Teardown unregisters the listener, joins the
 * one-shots and only then takes the component locks.
 */
#include "services/dispatcher/DispatcherManager.h"

#include "PeltoCore/PeltoSer/include/ServiceProperties.h"
#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"
#include "framework/notifications/INotificationManager.h"
#include "framework/threads/ThreadUtils.h"
#include "messaging/efb/IEfbClient.h"
#include "messaging/message/Message.h"
#include "messaging/payloads/DispatcherRecords.h"
#include "messaging/payloads/FlightRecords.h"
#include "services/dispatcher/AircraftStatusMsg.h"
#include "services/dispatcher/AircraftsAndFlights.h"
#include "services/dispatcher/FlightKeys.h"
#include "services/dispatcher/FlightPlanNumbers.h"
#include "services/dispatcher/ProfilesManager.h"

#include <stdexcept>

namespace dispatcher {

namespace {

using zuz::modules::DISP;
const char* const kFlightPlanChangedAny = "FlightPlan changed-any";
// The status sender is enabled only in this mode, and a changed flight plan is acted on only in
// it; other modes ignore the notification.
constexpr int kPilotMode = 2;

// Strips the newlines at the end, so that the quoted text stays on one log line: "bad cast\n\n"
// becomes "bad cast". A text of newlines alone ends up empty.
std::string exceptionText(const zuz::BaseException& error) {
    std::string text = error.message();
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

/// A nested property set under key, or null when absent. Throws BaseException
/// when the key holds something else.
const zuz::ServiceProperties* nestedProperties(const zuz::ServiceProperties& properties, const std::string& key) {
    const auto found = properties.find(key);
    if (found == properties.end()) return nullptr;
    // The pointer leads into the caller's property set, so it is valid only as long as that set
    // lives unchanged.
    return &zuz::RefAnyCast<zuz::ServiceProperties>(found->second);
}

// Concerns the list settings alone; the periods have been read before and keep their values.
void logListSettingsReset(const std::string& error) {
    ZUZ_LOG(zuz::LOG_ERROR, DISP,
            "Exception while parsing activate props (aircraftsAndFlights): '" << error << "' - reset to default");
}

}  // namespace

DispatcherManager::~DispatcherManager() {
    // The listener holds this object; it must not outlive it.
    zuz::INotificationManager* const notifications = mNotificationManager.load();
    // A handle of 0 means that no listener is registered. Unregistering comes before the join, so
    // that no notification can launch another one-shot behind it.
    if (notifications != nullptr && mFlightPlanLoadHandle != 0) {
        notifications->unregister(kFlightPlanChangedAny, mFlightPlanLoadHandle);
        mFlightPlanLoadHandle = 0;
    }
    // The one-shots call members of this object, and destroying a std::thread that is still
    // joinable would terminate the program.
    joinOneShots();
    // Waits for replies and dispatch calls still inside a component. It has to follow the join,
    // because the one-shots take these locks themselves.
    std::scoped_lock lock(mM2, mM3, mM4, mM5);
    std::lock_guard pointers(mComponentsMutex);
    mComponents = Components();
}

// ---------------------------------------------------------------- components

std::shared_ptr<IProfilesManager> DispatcherManager::getProfilesManager() {
    // The caller gets its own shared pointer, which keeps the component alive even if deactivate()
    // swaps it out a moment later. The result is null before activation and after deactivation, so
    // each caller has to test it. The other three getters work the same way.
    std::lock_guard lock(mComponentsMutex);
    return mComponents.profiles;
}

std::shared_ptr<flight::IAircraftsAndFlights> DispatcherManager::getAircraftsAndFlights() {
    std::lock_guard lock(mComponentsMutex);
    return mComponents.flights;
}

std::shared_ptr<flight::IFlightPlanNumbers> DispatcherManager::getFlightPlanNumbers() {
    std::lock_guard lock(mComponentsMutex);
    return mComponents.numbers;
}

std::shared_ptr<IAircraftStatusMsg> DispatcherManager::getAircraftStatusMsg() {
    std::lock_guard lock(mComponentsMutex);
    return mComponents.status;
}

void DispatcherManager::setMode(int mode) {
    mMode.store(mode);
    // Before activation there is no sender to tell; the stored mode is then applied by activate()
    // when it creates one.
    if (const auto status = getAircraftStatusMsg()) status->setEnabled(mode == kPilotMode);
}

// ---------------------------------------------------------------- activation

void DispatcherManager::resetPeriods(const std::string& error) {
    // All four go back together, including those already read. If aircraftsAndFlightsSec was read
    // as 30 and the read of flightPlanNumbersSec then throws, the list period becomes 60, not 30.
    mAircraftsAndFlightsSec = 60;
    mFlightPlanNumbersSec = 300;
    mProfilesManagerSec = 300;
    mAircraftStatusMsgSec = 20;
    ZUZ_LOG(zuz::LOG_ERROR, DISP, "Exception while parsing activate props: '" << error << "' - reset to default");
}

void DispatcherManager::readPeriods(const zuz::ServiceProperties& properties) {
    try {
        // Without this set the periods stay as they are, which after an earlier activation may not
        // be the defaults.
        if (const zuz::ServiceProperties* periods = nestedProperties(properties, "updatesPeriod")) {
            // The current value serves as the fallback, so a missing key leaves its period
            // unchanged.
            mAircraftsAndFlightsSec = zuz::getProperty<int>(*periods, "aircraftsAndFlightsSec", mAircraftsAndFlightsSec);
            mFlightPlanNumbersSec = zuz::getProperty<int>(*periods, "flightPlanNumbersSec", mFlightPlanNumbersSec);
            mProfilesManagerSec = zuz::getProperty<int>(*periods, "profilesManagerSec", mProfilesManagerSec);
            mAircraftStatusMsgSec = zuz::getProperty<int>(*periods, "aircraftStatusMsgSec", mAircraftStatusMsgSec);
        }
    } catch (const zuz::BaseException& error) {
        resetPeriods(exceptionText(error));
    } catch (const std::exception& error) {
        resetPeriods(error.what());
    }
}

// Builds the components without starting their updates: the periods read here are used later by
// runStarter() and startDispatch(). Both required services are tested first, so a throw for a
// missing one leaves periods, components and listener untouched.
void DispatcherManager::activate(const zuz::ServiceProperties* properties) {
    if (mEfbClient.load() == nullptr) {
        const char* const text = "DispatcherManager::activate - efbClient is null.";
        ZUZ_LOG(zuz::LOG_ERROR, DISP, text);
        throw std::runtime_error(text);
    }
    if (mNotificationManager.load() == nullptr) {
        const char* const text = "DispatcherManager::activate - notificationManager is null.";
        ZUZ_LOG(zuz::LOG_ERROR, DISP, text);
        throw std::runtime_error(text);
    }
    const zuz::ServiceProperties empty;
    // Null properties are treated like an empty set. The empty set is a named local because the
    // reference must stay valid to the end of the method.
    const zuz::ServiceProperties& props = properties != nullptr ? *properties : empty;
    readPeriods(props);

    // Starts from the defaults at each activation, unlike the periods, which carry over.
    flight::AircraftsAndFlights::Settings settings;
    try {
        if (const zuz::ServiceProperties* list = nestedProperties(props, "aircraftsAndFlights")) {
            // Values are read as int and widened to the 64-bit field, so the fallback is narrowed
            // first; the default of 10800 fits easily.
            settings.trackFlightsBeforeNowSec =
                zuz::getProperty<int>(*list, "trackFlightsBeforeNowSec", static_cast<int>(settings.trackFlightsBeforeNowSec));
            settings.trackFlightsAfterNowSec =
                zuz::getProperty<int>(*list, "trackFlightsAfterNowSec", static_cast<int>(settings.trackFlightsAfterNowSec));
            settings.observedPositionExpirationSec = zuz::getProperty<int>(
                *list, "observedPositionExpirationSec", static_cast<int>(settings.observedPositionExpirationSec));
        }
    } catch (const zuz::BaseException& error) {
        // Some fields may already be overwritten when a later one throws, so the whole struct is
        // replaced rather than left half configured.
        settings = flight::AircraftsAndFlights::Settings();
        logListSettingsReset(exceptionText(error));
    } catch (const std::exception& error) {
        settings = flight::AircraftsAndFlights::Settings();
        logListSettingsReset(error.what());
    }

    zuz::com::IEfbClient* const client = mEfbClient.load();
    zuz::INotificationManager* const notifications = mNotificationManager.load();
    {
        // Keeps replies, profile requests and update starts and stops out while the components are
        // exchanged. M1 is not needed, since its users also hold M3.
        std::scoped_lock lock(mM2, mM3, mM4, mM5);
        // The new set is completed here before it is published, so a getter, which takes none of
        // M2 to M5, never meets a half-configured component.
        Components created;
        auto profiles = std::make_shared<ProfilesManager>(client, notifications);
        profiles->mMicrosPerPeriodSecond = mMicrosPerPeriodSecond;
        created.profiles = profiles;
        auto flights = std::make_shared<flight::AircraftsAndFlights>(mFplManager.load(), mFlightPlanStorage.load(),
                                                                     client, settings, mPredictionFactory);
        flights->mMicrosPerPeriodSecond = mMicrosPerPeriodSecond;
        // A list that stopped coming was told as not updated: what comes now closes that.
        flights->setListTakenListener([this] { announce(kFlightListReceived); });
        created.flights = flights;
        auto numbers = std::make_shared<flight::FlightPlanNumbers>(mFplManager.load(), mFlightPlanStorage.load(),
                                                                   client, mSqlServer.load());
        numbers->mMicrosPerPeriodSecond = mMicrosPerPeriodSecond;
        // The same for the flight numbers.
        numbers->setListTakenListener([this] { announce(kFlightPlansReceived); });
        created.numbers = numbers;
        auto status = std::make_shared<AircraftStatusMsg>(client, notifications);
        status->mMicrosPerPeriodSecond = mMicrosPerPeriodSecond;
        // A mode set before activation holds for the new sender too.
        status->setEnabled(mMode.load() == kPilotMode);
        created.status = status;
        {
            // Held for the swap only. Afterwards `created` holds the previous set, which is
            // dropped outside this lock, so getters do not wait while old workers are joined.
            std::lock_guard pointers(mComponentsMutex);
            std::swap(mComponents, created);
        }
        // The replaced components (if any) stop and join their workers here.
        created = Components();

        // A handle left from an earlier activation means its listener is still registered. It
        // reaches the components through this object, so it serves the new ones too; a second one
        // would run the work twice for each change.
        if (mFlightPlanLoadHandle != 0) {
            ZUZ_LOG(zuz::LOG_WARN, DISP, "DispatcherManager::activate - flightPlanLoadHandle not 0.");
        } else {
            // The notification manager holds its lock while listeners run, and the
            // components post notifications while this object's locks are held: the
            // work therefore runs on a one-shot thread, never inside the listener.
            mFlightPlanLoadHandle = notifications->registerListener(
                kFlightPlanChangedAny, [this](const std::string&, const std::string&) {
                    // Tested here to avoid launching a needless thread, and again in
                    // onFlightPlanLoaded(), because the mode may change while the one-shot waits
                    // for its predecessors.
                    if (mMode.load() == kPilotMode) {
                        launchOneShot("DispatcherManager - FlightPlan changed thread",
                                      &DispatcherManager::onFlightPlanLoaded);
                    }
                });
        }
    }
}

// The order matters: first the listener goes, so nothing new is launched from it, then the running
// one-shots are joined, and last the components are taken away under their locks.
void DispatcherManager::deactivate() {
    zuz::INotificationManager* const notifications = mNotificationManager.load();
    if (notifications == nullptr) {
        ZUZ_LOG(zuz::LOG_ERROR, DISP, "DispatcherManager::deactivate - notificationManager is nullptr.");
    } else if (mFlightPlanLoadHandle != 0) {
        notifications->unregister(kFlightPlanChangedAny, mFlightPlanLoadHandle);
        mFlightPlanLoadHandle = 0;
    } else {
        ZUZ_LOG(zuz::LOG_WARN, DISP, "DispatcherManager::deactivate - flightPlanLoadHandle already 0.");
    }
    // A starter or stopper still on its way ends before the components go.
    joinOneShots();

    // Taken only after the join. The starter and stopper need M2, M3 and M4, and a flight plan
    // change may need M5 to stop a dispatch, so joining them with these locks held would never
    // end.
    std::scoped_lock lock(mM2, mM3, mM4, mM5);
    Components released;
    {
        std::lock_guard pointers(mComponentsMutex);
        // From here on the getters return null, while the components themselves are let go below
        // without the pointer lock.
        std::swap(released, mComponents);
    }
    if (released.status) {
        released.status->stopAutoUpdate();
    } else {
        ZUZ_LOG(zuz::LOG_ERROR, DISP, "DispatcherManager::deactivate - aircraftStatusMsg is nullptr.");
    }
    // Each reset drops only this object's share; a caller that still holds a pointer from a getter
    // keeps that component alive.
    released.profiles.reset();
    released.flights.reset();
    released.numbers.reset();
    released.status.reset();
}

// Called by the list components on the thread that processed the reply, so M3 or M4 is held when
// the reply came through this class. A listener that needs the same lock has to move its work to
// another thread.
void DispatcherManager::announce(const char* notification) {
    if (zuz::INotificationManager* const listeners = mNotificationManager.load()) {
        listeners->notify(notification, std::string());
    }
}

void DispatcherManager::onFlightPlanLoaded() {
    if (mMode.load() != kPilotMode) return;
    zuz::com::UniqueFlight flight;
    // Without a manager the flight stays default-constructed. onFlightPlanChanged() accepts a
    // flight with an empty FlightID and then clears the active flight.
    if (fpln::IFplManager* const manager = mFplManager.load()) manager->getActiveUniqueFlight(flight);
    onFlightPlanChanged(flight);
}

// ---------------------------------------------------------------- automatic updates

void DispatcherManager::launchOneShot(const char* name, void (DispatcherManager::*work)()) {
    // Covers the whole hand-over, so two callers cannot take the same predecessor and the chain
    // follows the order of the calls.
    std::lock_guard lock(mOneShotMutex);
    ++mOneShotsLaunched;
    std::thread previous = std::move(mLastOneShot);
    // The new thread owns its predecessor and joins it before working. For start, stop, start the
    // third thread waits for the second, which has waited for the first. The name is kept as a
    // bare pointer and must outlive the thread, as the string literals passed here do.
    mLastOneShot = std::thread([this, name, work, previous = std::move(previous)]() mutable {
        ThreadUtils::setCurrentThreadName(name);
        if (previous.joinable()) previous.join();
        // An exception that left the thread function would terminate the program, so a failure is
        // logged and the chain goes on.
        try {
            (this->*work)();
        } catch (const std::exception& error) {
            ZUZ_LOG(zuz::LOG_ERROR, DISP, name << " failed: " << error.what());
        } catch (...) {
            ZUZ_LOG(zuz::LOG_ERROR, DISP, name << " failed");
        }
    });
}

// Must not be called from a one-shot: the last one would wait for itself, an earlier one for a
// successor that is waiting for it.
void DispatcherManager::joinOneShots() {
    std::thread last;
    {
        std::lock_guard lock(mOneShotMutex);
        // Moved out under the lock but joined without it, so launching is not blocked meanwhile.
        // One-shots launched after this move are not waited for, and a call with nothing launched
        // returns at once.
        last = std::move(mLastOneShot);
    }
    // Each one-shot joins its predecessor, so joining the last joins them all.
    if (last.joinable()) last.join();
}

// Returns before the updates have started. A stopAutoUpdate() called right after this still takes
// effect second, since its thread waits for the starter.
void DispatcherManager::startAutoUpdate() {
    launchOneShot("DispatcherManager - AutoUpdate starter thread", &DispatcherManager::runStarter);
}

void DispatcherManager::stopAutoUpdate() {
    launchOneShot("DispatcherManager - AutoUpdate stopper thread", &DispatcherManager::runStopper);
}

// Starts the three polling components one after the other, each under its own lock, so a missing
// one is logged and the rest still start. The status sender is not among them; startDispatch()
// starts it.
void DispatcherManager::runStarter() {
    {
        // M3 is also held while a flight-list reply is processed, so the start does not cut into
        // one.
        std::scoped_lock lock(mM1, mM3);
        if (const auto flights = getAircraftsAndFlights()) {
            flights->startAutoUpdate(mAircraftsAndFlightsSec.load());
        } else {
            ZUZ_LOG(zuz::LOG_ERROR, DISP, "aircraftsAndFlights not initialized");
        }
    }
    {
        std::lock_guard lock(mM4);
        if (const auto numbers = getFlightPlanNumbers()) {
            numbers->startAutoUpdate(mFlightPlanNumbersSec.load());
        } else {
            ZUZ_LOG(zuz::LOG_ERROR, DISP, "flightPlanNumbers not initialized");
        }
    }
    {
        std::lock_guard lock(mM2);
        if (const auto profiles = getProfilesManager()) {
            profiles->startAutoUpdate(mProfilesManagerSec.load());
        } else {
            ZUZ_LOG(zuz::LOG_ERROR, DISP, "profilesManager not initialized");
        }
    }
}

// Ends the polling only: the components stay in place, replies are still processed, and a running
// status sender goes on until stopDispatch() or deactivate().
void DispatcherManager::runStopper() {
    {
        std::scoped_lock lock(mM1, mM3);
        if (const auto flights = getAircraftsAndFlights()) {
            flights->stopAutoUpdate();
        } else {
            ZUZ_LOG(zuz::LOG_ERROR, DISP, "aircraftsAndFlights not initialized");
        }
    }
    {
        std::lock_guard lock(mM4);
        if (const auto numbers = getFlightPlanNumbers()) {
            numbers->stopAutoUpdate();
        } else {
            ZUZ_LOG(zuz::LOG_ERROR, DISP, "flightPlanNumbers not initialized");
        }
    }
    {
        std::lock_guard lock(mM2);
        if (const auto profiles = getProfilesManager()) {
            profiles->stopAutoUpdate();
        } else {
            ZUZ_LOG(zuz::LOG_ERROR, DISP, "profilesManager not initialized");
        }
    }
}

// ---------------------------------------------------------------- profiles

void DispatcherManager::requestProfile(const zuz::com::UniqueFlight& flight) {
    // M2 is not recursive, so this must not be called on a thread already holding it, such as from
    // inside ProcessAocSettingsData().
    std::lock_guard lock(mM2);
    const auto profiles = getProfilesManager();
    if (!profiles) {
        ZUZ_LOG(zuz::LOG_ERROR, DISP, "profilesManager not initialized");
    } else if (flight.FlightID.empty()) {
        // No flight selected, as after a sign-out: nothing to ask for, and nothing wrong.
        ZUZ_LOG(zuz::LOG_DEBG, DISP, "flightIdentification.flightId is empty");
    } else {
        profiles->requestProfiles(flight);
    }
}

void DispatcherManager::assignProfile(const zuz::com::AocProfileAssignment& assignment) {
    // Loaded once, so the pointer tested is the pointer used even if the client is unset in
    // between. The assignment needs no component and therefore works before activation too.
    zuz::com::IEfbClient* const client = mEfbClient.load();
    if (client == nullptr) {
        ZUZ_LOG(zuz::LOG_ERROR, DISP, "efbClient not initialized");
        return;
    }
    client->AocAssignProfile(assignment);
}

void DispatcherManager::onFlightPlanChanged(const zuz::com::UniqueFlight& flight) {
    // A dispatch belongs to the flight that was active until now, so it ends before the new flight
    // is set. M5 is released again before requestProfile() takes M2.
    if (isDispatched()) stopDispatch();
    if (const auto status = getAircraftStatusMsg()) {
        // A flight without an id gives an empty key instead of one built from blank fields, which
        // leaves the sender without an active flight.
        status->setActiveFlight(flight.FlightID.empty() ? std::string() : flightKey(flight));
    }
    requestProfile(flight);
}

// ---------------------------------------------------------------- dispatch

void DispatcherManager::startDispatch(const std::string& text) {
    // The text must not be empty for the flight to count as dispatched, since isDispatched() only
    // tests whether the stored text is empty.
    if (fpln::IFplManager* const manager = mFplManager.load()) {
        manager->createFplnNotification(text);
    } else {
        ZUZ_LOG(zuz::LOG_ERROR, DISP, "DispatcherManager::startDispatch - fplManager manager is nullptr.");
    }
    createDispatchNotification(text);
    // Guards only the two calls on the sender; the flight plan manager is called before, without
    // any of this object's locks. The text is set first, so the updates start with the dispatched
    // flight known.
    std::lock_guard lock(mM5);
    if (const auto status = getAircraftStatusMsg()) {
        status->setDispatchedFlight(text);
        status->startAutoUpdate(mAircraftStatusMsgSec.load());
    } else {
        ZUZ_LOG(zuz::LOG_ERROR, DISP, "aircraftStatusMsg not initialized, could not start auto update thread");
    }
}

// Repeats the steps of startDispatch() with an empty text, which clears the dispatch at the
// manager and at the sender. It does not test whether anything is dispatched;
// onFlightPlanChanged() does that first.
void DispatcherManager::stopDispatch() {
    if (fpln::IFplManager* const manager = mFplManager.load()) {
        manager->createFplnNotification(std::string());
    } else {
        ZUZ_LOG(zuz::LOG_ERROR, DISP, "DispatcherManager::stopDispatch - fplManager manager is nullptr.");
    }
    createDispatchNotification(std::string());
    std::lock_guard lock(mM5);
    if (const auto status = getAircraftStatusMsg()) {
        status->setDispatchedFlight(std::string());
        status->stopAutoUpdate();
    } else {
        ZUZ_LOG(zuz::LOG_ERROR, DISP, "aircraftStatusMsg not initialized, could not stop auto update thread");
    }
}

// The text only decides between set and cleared; the value reported is the key of the manager's
// active flight. Any non-empty text reports that key, an empty one reports an empty value.
void DispatcherManager::createDispatchNotification(const std::string& text) {
    std::string value;
    fpln::IFplManager* const manager = mFplManager.load();
    if (manager == nullptr) {
        ZUZ_LOG(zuz::LOG_ERROR, DISP, "DispatcherManager::createDispatchNotification - fplManager manager is nullptr.");
    } else if (!text.empty()) {
        zuz::com::UniqueFlight flight;
        manager->getActiveUniqueFlight(flight);
        value = manager->uniqueFlightKey(flight);
    }
    // The state is added even when the manager is missing, then with an empty value.
    if (const auto status = getAircraftStatusMsg()) {
        status->addState(zuz::com::AocEfbStateNotification("dispatch", "", value, -1, -1));
    } else {
        ZUZ_LOG(zuz::LOG_ERROR, DISP, "aircraftStatusMsg not initialized, could not add notification about dispatchMe");
    }
}

bool DispatcherManager::isDispatched() {
    const auto status = getAircraftStatusMsg();
    // Without a sender the answer is no, so onFlightPlanChanged() then skips stopDispatch().
    if (!status) {
        ZUZ_LOG(zuz::LOG_ERROR, DISP, "DispatcherManager::isDispatched - aircraftStatusMsg is nullptr.");
        return false;
    }
    return !status->getDispatchedFlight().empty();
}

// ---------------------------------------------------------------- replies

void DispatcherManager::ProcessFlightsData(zuz::com::IEfbClient*, const zuz::com::Message& message) {
    // Held until the reply is processed, so deactivate() cannot remove the list halfway through. A
    // reply that finds no component is logged and dropped; the sending client is ignored. The
    // other reply handlers follow the same pattern with their own lock.
    std::lock_guard lock(mM3);
    if (const auto flights = getAircraftsAndFlights()) {
        flights->processReceivedData(message);
    } else {
        ZUZ_LOG(zuz::LOG_ERROR, DISP, "aircraftsAndFlights not initialized");
    }
}

void DispatcherManager::ProcessFlightPlansData(zuz::com::IEfbClient*, const zuz::com::Message& message) {
    std::lock_guard lock(mM4);
    if (const auto numbers = getFlightPlanNumbers()) {
        numbers->processReceivedData(message);
    } else {
        ZUZ_LOG(zuz::LOG_ERROR, DISP, "flightPlanNumbers not initialized");
    }
}

void DispatcherManager::ProcessAocSettingsData(zuz::com::IEfbClient*, const zuz::com::Message& message) {
    std::lock_guard lock(mM2);
    const auto profiles = getProfilesManager();
    if (!profiles) {
        ZUZ_LOG(zuz::LOG_ERROR, DISP, "profilesManager not initialized");
        return;
    }
    // Comes before the notification, so a listener that looks at the profiles finds this reply
    // already processed.
    profiles->processReceivedProfiles(message);
    if (zuz::INotificationManager* const notifications = mNotificationManager.load()) {
        std::string payload;
        message.getPayloadString(payload);
        // Carries the reply's payload, unlike announce(), whose content is empty. It is sent
        // whether or not the profiles manager could use the reply, and with M2 still held.
        notifications->notify("DispatcherSettingsReceived", payload);
    } else {
        ZUZ_LOG(zuz::LOG_ERROR, DISP, "notificationManager not initialized");
    }
}

void DispatcherManager::ProcessAocSettingsPushAck(zuz::com::IEfbClient*, const zuz::com::Message& message) {
    // The same lock as for received profiles, so an acknowledgement and a profile reply are never
    // processed at the same time.
    std::lock_guard lock(mM2);
    if (const auto profiles = getProfilesManager()) {
        profiles->processReceivedSaveAck(message);
    } else {
        ZUZ_LOG(zuz::LOG_ERROR, DISP, "profilesManager not initialized");
    }
}

}  // namespace dispatcher
