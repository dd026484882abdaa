/*
 * Moves flight plans between files, typed ICAO text, the ground and the GUI. Loading routes hand a
 * parsed plan to the flight-plan storage, and the two change handlers then read it back from there
 * to save it, draw it and update the menu and vertical profile. File loading and ground requests
 * run on threads of their own, share one progress dialog with the GUI thread, and touch it there
 * only through posted tasks. Those threads and the GUI coordinate through the running flags and,
 * for a file, an outcome that is settled once per load. Clearing a route undoes the stored plan
 * together with its saved copies, dispatch and timers.
 */
#include "Zava/Zava_Main/GuiManagerBase.h"

#include "PeltoCore/PeltoSer/include/BaseException.h"
#include "Zava/Map/MapManager.h"
#include "Zava/Zava_Main/ApplicationGlobals.h"
#include "Zava/Zava_Main/RelatedAirports.h"
#include "Zava/Zava_Main/ZavaViewMain.h"
#include "Zava/Zava_Main/interfaces/ApplicationMode.h"
#include "flightplan/manager/IFplManager.h"
#include "flightplan/parsers/IIcaoParser.h"
#include "flightplan/records/TFlightPlanElements.h"
#include "flightplan/storage/IFlightPlanStorage.h"
#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"
#include "framework/threads/ThreadUtils.h"
#include "framework/threads/TimedSignal.h"
#include "framework/time/CurrentTime.h"
#include "framework/time/DateTimeText.h"
#include "messaging/payloads/FlightRecords.h"
#include "screens/map/ZavaWindowManager.h"
#include "screens/menus/TopMenu.h"
#include "screens/uplink/DispatchedWindow.h"
#include "screens/dialogs/LoadInProgressDialog.h"
#include "screens/uplink/SettingsDialog.h"

#include <chrono>
#include <cstdio>
#include <thread>

// Flight-plan operations.

namespace {

using zuz::modules::CORE;

// Storage key of the pilot's plan; it is also the fallback name when a typed route arrives with no
// plan active.
constexpr const char* kPrimaryPlan = "PRIMARY";
constexpr const char* kFromIcaoMessage = "2";
constexpr const char* kFromIcaoRoute = "3";
// The first round rides out a connection lock held for a moment; once the notice is up the request waits for
// the connection itself, which comes back in seconds at best, so a round is then a single attempt: a thousand
// attempts a second cost a share of a core, and a log line each pushed the logs' whole history out.
constexpr int kFirstRoundAttempts = 100;
constexpr int kWaitingRoundAttempts = 1;
// The file load and the ground request both give this id to the one dialog they share, so a press
// looks the same for either.
constexpr int kCancelRequestButton = 14;
// With 100 attempts in the first round, at least 0.1 s passes before the notice is asked for. A
// later round is one attempt plus 1 ms and 100 ms of sleep, so fewer than ten requests go out a
// second.
constexpr auto kAttemptPause = std::chrono::milliseconds(1);
constexpr auto kRoundPause = std::chrono::milliseconds(100);

// Values handed out through errorPart. They do not follow the parsing order: the route, 3, is
// parsed before the destination, 2.
constexpr int kDeparturePart = 1;
constexpr int kDestinationPart = 2;
constexpr int kRoutePart = 3;
constexpr int kNoParserPart = 4;

std::string loadingTime() {
    return formatUtcDateTime(currentTime());
}

}  // namespace

