/*
 * Ties the flight to the dispatcher: it starts and stops dispatched mode by the flight's times,
 * shows the weather profiles the dispatcher sends, and reports the crew's answers back. Timers and
 * arriving messages only raise flags, which the handler methods here pick up and lower later.
 * Received profiles pass through processReceivedProfiles, which drops those already shown, to
 * applyReceivedProfile, which opens a dialog or marks it as waiting in settingsDialogState. The
 * remaining methods send profiles the other way, from the dispatcher's dialogs to one or more
 * flights.
 */
#include "Zava/Zava_Main/GuiManagerBase.h"

#include "Zava/Graphics/GUI/Components/ButtonDialog.h"
#include "Zava/Graphics/GUI/Components/DelayModalWindow.h"
#include "Zava/Zava_Main/DispatcherController.h"
#include "Zava/Zava_Main/interfaces/ApplicationMode.h"
#include "flightplan/manager/IFplManager.h"
#include "flightplan/records/TFlightPlanElements.h"
#include "flightplan/storage/IFlightPlanStorage.h"
#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"
#include "framework/threads/TimedSignal.h"
#include "framework/time/CurrentTime.h"
#include "framework/time/DateTimeText.h"
#include "messaging/payloads/DispatcherRecords.h"
#include "messaging/payloads/FlightRecords.h"
#include "screens/map/StatusWindow.h"
#include "screens/map/ZavaWindowManager.h"
#include "screens/uplink/DispatchedWindow.h"
#include "screens/uplink/ProfileRenamedDialog.h"
#include "screens/uplink/ReceivedSettingsDialog.h"
#include "screens/uplink/SendWeatherToMany.h"
#include "screens/uplink/SendWeatherToOne.h"
#include "services/dispatcher/IAircraftStatusMsg.h"
#include "services/dispatcher/IDispatcherManager.h"
#include "services/dispatcher/IProfilesManager.h"
#include "weather/records/WxProductCatalogue.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>

namespace {

using zuz::modules::CORE;

// Three hours, or 10800 seconds, used both before departure and after arrival.
constexpr std::int64_t kDispatchMarginSeconds = 3 * 3600;
constexpr double kUpToDateSeconds = 10.0;
const char* const kNotAvailableTitle = "Dispatched mode not available";

// Indexes of the settings dialog state's masks.
constexpr std::size_t kPeriodicPending = 0;
constexpr std::size_t kOncePending = 1;
constexpr std::size_t kTilesPending = 2;

void logMissing(const char* member, const char* operation) {
    ZUZ_LOG(zuz::LOG_ERROR, CORE, member << " is nullptr in " << operation);
}

/// The timers count in 32-bit milliseconds; a longer wait is cut to the longest they hold,
/// and the window is checked again when they fire.
int delayMs(std::int64_t seconds) {
    // The limit is 2147483 seconds, a little under 25 days. A wait of 3000000 seconds is cut to
    // 2147483000 ms, and a negative one becomes 0. Clamping before the multiplication keeps the
    // result within int.
    const std::int64_t limit = std::numeric_limits<std::int32_t>::max() / 1000;
    return static_cast<int>(std::clamp<std::int64_t>(seconds, 0, limit) * 1000);
}

/// Rounds down to a multiple of step, negative values included.
std::int32_t floorTo(std::int32_t value, std::int32_t step) {
    // The remainder takes the sign of value in C++, so plain subtraction would round negative
    // values up. For -7 and step 5 the remainder is -2, and -7 + 2 - 5 gives -10; 7 gives 5, and
    // -10 stays -10. The step must be positive.
    const std::int32_t remainder = value % step;
    return remainder < 0 ? value - remainder - step : value - remainder;
}

/// The crew's side of the dispatch: the mode text the rest of the controller reads as well.
bool isPilotSide() {
    return applicationModeText() == "pilot";
}

std::int32_t ceilTo(std::int32_t value, std::int32_t step) {
    // Rounding up is rounding down on the negated value: 200 with step 180 becomes floorTo(-200,
    // 180) = -360, hence 360.
    return -floorTo(-value, step);
}

}  // namespace