// Starts the load and returns at once: true means that a thread was started, not that the file
// held a usable plan. One load runs at a time, and a second call during it is refused rather than
// queued.
bool GuiManagerBase::ConfirmFlightPlanFromFile(const std::string& path) {
    ZUZ_LOG(zuz::LOG_INFO, CORE, "Confirmed Fpl from file: [" << path << "]");
    if (mViewMain == nullptr) {
        ZUZ_LOG(zuz::LOG_ERROR, CORE, "mViewMain is nullptr in ConfirmFlightPlanFromFile");
        return false;
    }
    if (fileLoadRunning) {
        ZUZ_LOG(zuz::LOG_INFO, CORE, "A flight plan file is being loaded already: [" << path << "] is not loaded");
        return false;
    }
    // A finished thread stays joinable until it is joined, and assigning a new one over it would
    // terminate the program. The running flag is already down here, so the wait covers just the
    // last steps of the old thread.
    if (fileLoadThread.joinable()) {
        fileLoadThread.join();
    }
    // Both are set before the thread starts. Reset later, the outcome could wipe out a decision
    // already taken for this load.
    fileLoadRunning = true;
    fileLoadOutcome = kFileLoadPending;
    if (mWindowManager) {
        Gui::LoadInProgressDialog& dialog = mWindowManager->getLoadInProgressDialog();
        dialog.setText(Gui::LoadInProgressDialog::LOADING_TEXT);
        dialog.setCancelButtonId(kCancelRequestButton);
        dialog.show();
    }
    // A large plan takes seconds to parse: the map goes on drawing meanwhile. The outcome
    // reaches the GUI through the flight-plan notifications, as a plan from the ground does.
    fileLoadThread = std::thread([this, path] {
        ThreadUtils::setCurrentThreadName("GuiManagerBase - Load flight plan file thread");
        try {
            // The callback is asked whether the plan may be kept. It and cancelFileLoad both try
            // to move the outcome away from pending, and the atomic exchange lets one of them win:
            // after a cancel it returns false, and after a keep the cancel has no effect.
            mViewMain->loadFlightPlanFile(path, [this] {
                int pending = kFileLoadPending;
                return fileLoadOutcome.compare_exchange_strong(pending, kFileLoadKept);
            });
        } catch (const std::exception& error) {
            ZUZ_LOG(zuz::LOG_ERROR, CORE, "Loading the flight plan file failed: " << error.what());
        } catch (const zuz::BaseException& error) {
            // The file is the user's; whatever it holds must not end the program from this thread.
            ZUZ_LOG(zuz::LOG_ERROR, CORE, "Loading the flight plan file failed: " << error.what());
        }
        fileLoadRunning = false;
        // Reached after a failure as well, since both handlers fall through to here; otherwise the
        // dialog would stay up over a load that has ended.
        PostTask([this] {
            if (mWindowManager) {
                mWindowManager->getLoadInProgressDialog().hide();
            }
        });
    });
    return true;
}

// Does not stop the thread, which goes on to its end; it only claims the outcome. A cancel that
// comes after the plan was kept, or with no load running, changes nothing.
void GuiManagerBase::cancelFileLoad() {
    int pending = kFileLoadPending;
    if (fileLoadRunning && fileLoadOutcome.compare_exchange_strong(pending, kFileLoadCancelled)) {
        ZUZ_LOG(zuz::LOG_INFO, CORE, "Loading the flight plan file is cancelled: its plan will be discarded.");
    }
}

void GuiManagerBase::ClearRoute() {
    if (mFlightPlanStorage == nullptr) {
        ZUZ_LOG(zuz::LOG_ERROR, CORE, "FlightPlanStorage not yet set in GuiManager.");
        return;
    }
    ZUZ_LOG(zuz::LOG_INFO, CORE, "Clearing route...");
    mFlightPlanStorage->removeFlightPlan(mFlightPlanStorage->getActiveFlightPlanName());
    // The manager's own saved copy would bring the cleared plan back at the next start.
    if (mFlightPlanManager != nullptr) {
        mFlightPlanManager->saveLoadedFpln(std::string(), std::string());
    }
    if (!isDispatcherMode()) {
        // The removal empties the active name and tells nobody. The pilot's plan is always "PRIMARY":
        // selecting it again takes the route off the map and lets the next plan be drawn, and the
        // latest-plan file goes with the plan.
        mFlightPlanStorage->setActiveFlightPlan(kPrimaryPlan);
        // Called directly because the removal sends no notification. With "PRIMARY" gone from the
        // storage, the handler takes its last path and deletes the latest-plan file.
        OnFlightPlanStorageChange();
    }
    if (mWindowManager) {
        mWindowManager->getSettingsDialog().clearFlightList();
    }
    // From here on the steps apply in dispatcher mode too, unlike the reselection above.
    stopDispatch();
    if (autoDispatchTimer) {
        autoDispatchTimer->stop();
    }
    if (autoUndispatchTimer) {
        autoUndispatchTimer->stop();
    }
    if (relatedAirports) {
        relatedAirports->clearFavoriteAirports();
    }
}

// Looks at "PRIMARY" alone, whichever plan is active. Two waypoints are the least that counts as a
// route: such a plan is saved and checked, while a plan with one or none, or no plan, leads to the
// deletion below.
void GuiManagerBase::OnFlightPlanStorageChange() {
    if (mFlightPlanStorage != nullptr && mFlightPlanStorage->hasFlightPlan(kPrimaryPlan)) {
        const TFlightPlanElements plan = mFlightPlanStorage->getFlightPlan(kPrimaryPlan);
        if (plan.waypoints.size() > 1) {
            saveLatestFlightPlan(plan);
            checkAiracCycleOfPlan(plan);
            sendPreflightAircraftState(plan);
            return;
        }
    }
    // A plan that cannot be flown must not come back at the next start.
    std::remove(latestFlightPlanPath().c_str());
}

// Brings the views in line with the active plan. In dispatcher mode without an active plan only
// the vertical profile is emptied; the map and the menu items keep what they had.
void GuiManagerBase::OnActiveFPChange() {
    if (mFlightPlanStorage == nullptr) {
        ZUZ_LOG(zuz::LOG_ERROR, CORE, "mFlightPlanStorage is nullptr in OnActiveFPChange");
        return;
    }
    activeFlightPlanName = mFlightPlanStorage->getActiveFlightPlanName();
    if (mWindowManager) {
        mWindowManager->getDispatchedWindow().hide();
        mWindowManager->setLayoutMode(false);
    }
    if (!activeFlightPlanName.empty() && mFlightPlanStorage->hasFlightPlan(activeFlightPlanName)) {
        const TFlightPlanElements plan = mFlightPlanStorage->getFlightPlan(activeFlightPlanName);
        if (!isDispatcherMode()) {
            addRouteFavourites(plan);
        }
        if (mMapManager) {
            mMapManager->setFlightPlan(plan);
            // The map moves to the route only when the name has changed, so an edit to the same
            // plan leaves the user's view where it is.
            if (activeFlightPlanNameChanged) {
                mMapManager->animateToRoute();
            }
        }
        notifyVerticalProfileFlightPlanChanged(plan);
        const bool noWaypoints = plan.waypoints.empty();
        ZUZ_LOG(zuz::LOG_DEBG, CORE, "OnActiveFPChange - wayPoints emty: " << (noWaypoints ? 1 : 0));
        if (mWindowManager) {
            mWindowManager->getTopMenu().updateFlightPlanItems(noWaypoints);
        }
        if (!isDispatcherMode()) {
            selectTilesForActivePlan(activeFlightPlanName);
        }
    } else {
        notifyVerticalProfileFlightPlanChanged(TFlightPlanElements());
        if (!isDispatcherMode()) {
            // A cleared plan leaves the map and the menu offers to create one.
            if (mMapManager) {
                mMapManager->setFlightPlan(TFlightPlanElements());
            }
            if (mWindowManager) {
                mWindowManager->getTopMenu().updateFlightPlanItems(true);
            }
        }
    }
    updateRouteVisibility();
}