// The dispatcher is told first and the screen follows. Without a dispatcher the method returns
// before the layout changes, so the banner does not appear for a dispatch that was never started.
// A missing window manager leaves only the screen part out.
void GuiManagerBase::startDispatch(const std::string& flightId) {
    ZUZ_LOG(zuz::LOG_INFO, CORE, "startDispatch()");
    dispatcher::IDispatcherManager* dispatcher = environment.dispatcher ? environment.dispatcher() : nullptr;
    if (dispatcher == nullptr) {
        ZUZ_LOG(zuz::LOG_ERROR, CORE, "dispatcher manager is null in startDispatch");
        return;
    }
    dispatcher->startDispatch(flightId);
    if (mWindowManager) {
        mWindowManager->setLayoutMode(true);
        Gui::DispatchedWindow& banner = mWindowManager->getDispatchedWindow();
        banner.setDispatchedAs(flightId);
        banner.show();
    }
}

// Undoes startDispatch in the same order. Callers do not check first whether a flight is
// dispatched.
void GuiManagerBase::stopDispatch() {
    ZUZ_LOG(zuz::LOG_INFO, CORE, "stopDispatch()");
    dispatcher::IDispatcherManager* dispatcher = environment.dispatcher ? environment.dispatcher() : nullptr;
    if (dispatcher == nullptr) {
        ZUZ_LOG(zuz::LOG_ERROR, CORE, "dispatcher manager is null in stopDispatch");
        return;
    }
    dispatcher->stopDispatch();
    if (mWindowManager) {
        mWindowManager->setLayoutMode(false);
        mWindowManager->getDispatchedWindow().hide();
    }
}

// All messages about dispatched mode share this one dialog, so a second call replaces the text of
// the first.
void GuiManagerBase::showDispatchModeDialog(const std::string& title, const std::string& message) {
    if (!mWindowManager) {
        logMissing("mWindowManager", "showDispatchModeDialog");
        return;
    }
    Gui::ButtonDialog& dialog = mWindowManager->getDispatchModeDialog();
    dialog.setTitleAndMessage(title, message);
    dialog.show();
}

void GuiManagerBase::dispatchToFpln(const std::string& flightPlanId) {
    ZUZ_LOG(zuz::LOG_INFO, CORE, "dispatchToFpln()");
    if (mFlightPlanStorage == nullptr) {
        logMissing("mFlightPlanStorage", "dispatchToFpln");
        return;
    }
    const TFlightPlanElements plan = mFlightPlanStorage->getFlightPlan(flightPlanId);
    // A plan without a flight identifier skips the window check altogether, so no timer is started
    // and no dialog appears for it.
    if (!plan.flightIdentifier.empty() &&
        checkAutoDispatchWindow(plan.summaryTimes.estimatedOutTime, plan.summaryTimes.estimatedInTime)) {
        startDispatch(plan.flightIdentifier);
    }
}

// Tells whether the flight may be dispatched now, and starts the timer for the next change. With
// departure at 12:00 and arrival at 15:00, dispatch is open from 09:00 to 18:00 inclusive. Before
// 09:00 the crew is told to wait and the dispatch timer starts; after 18:00 the flight is refused
// and no timer starts.
bool GuiManagerBase::checkAutoDispatchWindow(const std::string& etd, const std::string& eta) {
    const std::int64_t departure = parseIsoDateTime(etd, true);
    const std::int64_t arrival = parseIsoDateTime(eta, true);
    const std::int64_t now = currentTime();
    if (departure - kDispatchMarginSeconds > now) {
        const std::int64_t wait = departure - kDispatchMarginSeconds - now;
        showDispatchModeDialog(kNotAvailableTitle, "Flight will be dispatched 3 hours before ETD.");
        ZUZ_LOG(zuz::LOG_INFO, CORE, "Time left to auto dispatch: " << wait << " s");
        // At 08:00 with departure at 12:00 the wait is one hour, so the timer gets 3600000 ms.
        autoDispatchTimer->start(delayMs(wait));
        return false;
    }
    // Equality still counts as open: exactly three hours after arrival the wait is 0 and the
    // answer is true.
    if (now <= arrival + kDispatchMarginSeconds) {
        const std::int64_t wait = arrival + kDispatchMarginSeconds - now;
        ZUZ_LOG(zuz::LOG_INFO, CORE, "Time when will be executed auto undispatch: " << wait << " s");
        autoUndispatchTimer->start(delayMs(wait));
        return true;
    }
    showDispatchModeDialog(kNotAvailableTitle, "Flight cannot be dispatched 3 hours after ETA");
    return false;
}