bool GuiManagerBase::LoadFullIcaoFlightPlan(const std::string& message, int& errorCode, int& errorPosition) {
    TFlightPlanElements plan;
    if (mIcaoParser == nullptr) {
        ZUZ_LOG(zuz::LOG_ERROR, CORE, "mIcaoParser is nullptr in LoadFullIcaoFlightPlan");
        errorPosition = 0;
        return false;
    }
    const int result = mIcaoParser->Parse(message, plan);
    // The parser returns a negative number on success and otherwise the position of the error.
    // Zero is therefore a failure at the very first character.
    if (result >= 0) {
        errorPosition = result;
        errorCode = mIcaoParser->getLastErrorCode();
        return false;
    }
    if (mFlightPlanStorage == nullptr) {
        ZUZ_LOG(zuz::LOG_ERROR, CORE, "mFlightPlanStorage is nullptr in LoadFullIcaoFlightPlan");
        errorPosition = 0;
        return false;
    }
    DepartureArrival& departure = plan.departureArrival;
    if (departure.flightOriginDate.empty()) {
        departure.flightOriginDate = todayDateText();
    }
    // Turns the bare time into a full timestamp: date D and time 10:30 give DT10:30:00Z. The text
    // is built before the field is overwritten, and running this twice on one plan would nest one
    // timestamp inside another.
    const std::string etd = departure.flightOriginDate + "T" + departure.scheduledTimeOfDeparture + ":00Z";
    plan.outTime = etd;
    departure.scheduledTimeOfDeparture = etd;
    if (mFlightPlanManager != nullptr) {
        mFlightPlanManager->setSourceInfo(kFromIcaoMessage, loadingTime());
    }
    mFlightPlanStorage->setFlightPlan(kPrimaryPlan, plan);
    return true;
}

bool GuiManagerBase::LoadIcaoFlightPlanRoute(const std::string& departure, const std::string& destination,
                                             const std::string& route, int& errorPart, int& errorCode,
                                             int& errorPosition) {
    TFlightPlanElements plan;
    std::string activeName;
    if (mFlightPlanStorage != nullptr) {
        activeName = mFlightPlanStorage->getActiveFlightPlanName();
        // The typed route is laid over a copy of the active plan, so fields the parser does not
        // set, such as the times used below, carry over. The route key is taken while the old
        // waypoints are still there; they are then dropped so that the new route does not mix with
        // them.
        if (mFlightPlanStorage->hasFlightPlan(activeName)) {
            plan = mFlightPlanStorage->getFlightPlan(activeName);
            airportListsRouteKey = routeKey(plan);
            plan.waypoints.clear();
        }
    }
    const std::string departureInput = departure + flightPlanEditTime(plan.outTime) + "-";
    const std::string destinationInput = destination + flightPlanEditTime(plan.inTime) + "-";
    // The hyphen closes a field, as in an ICAO message: "DCT" becomes "DCT-". An empty route stays
    // empty instead of turning into a lone hyphen.
    const std::string routeInput = route.empty() ? std::string() : route + "-";

    if (mIcaoParser == nullptr) {
        ZUZ_LOG(zuz::LOG_ERROR, CORE, "GuiManagerBase::LoadIcaoFlightPlanRoute - null IcaoParser");
        errorPosition = 0;
        errorPart = kNoParserPart;
        return false;
    }
    errorPart = 0;
    // Negative means success here too. The error details are read right after the failing call,
    // before another parse could replace them.
    const auto failed = [&](int result, int part) {
        if (result < 0) {
            return false;
        }
        errorPart = part;
        errorPosition = mIcaoParser->getLastErrorPosition();
        errorCode = mIcaoParser->getLastErrorCode();
        return true;
    };
    // The first failure ends the chain, so the reported error belongs to that part: a bad route
    // gives errorPart 3 and the destination is not parsed. The plan is a local copy until the end,
    // so a failure leaves the stored one as it was.
    if (failed(mIcaoParser->ParseICAOFlightPlanDepartureArpt(departureInput, plan), kDeparturePart) ||
        failed(mIcaoParser->ParseICAOFlightPlanRoute(routeInput, plan), kRoutePart) ||
        failed(mIcaoParser->ParseICAOFlightPlanDestinationArpt(destinationInput, plan), kDestinationPart)) {
        return false;
    }
    if (mFlightPlanStorage == nullptr) {
        ZUZ_LOG(zuz::LOG_ERROR, CORE, "mFlightPlanStorage is nullptr in LoadIcaoFlightPlanRoute");
        return false;
    }
    if (plan.departureArrival.flightOriginDate.empty()) {
        plan.departureArrival.flightOriginDate = todayDateText();
    }
    if (mFlightPlanManager != nullptr) {
        mFlightPlanManager->setSourceInfo(kFromIcaoRoute, loadingTime());
    }
    // Without an active plan the entered route would be stored under no name and never be seen.
    mFlightPlanStorage->setFlightPlan(activeName.empty() ? std::string(kPrimaryPlan) : activeName, plan);
    return true;
}