// Acts on a timer that has fired, with dispatchRequested telling whether it was the one to start
// or to stop the dispatch.
void GuiManagerBase::handleAutoDispatchTimer() {
    if (!dispatchTimerFired) {
        return;
    }
    if (dispatchRequested) {
        // Goes through the stored plan and the window check again, so the times used are those in
        // storage now and not those from when the timer was started.
        dispatchToFpln("PRIMARY");
        showDispatchModeDialog("Dispatched mode activated", "Flight dispatched due to ETD in less than 3 hours.");
    } else {
        stopDispatch();
        showDispatchModeDialog("Dispatched mode deactivated", "Flight cannot be dispatched 3 hours after ETA.");
    }
    dispatchTimerFired = false;
}

// Runs on the crew's side only. Elsewhere the flag is left raised, because the mode is tested
// before anything is cleared.
void GuiManagerBase::checkDispatcherSettingsReceived() {
    if (!dispatcherSettingsReceived || !isPilotSide()) {
        return;
    }
    {
        // Cleared before the work: settings that arrive meanwhile are handled on the next frame.
        const std::lock_guard lock(dispatchStateMutex);
        dispatcherSettingsReceived = false;
    }
    const std::string activeId = mFlightPlanStorage != nullptr ? mFlightPlanStorage->getActiveFlightPlanName() : "";
    const std::shared_ptr<dispatcher::IProfilesManager> profiles = profilesManager();
    if (!profiles) {
        ZUZ_LOG(zuz::LOG_ERROR, CORE, "profilesManager is nullptr in checkDispatcherSettingsReceived");
        return;
    }
    // Both conditions are needed: a plan must be active and the profiles manager must report it as
    // dispatched. If either fails, a running dispatch is stopped and the crew is told.
    if (!activeId.empty() && profiles->isDispatched()) {
        dispatchToFpln(activeId);
        std::map<std::string, WeatherProfile> received;
        // The profiles are fetched and processed whether or not dispatchToFpln found the time
        // window open.
        profiles->getProfiles(received, true);
        processReceivedProfiles(received);
    } else {
        stopDispatch();
        showDispatchModeDialog("Unknown flight plan", "Loaded flight plan can't be dispatched.");
    }
}

void GuiManagerBase::handleProfileRename() {
    std::string text;
    {
        // Taking and clearing under one lock keeps a rename that arrives meanwhile for the next frame.
        const std::lock_guard lock(dispatchStateMutex);
        if (!profileRenamed) {
            return;
        }
        text = profileRenameText;
        profileRenamed = false;
    }
    rapidjson::Document json;
    json.Parse(text.c_str(), text.size());
    // The parse and type tests come first because FindMember may be used only on a JSON object. A
    // broken text, a root that is not an object, a missing member and a member that is not a
    // string all give nullptr. The pointers refer into json and are valid only while it lives.
    const auto stringMember = [&json](const char* name) -> const rapidjson::Value* {
        if (json.HasParseError() || !json.IsObject()) {
            return nullptr;
        }
        const auto found = json.FindMember(name);
        return found != json.MemberEnd() && found->value.IsString() ? &found->value : nullptr;
    };
    const rapidjson::Value* oldName = stringMember("oldName");
    const rapidjson::Value* newName = stringMember("newName");
    if (oldName == nullptr || newName == nullptr) {
        ZUZ_LOG(zuz::LOG_ERROR, CORE, "Invalid JSON message for duplicate profile renamed notification.");
        return;
    }
    if (!mWindowManager) {
        logMissing("mWindowManager", "handleProfileRename");
        return;
    }
    Gui::ProfileRenamedDialog& dialog = mWindowManager->getProfileRenamedDialog();
    // The strings are built with their lengths, so a name that contains a zero character is not
    // cut short.
    dialog.setNames(std::string(oldName->GetString(), oldName->GetStringLength()),
                    std::string(newName->GetString(), newName->GetStringLength()));
    dialog.show();
}

// Sorts what was received into at most one "once" and one "periodic" profile and handles them in
// that order. The pointers used here refer into the caller's map, which must stay unchanged until
// the method returns.
void GuiManagerBase::processReceivedProfiles(const std::map<std::string, WeatherProfile>& profiles) {
    if (profiles.empty()) {
        if (mWindowManager) {
            mWindowManager->getNoFlightDataDialog().show();
        }
        // With nothing received there is still an answer: code "0" on an empty profile.
        sendProfileState(WeatherProfile(), "0");
        return;
    }
    // One profile of each subtype is the most that makes sense here, so a larger set is refused as
    // a whole instead of being applied in part.
    if (profiles.size() > 2) {
        ZUZ_LOG(zuz::LOG_ERROR, CORE, "Number of received profiles incorrect: " << profiles.size());
        return;
    }
    const WeatherProfile* once = nullptr;
    const WeatherProfile* periodic = nullptr;
    for (const auto& [key, profile] : profiles) {
        if (profile.subType == "once") {
            if (once != nullptr) {
                ZUZ_LOG(zuz::LOG_ERROR, CORE, "Multiple once-weather profiles received.");
            }
            // If a subtype occurs twice, the later one in the map's key order replaces the
            // earlier, and the log tells of it.
            once = &profile;
        } else if (profile.subType == "periodic") {
            if (periodic != nullptr) {
                ZUZ_LOG(zuz::LOG_ERROR, CORE, "Multiple settings profiles received.");
            }
            periodic = &profile;
        } else {
            ZUZ_LOG(zuz::LOG_ERROR, CORE, "Unknown received profile subtype: " << profile.subType);
        }
    }
    // May set the pointers to null, so the tests below treat a profile the crew has already seen
    // like one that was not received. If both are dropped, nothing is shown and no state is sent.
    dropProfileShownBefore(once);
    dropProfileShownBefore(periodic);
    if (once != nullptr) {
        applyReceivedProfile(*once);
        if (periodic == nullptr) {
            return;
        }
        if (mWindowManager) {
            mWindowManager->getDelayModalWindow().show();
        }
    }
    if (periodic != nullptr) {
        // If a once profile was applied just before, its bit in settingsDialogState is set, so
        // this call only marks the periodic dialog as waiting. The crew thus answers one dialog
        // before the other opens.
        applyReceivedProfile(*periodic);
        // Has to follow applyReceivedProfile, which stores the profile in preparedSettings; before
        // that, the comparison would use the previous one. Code "1" reports settings that already
        // match, "3" settings that differ.
        const bool current = isPreparedSettingsCurrent(preparedSettings, wxDownloadSettings.currentSettings());
        sendProfileState(*periodic, current ? "1" : "3");
    }
}