void GuiManagerBase::GetManualFlightPlanFields(std::string& departure, std::string& destination, std::string& route) {
    if (mFlightPlanStorage == nullptr || !mFlightPlanStorage->hasFlightPlan(kPrimaryPlan)) {
        return;
    }
    const TFlightPlanElements plan = mFlightPlanStorage->getFlightPlan(mFlightPlanStorage->getActiveFlightPlanName());
    // Without a real route the three strings stay as the caller passed them.
    if (plan.waypoints.size() <= 1) {
        return;
    }
    departure = plan.departureArrival.departureAirport.airportIcaoCode;
    destination = plan.departureArrival.arrivalAirport.airportIcaoCode;
    route = plan.route.routeDescription;
}

// Repeats the request for one flight identity, read once at the start, until it is accepted or
// requestRunning is cleared from outside. A missing manager counts as a failed attempt, so it does
// not end the loop by itself.
void GuiManagerBase::requestFlightPlanThread() {
    ZUZ_LOG(zuz::LOG_INFO, CORE, "Flight plan request thread started.");
    ThreadUtils::setCurrentThreadName("GuiManagerBase - Request flight plan thread");
    const zuz::com::UniqueFlight flight = loadFlightIdentity();
    ZUZ_LOG(zuz::LOG_INFO, CORE,
            "(" << flight.FlightID << "," << flight.DepartureDate << "," << flight.DepartureTime << ","
                << flight.DepartureAirport << ")");
    // Windows belong to the GUI thread; this thread only asks it to show or hide the notice.
    bool waitingTold = false;
    for (int attempts = kFirstRoundAttempts; requestRunning; attempts = kWaitingRoundAttempts) {
        for (int attempt = 0; attempt < attempts && requestRunning; ++attempt) {
            if (mFlightPlanManager != nullptr && mFlightPlanManager->RequestFlightPlan(flight)) {
                requestRunning = false;
            } else if (!waitingTold) {
                waitingTold = true;
                ZUZ_LOG(zuz::LOG_INFO, CORE, "Flight plan request waiting for connection/connection lock...");
            }
            std::this_thread::sleep_for(kAttemptPause);
        }
        if (requestRunning) {
            PostTask([this] {
                // The flag is checked again when the task runs: the request may have ended since
                // it was posted, and the notice would then appear for nothing.
                if (mWindowManager && requestRunning) {
                    Gui::LoadInProgressDialog& dialog = mWindowManager->getLoadInProgressDialog();
                    dialog.setText(Gui::LoadInProgressDialog::TEXT);
                    dialog.setCancelButtonId(kCancelRequestButton);
                    dialog.show();
                }
            });
            std::this_thread::sleep_for(kRoundPause);
        }
    }
    // Posted however the loop ended, even if the notice was never shown.
    PostTask([this] {
        if (mWindowManager) {
            mWindowManager->getLoadInProgressDialog().hide();
        }
    });
    ZUZ_LOG(zuz::LOG_INFO, CORE, "Flight plan request thread ended.");
}