// Prepares the dialog that fits the subtype and shows it now or later; other subtypes are ignored.
// The two subtypes differ: a once profile opens its dialog at once, while a periodic one waits if
// settingsDialogState shows that something else is pending.
void GuiManagerBase::applyReceivedProfile(const WeatherProfile& profile) {
    if (profile.subType != "periodic" && profile.subType != "once") {
        return;
    }
    const std::string activeId = mFlightPlanStorage != nullptr ? mFlightPlanStorage->getActiveFlightPlanName() : "";
    if (profile.subType == "periodic") {
        if (mWindowManager) {
            Gui::ReceivedSettingsDialog& dialog = mWindowManager->getPeriodicReceivedSettingsDialog();
            dialog.showRoutesOfFlights(activeId);
            dialog.setReceivedSettings(profile);
        }
        // Stored even when there is no window manager, because the comparison with the current
        // settings depends on it and not on the dialog.
        preparedSettings = profile;
        rememberProfileShown(profile);
        if (settingsDialogState.isEmpty()) {
            showPreparedSettingsState();
        } else {
            // The dialog has its contents by now but stays hidden until takePendingPeriodicDialog
            // reports that it was waiting.
            settingsDialogState.set(settingsDialogState.mask(kPeriodicPending), true);
        }
        return;
    }
    // While this bit is set, the state is not empty, and a periodic profile that arrives is held
    // back.
    settingsDialogState.set(settingsDialogState.mask(kOncePending), true);
    if (!mWindowManager) {
        logMissing("mWindowManager", "applyReceivedProfile");
        return;
    }
    Gui::ReceivedSettingsDialog& dialog = mWindowManager->getOnceReceivedSettingsDialog();
    dialog.showRoutesOfFlights(activeId);
    dialog.setReceivedSettings(profile);
    dialog.show();
    // Remembered only after the dialog was shown. Without a window manager the method has already
    // returned, so the same profile sent again is not taken for one the crew has seen.
    rememberProfileShown(profile);
}

void GuiManagerBase::rememberProfileShown(const WeatherProfile& profile) {
    const std::string activeId = mFlightPlanStorage != nullptr ? mFlightPlanStorage->getActiveFlightPlanName() : "";
    // Keeps one entry per subtype, the newest. The active plan's name is stored with it, so the
    // same profile counts as new once another plan is active.
    receivedProfilesShown.insert_or_assign(profile.subType, std::make_pair(activeId, profile));
}

// Takes the pointer by reference and sets it to null if the profile was shown before; the profile
// itself is not changed. A null pointer, or a subtype not shown so far, is left as it is.
void GuiManagerBase::dropProfileShownBefore(const WeatherProfile*& profile) const {
    if (profile == nullptr) {
        return;
    }
    const auto shown = receivedProfilesShown.find(profile->subType);
    if (shown == receivedProfilesShown.end()) {
        return;
    }
    const std::string activeId = mFlightPlanStorage != nullptr ? mFlightPlanStorage->getActiveFlightPlanName() : "";
    // The cast below limits that comparison to the UplinkWxSettings part, so the periodic values
    // are compared separately. A single difference is enough to show the profile again.
    const WeatherProfile& before = shown->second.second;
    // The ground stamps a profile with the time it was assigned to the flight: the same stamp is the same
    // sending answered again, and a dispatcher who sends the same settings again after the crew declined them
    // gets a new stamp. What the crew would read must match too, so that nothing new is ever dropped.
    const bool same = shown->second.first == activeId && before.profileId == profile->profileId &&
                      before.createdAt == profile->createdAt && before.infoMessage == profile->infoMessage &&
                      static_cast<const zuz::com::UplinkWxSettings&>(before) == *profile &&
                      before.periodicEnabled == profile->periodicEnabled &&
                      before.periodicMinutes == profile->periodicMinutes;
    if (same) {
        ZUZ_LOG(zuz::LOG_INFO, CORE,
                "Dispatcher's " << profile->subType << " profile " << profile->profileId << " of " << profile->createdAt
                                << " already shown to the crew");
        profile = nullptr;
    }
}

// Chooses between a short status message, when the settings already match the prepared ones, and
// the dialog that asks the crew. The dialog must have received its contents earlier, in
// applyReceivedProfile.
void GuiManagerBase::showPreparedSettingsState() {
    if (!mWindowManager) {
        logMissing("mWindowManager", "showPreparedSettingsState");
        return;
    }
    if (isPreparedSettingsCurrent(preparedSettings, wxDownloadSettings.currentSettings())) {
        Gui::StatusWindow& status = mWindowManager->getStatusWindow();
        statusNews.upToDateTold();
        status.setHideDelay(kUpToDateSeconds);
        status.setMessage(true, "Your Wx Settings are up to date with prepared settings.");
        status.show();
        mWindowManager->relayout();
    } else {
        mWindowManager->getPeriodicReceivedSettingsDialog().show();
    }
}

// Called when a settings dialog closes, and tells whether the periodic dialog is to open now. With
// the once and tiles bits both set, the first call clears only once and returns false, since the
// tiles question is still open. The second call finds once cleared, empties the state and returns
// true if a periodic profile was waiting. With only once set, the first call already does that.
bool GuiManagerBase::takePendingPeriodicDialog() {
    const std::uint8_t once = settingsDialogState.mask(kOncePending);
    if (settingsDialogState.test(once) && settingsDialogState.test(settingsDialogState.mask(kTilesPending))) {
        settingsDialogState.set(once, false);
        return false;
    }
    // Must be read before clear(), which wipes this bit along with the others.
    const bool periodicWaiting = settingsDialogState.test(settingsDialogState.mask(kPeriodicPending));
    settingsDialogState.clear();
    return periodicWaiting;
}

// Rounds the current settings to the coarser steps of a profile and then compares them field by
// field. Without the rounding, settings that came from the very same profile could look different.
bool GuiManagerBase::isPreparedSettingsCurrent(const WeatherProfile& profile, const WxDownloadValues& values) {
    std::int32_t smallest = 0;
    std::int32_t largest = 0;
    std::set<std::string> selected;
    for (const WxProductChoice& choice : values.products) {
        // Both extremes start at 0 and include products that are switched off; only the set of
        // names depends on enabled. With no negative minutes, smallest stays 0, and with no
        // positive ones largest does.
        smallest = std::min(smallest, choice.minutes);
        largest = std::max(largest, choice.minutes);
        if (choice.enabled) {
            // Products that share a group key make one entry in the set.
            selected.insert(WxProductCatalogue::getGroupKey(choice.productId));
        }
    }
    // The step grows with the distance into the past. -3 becomes -5 and stays; -7 becomes -10,
    // then -15; -22 becomes -25, then -30; -40 stays -40 in the first step and then becomes -60.
    // Since the first value is rounded away from zero, the limits apply to the rounded minutes.
    std::int32_t observations = floorTo(smallest, 5);
    if (observations < -30) {
        observations = floorTo(observations, 60);
    } else if (observations < -5) {
        observations = floorTo(observations, 15);
    }
    // Forecasts go up to full three-hour steps: 200 minutes count as 360, while 180 and 0 stay as
    // they are.
    const std::int32_t forecasts = ceilTo(largest, 180);
    return profile.coverageBits() == values.coverage && profile.products == selected &&
           profile.observationsMinutes == observations && profile.forecastsMinutes == forecasts &&
           profile.periodicEnabled == values.autoUpdate && profile.periodicMinutes == values.fetchMinutes;
}

// Reports to the ground how a profile was received. The codes used here are "0" for nothing
// received, "1" for settings already current, "2" for declined, "3" for settings that differ and
// "5" for accepted. Without a dispatcher or its status message object, the report is logged as
// impossible and dropped.
void GuiManagerBase::sendProfileState(const WeatherProfile& profile, const std::string& code) {
    dispatcher::IDispatcherManager* dispatcher = environment.dispatcher ? environment.dispatcher() : nullptr;
    if (dispatcher == nullptr) {
        logMissing("dispatcher", "sendProfileState");
        return;
    }
    const std::shared_ptr<dispatcher::IAircraftStatusMsg> status = dispatcher->getAircraftStatusMsg();
    if (!status) {
        logMissing("aircraftStatusMsg", "sendProfileState");
        return;
    }
    const std::shared_ptr<dispatcher::IProfilesManager> profiles = dispatcher->getProfilesManager();
    // Without a profiles manager the base is the text before the first underscore: "A12_3" gives
    // "A12". With no underscore, find returns npos and the whole identifier is kept. With code "5"
    // the state then reads "A12_5".
    const std::string baseId = profiles ? profiles->getBaseProfileId(profile.profileId)
                                        : profile.profileId.substr(0, profile.profileId.find('_'));
    status->addState(zuz::com::AocEfbStateNotification("profile", "", baseId + "_" + code,
                                                       parseUtcDateTime(profile.createdAt), -1));
}

// Records the crew's answer and sends it. If no periodic profile is found, current stays empty and
// the state is sent all the same.
void GuiManagerBase::acknowledgeSettings(bool accepted) {
    if (!isPilotSide()) {
        return;
    }
    WeatherProfile current;
    findCurrentSettings(current);
    // Kept beyond this call, because resendSettingsState repeats the answer from it.
    settingsFlag = accepted;
    downloadRequestedByUser = true;
    sendProfileState(current, accepted ? "5" : "2");
}

// Sends the last answer again for the profile that is current now, which need not be the one the
// crew answered at the time.
void GuiManagerBase::resendSettingsState() {
    if (!isPilotSide()) {
        return;
    }
    WeatherProfile current;
    findCurrentSettings(current);
    if (!settingsFlag) {
        downloadRequestedByUser = true;
    }
    sendProfileState(current, settingsFlag ? "5" : "2");
}

// Sends the active profile to the flights named in the assignment. The caller supplies flights,
// message and subtype; a profileId it sets is overwritten in either branch, which is why the work
// is done on a copy.
void GuiManagerBase::dispatcherAssociateProfile(const zuz::com::AocProfileAssignment& assignment) {
    dispatcher::IDispatcherManager* dispatcher = environment.dispatcher ? environment.dispatcher() : nullptr;
    if (dispatcher == nullptr) {
        ZUZ_LOG(zuz::LOG_ERROR, CORE, "dispatcher is nullptr in dispatcherAssociateProfile");
        return;
    }
    const std::shared_ptr<dispatcher::IProfilesManager> profiles = dispatcher->getProfilesManager();
    if (!profiles) {
        ZUZ_LOG(zuz::LOG_ERROR, CORE, "profiles is nullptr in dispatcherAssociateProfile");
        return;
    }
    zuz::com::AocProfileAssignment sent = assignment;
    if (profiles->isActiveProfileModified()) {
        if (!dispatcherController) {
            logMissing("dispatcherController", "dispatcherAssociateProfile");
            return;
        }
        // An active profile with unsaved changes is saved first, and its new identifier is sent,
        // so that the flights get what the dispatcher sees and not the state before the changes.
        sent.profileId = dispatcherController->saveTemporaryProfile();
    } else {
        sent.profileId = profiles->getActiveProfileId();
    }
    // Flights must not be told to use a profile that does not exist.
    if (sent.profileId.empty()) {
        ZUZ_LOG(zuz::LOG_ERROR, CORE, "No profile to assign in dispatcherAssociateProfile");
        return;
    }
    // Without a connection the send fails at once and the crew would be told about nothing.
    const bool goesOut = isClientReadyNow();
    // The assignment is handed over even without a connection; only the dialog is left out then.
    // Readiness was read before this call, so what happens during the send does not affect that
    // choice.
    dispatcher->assignProfile(sent);
    if (mWindowManager && goesOut) {
        mWindowManager->getActionNeededDialog().show();
    }
}

// Takes back the dialog that dispatcherAssociateProfile showed when the assignment was sent.
void GuiManagerBase::onAssignmentFailed() {
    if (mWindowManager) {
        mWindowManager->getActionNeededDialog().hide();
    }
}

// Collects the dialog's flights and message and leaves the choice of profile to
// dispatcherAssociateProfile. The subtype, "once" or "periodic", comes from the button that was
// pressed.
void GuiManagerBase::dispatcherAssociateProfileToMany(const std::string& subType) {
    if (!mWindowManager) {
        ZUZ_LOG(zuz::LOG_ERROR, CORE, "mWindowManager is nullptr in dispatcherAssociateProfileToMany");
        return;
    }
    const Gui::SendWeatherToMany& dialog = mWindowManager->getSendWeatherToMany();
    zuz::com::AocProfileAssignment assignment;
    assignment.flightNumbers = dialog.getTargetFlights();
    assignment.infoMsg = dialog.getMessageText();
    assignment.profileSubType = subType;
    dispatcherAssociateProfile(assignment);
}

void GuiManagerBase::dispatcherAssociateProfileToOne(const std::string& subType) {
    if (!mWindowManager) {
        ZUZ_LOG(zuz::LOG_ERROR, CORE, "mWindowManager is nullptr in dispatcherAssociateProfileToOne");
        return;
    }
    const Gui::SendWeatherToOne& dialog = mWindowManager->getSendWeatherToOne();
    zuz::com::AocProfileAssignment assignment;
    // A single target becomes a list of one, so both dialogs use the same way of sending.
    assignment.flightNumbers = {dialog.getTarget()};
    assignment.infoMsg = dialog.getMessageText();
    assignment.profileSubType = subType;
    dispatcherAssociateProfile(assignment);
}

// Asks the dispatcher for the active flight's profile. The record of shown profiles is cleared
// only once both managers are known to exist, so a request that cannot be made leaves it intact.
void GuiManagerBase::uplinkDispatcher() {
    if (mFlightPlanManager == nullptr) {
        ZUZ_LOG(zuz::LOG_ERROR, CORE, "mFlightPlanManager is nullptr in uplinkDispatcher");
        return;
    }
    zuz::com::UniqueFlight flight;
    mFlightPlanManager->getActiveUniqueFlight(flight);
    dispatcher::IDispatcherManager* dispatcher = environment.dispatcher ? environment.dispatcher() : nullptr;
    if (dispatcher == nullptr) {
        ZUZ_LOG(zuz::LOG_ERROR, CORE, "dispatcher is nuppltr in uplinkDispatcher");
        return;
    }
    // Asked by the crew: the answer is shown even when it is the uplink the crew has seen.
    receivedProfilesShown.clear();
    dispatcher->requestProfile(flight);
}

// Copies the flight's periodic profile into settings. If there is no manager or no such profile,
// settings keeps what the caller put in, so callers pass an empty profile and must expect it back.
// Among several periodic profiles the first in key order is taken.
void GuiManagerBase::findCurrentSettings(WeatherProfile& settings) {
    const std::shared_ptr<dispatcher::IProfilesManager> profiles = profilesManager();
    if (!profiles) {
        ZUZ_LOG(zuz::LOG_ERROR, CORE, "profilesManager is nullptr in findCurrentSettings");
        return;
    }
    std::map<std::string, WeatherProfile> all;
    profiles->getProfiles(all, true);
    const auto periodic = std::find_if(all.begin(), all.end(),
                                       [](const auto& entry) { return entry.second.subType == "periodic"; });
    if (periodic == all.end()) {
        ZUZ_LOG(zuz::LOG_INFO, CORE, "No assigned profile found for this flight, settings not modifed.");
        return;
    }
    settings = periodic->second;
}

// Looks the manager up through the environment at each call and returns an empty pointer when
// there is no dispatcher, so callers have to test the result.
std::shared_ptr<dispatcher::IProfilesManager> GuiManagerBase::profilesManager() {
    dispatcher::IDispatcherManager* dispatcher = environment.dispatcher ? environment.dispatcher() : nullptr;
    return dispatcher != nullptr ? dispatcher->getProfilesManager() : nullptr;
}
