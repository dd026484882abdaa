/*
 * Keeps the weather profiles in the map mProfiles, writes changes through to mStore and exchanges
 * them with the ground service through mEfbClient. A change made here goes to the map, the store
 * and then the client; its row stays unacknowledged, and goes out again with sendProfiles, until
 * processReceivedSaveAck settles it. Replies enter through processReceivedProfiles, which either
 * swaps the whole map for one flight or merges item by item. mMutex guards the map and the active
 * profile, and methods ending in Locked need it held already. A flight request lost with the
 * connection is kept under mAwaitedMutex and repeated through mAskAgain.
 */
#include "services/dispatcher/ProfilesManager.h"

#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"
#include "framework/notifications/INotificationManager.h"
#include "framework/threads/ThreadUtils.h"
#include "framework/time/CurrentTime.h"
#include "framework/time/DateTimeText.h"
#include "messaging/com/RequestFailure.h"
#include "messaging/efb/AskAgainWindow.h"
#include "messaging/efb/IEfbClient.h"
#include "messaging/message/Message.h"
#include "messaging/payloads/DispatcherPayloads.h"
#include "messaging/payloads/FlightRecords.h"
#include "platform/MachineId.h"
#include "services/dispatcher/WeatherProfileJson.h"

#include <stdexcept>

namespace dispatcher {

namespace {

using zuz::modules::DISP;
const char* const kProfileList = "DispatcherProfileList";
const char* const kActiveProfile = "DispatcherActiveProfile";
const char* const kTemporary = "temporary";
// Type of a profile deleted here: the store row keeps it until the ground service acknowledges the
// deletion, while the map entry goes at once.
const char* const kDeleted = "deleted";
// The send of profiles as "RequestFailed" names it.
const char* const kProfilesSend = "SendAocProfiles";

std::string nowText() { return formatUtcDateTime(currentTime()); }

zuz::com::AocProfile toItem(const WeatherProfile& profile) {
    return zuz::com::AocProfile(profile.profileId, profile.name, profile.type, profile.subType, profile.createdAt,
                                profileToRawData(profile), std::string(), profile.infoMessage);
}

}  // namespace

ProfilesManager::ProfilesManager(zuz::com::IEfbClient* efbClient, zuz::INotificationManager* notifications)
    : mEfbClient(efbClient),
      mNotifications(notifications),
      mAskAgain("ProfilesManager - ask again thread", [this] { return askAgainForTheFlight(); }) {
    addDefaultProfile();
    if (mNotifications != nullptr) {
        mConnectionHandle = mNotifications->registerListener(
            "Connection", [this](const std::string&, const std::string& content) { onConnection(content); });
        mFailureHandle = mNotifications->registerListener(
            "RequestFailed", [this](const std::string&, const std::string& content) { onRequestFailed(content); });
    }
}

// The listeners go first, so that no new notification starts work on an object being destroyed.
// Both workers are told to stop before either is joined, so they wind down side by side, and both
// are joined because their loops use members of this object.
ProfilesManager::~ProfilesManager() {
    if (mNotifications != nullptr) {
        mNotifications->unregister("Connection", mConnectionHandle);
        mNotifications->unregister("RequestFailed", mFailureHandle);
    }
    mAutoUpdateWorker.requestStop();
    mRequestWorker.requestStop();
    mAutoUpdateWorker.join();
    mRequestWorker.join();
}

// ---------------------------------------------------------------- notifications and sending

void ProfilesManager::notify(const std::string& content) {
    if (mNotifications == nullptr) {
        ZUZ_LOG(zuz::LOG_ERROR, DISP, "notificationManager is nullptr in ProfilesManager::notify");
        return;
    }
    mNotifications->notify(kProfileList, content);
}

void ProfilesManager::notifyActive(const std::string& content) {
    if (mNotifications == nullptr) {
        ZUZ_LOG(zuz::LOG_ERROR, DISP, "notificationManager is nullptr in ProfilesManager::notify");
        return;
    }
    mNotifications->notify(kActiveProfile, content);
}

// A null client counts as not ready, so callers that check this need no null check of their own.
bool ProfilesManager::clientReady() const { return mEfbClient != nullptr && mEfbClient->isReady(); }

// The callers hold mMutex while this sends. The profile travels as a list of one, in the same form
// as the full list of sendProfiles.
void ProfilesManager::sendProfile(const WeatherProfile& profile) {
    if (!clientReady()) return;  // the row stays "NOACK" and goes out with the next sendProfiles
    zuz::com::AocFlightProfiles list;
    list.profiles.push_back(toItem(profile));
    mEfbClient->SendAocProfiles(list);
}

void ProfilesManager::sendProfiles() {
    if (!clientReady()) {
        ZUZ_LOG(zuz::LOG_ERROR, DISP, "Client is not ready to send AOC profiles!");
        return;
    }
    mEfbClient->SendAocProfiles(mStore.getAllUpdates());
}

void ProfilesManager::sendRequest(const zuz::com::AocProfileRequest& request) {
    // Only a request for a flight is remembered, and a newer one takes the place of the older, so
    // at most one flight is ever asked for again. A request for updates has no flight id and
    // leaves the remembered one alone.
    if (!request.profiles.FlightId.empty()) {
        // Before the send: the answer may come before it returns.
        std::lock_guard lock(mAwaitedMutex);
        mAwaitedFlight = AwaitedFlightRequest{request, currentTime(), false};
    }
    mEfbClient->SendAocProfileRequest(request);
}

// "LOST" marks the flight request still unanswered, and "ESTABLISHED" lets mAskAgain call
// askAgainForTheFlight, at once or after its pause. Without the mark that call sends nothing, so a
// reconnection alone repeats no request. Other contents are ignored.
void ProfilesManager::onConnection(const std::string& content) {
    if (content == "ESTABLISHED") {
        mAskAgain.connectionBack();
        return;
    }
    if (content == "LOST") {
        std::lock_guard lock(mAwaitedMutex);
        if (mAwaitedFlight) mAwaitedFlight->lost = true;
    }
}

// Handles the failures of two sends by name. A refused send of profiles is passed on by
// onProfilesNotSent; a profile request that failed without a cause is marked as lost, and one that
// failed with a cause is left alone.
void ProfilesManager::onRequestFailed(const std::string& content) {
    const zuz::com::RequestFailure failure = zuz::com::RequestFailure::fromContent(content);
    if (failure.name == kProfilesSend) {
        if (zuz::com::isRefusal(failure.cause)) onProfilesNotSent(content);
        return;
    }
    // One that no ground service took was tried until given up, as the crew is told.
    if (failure.name != "SendAocProfileRequest" || !failure.cause.empty()) return;
    {
        std::lock_guard lock(mAwaitedMutex);
        if (!mAwaitedFlight) return;
        mAwaitedFlight->lost = true;
    }
    // Reported once the connection was back already: no other word of it comes, but not asked at once either.
    if (clientReady()) mAskAgain.lostWhileConnected();
}

void ProfilesManager::onProfilesNotSent(const std::string& content) {
    // The periodic pass sends every profile not acknowledged, often none: the refusal of none loses nothing.
    if (!awaitsAcknowledgement()) return;
    if (mNotifications != nullptr) mNotifications->notify(kProfilesNotSentNotification, content);
}

// Reads the store rather than the map, because a deleted profile has left the map while its row
// still waits. A failing read counts as nothing waiting, and the exception stays here instead of
// reaching whoever posted "RequestFailed".
bool ProfilesManager::awaitsAcknowledgement() {
    try {
        return !mStore.getAllUpdates().profiles.empty();
    } catch (const std::exception& error) {
        ZUZ_LOG(zuz::LOG_ERROR, DISP, "ProfilesManager - profiles not acknowledged unknown: " << error.what());
    } catch (...) {
        // A stored profile that does not read raises the framework's own exception, which is no std::exception.
        ZUZ_LOG(zuz::LOG_ERROR, DISP, "ProfilesManager - profiles not acknowledged unknown");
    }
    return false;
}

// The callback of mAskAgain. True means that a request went out, which starts the pause before the
// next one; false leaves the pacing as it was.
bool ProfilesManager::askAgainForTheFlight() {
    zuz::com::AocProfileRequest request;
    {
        std::lock_guard lock(mAwaitedMutex);
        if (!mAwaitedFlight || !mAwaitedFlight->lost) return false;
        const zuz::com::AocFlightProfiles& flight = mAwaitedFlight->request.profiles;
        // An old request is forgotten rather than only skipped, so later reconnections do not come
        // back to it.
        if (currentTime() - mAwaitedFlight->askedAt > zuz::com::kAskAgainWithinSeconds) {
            ZUZ_LOG(zuz::LOG_INFO, DISP,
                    "Not asking again for the old profiles of flight " << flight.FlightId << " "
                                                                       << flight.DepartureAirport);
            mAwaitedFlight.reset();
            return false;
        }
        ZUZ_LOG(zuz::LOG_INFO, DISP,
                "Asking again for the profiles of flight " << flight.FlightId << " " << flight.DepartureAirport
                                                           << ", lost with the connection");
        // Cleared before the send, so that a loss during this very send can set it again. The
        // request is copied as well, because the send runs without the mutex, which
        // processReceivedProfiles needs when the answer arrives.
        mAwaitedFlight->lost = false;
        request = mAwaitedFlight->request;
    }
    if (mEfbClient == nullptr) return false;
    // Goes straight to the client and not through sendRequest, which would set askedAt anew. A
    // request first made at 1000 and repeated at 1200 is still measured from 1000, so repeats
    // cannot stretch the window for asking again.
    mEfbClient->SendAocProfileRequest(request);
    return true;
}

// Needs mMutex held, since it searches mProfiles. If the base is taken the id becomes base.2, and
// if that is taken too, base.3.
std::string ProfilesManager::newProfileId() const {
    const std::string base = getMachineId() + nowText();
    // Two profiles made within one second would otherwise share an id and the
    // second would silently replace the first.
    std::string id = base;
    for (int n = 2; mProfiles.count(id) != 0; ++n) id = base + "." + std::to_string(n);
    return id;
}

// ---------------------------------------------------------------- requests

void ProfilesManager::requestProfileUpdates() { requestProfiles(zuz::com::UniqueFlight()); }

// A flight id asks for the profiles of that flight; without one, the request asks for what was
// created after the last update known to the store. If the client is ready the request goes out on
// the calling thread, otherwise a worker waits for the client.
void ProfilesManager::requestProfiles(const zuz::com::UniqueFlight& flight) {
    zuz::com::AocProfileRequest request;
    if (!flight.FlightID.empty()) {
        request.profiles.FlightId = flight.FlightID;
        request.profiles.DepartureAirport = flight.DepartureAirport;
        request.profiles.DepartureDate = flight.DepartureDate;
        request.profiles.DepartureTime = flight.DepartureTime;
    } else {
        request.createdAfter = mStore.getTimeOfLastUpdate();
        // A store without any update yet asks from time 0 on, which leaves out nothing.
        if (request.createdAfter.empty()) request.createdAfter = formatUtcDateTime(0);
    }
    if (clientReady()) {
        sendRequest(request);
        return;
    }
    // Stopping, joining and starting must stay together, or two callers could both start the
    // worker. A request still waiting is given up for the new one, and the caller waits until the
    // old loop has ended.
    std::lock_guard restart(mRequestWorkerMutex);
    mRequestWorker.requestStop();
    mRequestWorker.join();
    mRequestWorker.start([this, request] { requestLoop(request); });
}

// Runs on mRequestWorker with its own copy of the request and looks at the client every
// mRequestPollMicros. Exceptions are caught because one that leaves a thread's function ends the
// program.
void ProfilesManager::requestLoop(const zuz::com::AocProfileRequest& request) {
    ThreadUtils::setCurrentThreadName("ProfilesManager - aocProfileRequestThread");
    try {
        while (!clientReady()) {
            if (mRequestWorker.isStopRequested()) return;
            mRequestWorker.sleep(mRequestPollMicros);
        }
        // Asked once more, because the stop may have come during the last sleep, just before the
        // client became ready.
        if (!mRequestWorker.isStopRequested()) sendRequest(request);
    } catch (const std::exception& error) {
        ZUZ_LOG(zuz::LOG_ERROR, DISP, "ProfilesManager - profile request failed: " << error.what());
    } catch (...) {
        ZUZ_LOG(zuz::LOG_ERROR, DISP, "ProfilesManager - profile request failed");
    }
}

// An earlier loop is stopped and joined first, so one loop runs at a time; the call therefore
// waits for a pass still under way.
bool ProfilesManager::startAutoUpdate(std::int32_t periodSeconds) {
    mAutoUpdateWorker.requestStop();
    mAutoUpdateWorker.join();
    // Widened before multiplying: with a factor of 1,000,000, a period of 3600 seconds gives
    // 3,600,000,000, which no longer fits a signed 32-bit integer.
    const std::int64_t periodMicros = static_cast<std::int64_t>(periodSeconds) * mMicrosPerPeriodSecond;
    return mAutoUpdateWorker.start([this, periodMicros] { autoUpdateLoop(periodMicros); });
}

// Only asks the loop to stop and does not wait. A pass under way still finishes, and the thread is
// joined by the next startAutoUpdate or by the destructor.
void ProfilesManager::stopAutoUpdate() { mAutoUpdateWorker.requestStop(); }

void ProfilesManager::autoUpdateLoop(std::int64_t periodMicros) {
    ThreadUtils::setCurrentThreadName("ProfilesManager - AutoUpdate thread");
    // The first pass runs at once and the sleep follows it, also after a pass that failed, so a
    // lasting error is tried again once per period and not in a tight loop.
    while (!mAutoUpdateWorker.isStopRequested()) {
        // A pass that fails (the store not opened yet, a broken client) must not end the program.
        try {
            requestProfileUpdates();
            sendProfiles();
        } catch (const std::exception& error) {
            ZUZ_LOG(zuz::LOG_ERROR, DISP, "ProfilesManager - AutoUpdate pass failed: " << error.what());
        } catch (...) {
            ZUZ_LOG(zuz::LOG_ERROR, DISP, "ProfilesManager - AutoUpdate pass failed");
        }
        mAutoUpdateWorker.sleep(periodMicros);
    }
}

// ---------------------------------------------------------------- store and map

bool ProfilesManager::load(const std::string& path) {
    if (mStore.isOpen()) mStore.close();
    const zuz::SqliteWrapper::StoredOpen opened = mStore.openStored(path);
    if (!opened.setAsideAs.empty()) {
        tellSetAside(path, opened.setAsideAs);
    }
    if (!opened.opened) {
        ZUZ_LOG(zuz::LOG_ERROR, DISP, "Could not open profilesManagerDB " << path << "!");
    } else {
        const int columns = mStore.countColumns();
        // A table with another number of columns is dropped together with its rows, not converted,
        // so changing kExpectedColumnCount costs the stored profiles. A count of 0 drops nothing.
        if (columns != 0 && columns != kExpectedColumnCount) {
            try {
                mStore.dropTable(ProfilesManagerDB::kTable);
                ZUZ_LOG(zuz::LOG_INFO, DISP, "Profile table dropped.");
            } catch (const std::exception& error) {
                ZUZ_LOG(zuz::LOG_ERROR, DISP, "ProfilesManager::load - " << error.what());
            }
        }
        mStore.prepareTable(ProfilesManagerDB::kTable);
    }
    // Read into a local map and without mMutex. If the store turns out not to be good, load
    // returns false and the profiles held so far stay as they were.
    std::map<std::string, WeatherProfile> loaded = mStore.loadProfiles();
    if (!mStore.isGood()) {
        ZUZ_LOG(zuz::LOG_ERROR, DISP, "profilesManagerDB is not good!");
        return false;
    }
    std::lock_guard lock(mMutex);
    // The whole map is replaced, including the default profile put there by the constructor,
    // unless the loaded one holds it too. addDefaultProfile puts it in again.
    mProfiles = std::move(loaded);
    notify("load");
    return true;
}

void ProfilesManager::tellSetAside(const std::string& path, const std::string& aside) {
    // The profiles the dispatcher kept are gone from the lists: whoever keeps this installation must hear of it.
    if (mNotifications == nullptr) {
        ZUZ_LOG(zuz::LOG_ERROR, DISP, "notificationManager is nullptr in ProfilesManager::notify");
        return;
    }
    zuz::com::JsonDocument content;
    content.SetObject();
    zuz::com::AddStringMember(content, "file", path, content.GetAllocator());
    zuz::com::AddStringMember(content, "setAsideAs", aside, content.GetAllocator());
    mNotifications->notify(kProfilesSetAsideNotification, zuz::com::JsonToString(content));
}

// Lives in the map only: it is neither stored nor sent, and updateProfileLocked and
// deleteProfileLocked refuse its id. Calling this again just replaces the entry with a fresh one.
void ProfilesManager::addDefaultProfile() {
    WeatherProfile profile(kDefaultProfileName);
    profile.profileId = kDefaultProfileId;
    profile.type = "master";
    profile.acked = true;
    std::lock_guard lock(mMutex);
    mProfiles[profile.profileId] = profile;
    notify("add");
}

// Adds a profile or, when a profile that is not temporary bears a name already held, saves over
// the holder. With "Night" held under id A, a new "Night" takes id A, overwrites that entry and A
// is returned. The caller's profile receives the id and creation time used; an empty result means
// that nothing was saved.
std::string ProfilesManager::addProfile(WeatherProfile& profile) {
    std::lock_guard lock(mMutex);
    if (profile.type != kTemporary) {
        for (const auto& [id, known] : mProfiles) {
            if (known.name != profile.name) continue;
            profile.profileId = id;
            // The default profile cannot be saved over; that is no saved profile.
            if (!updateProfileLocked(profile)) return std::string();
            ZUZ_LOG(zuz::LOG_VER1, DISP, "Profile overwritten via Save as: " << profile.name);
            return id;
        }
    }
    // An id already in the map is refused, so a copy of a held profile must have its id cleared
    // first. The id passed in is not kept in any case: a new one is made below.
    if (mProfiles.count(profile.profileId) != 0) {
        ZUZ_LOG(zuz::LOG_ERROR, DISP, "Profile not added, already existing: " << profile.profileId);
        return std::string();
    }
    profile.profileId = newProfileId();
    profile.createdAt = nowText();
    if (profile.type == kTemporary) profile.name.clear();
    mProfiles[profile.profileId] = profile;
    // Sent only if the store took it; the map keeps the profile either way.
    if (mStore.addProfile(profile)) sendProfile(profile);
    notify("add");
    return profile.profileId;
}

bool ProfilesManager::updateProfile(WeatherProfile& profile) {
    std::lock_guard lock(mMutex);
    return updateProfileLocked(profile);
}

// Needs mMutex held. It writes into the caller's profile too: createdAt becomes the time of this
// change, and acked turns false so that the new content waits for its own acknowledgement.
bool ProfilesManager::updateProfileLocked(WeatherProfile& profile) {
    if (mProfiles.count(profile.profileId) == 0 || profile.profileId == kDefaultProfileId) {
        ZUZ_LOG(zuz::LOG_ERROR, DISP, "Profile to update does not exist: " << profile.profileId);
        return false;
    }
    profile.acked = false;
    profile.createdAt = nowText();
    mProfiles[profile.profileId] = profile;
    if (mStore.updateProfile(profile, profile.createdAt)) sendProfile(profile);
    notify("update");
    return true;
}

bool ProfilesManager::deleteProfile(const std::string& profileId) {
    std::lock_guard lock(mMutex);
    return deleteProfileLocked(profileId, true);
}

// Needs mMutex held. send is true for a deletion made here and false for one told by the ground
// service, which need not hear of it again. The row is marked as deleted instead of being removed,
// because the deletion itself has to be sent and acknowledged.
bool ProfilesManager::deleteProfileLocked(const std::string& profileId, bool send) {
    if (profileId == kDefaultProfileId) {
        ZUZ_LOG(zuz::LOG_ERROR, DISP, "Removing of default profile can not be allowed.");
        return false;
    }
    const auto found = mProfiles.find(profileId);
    if (found == mProfiles.end()) {
        ZUZ_LOG(zuz::LOG_VER1, DISP, "Trying to delete nonexistent profile " << profileId << ".");
        return false;
    }
    WeatherProfile& profile = found->second;
    profile.createdAt = nowText();
    profile.type = kDeleted;
    // A deletion made here must reach the ground service even when the client is
    // not ready now, so its row waits as "NOACK" for the next sendProfiles.
    if (send) profile.acked = false;
    if (mStore.updateProfile(profile, profile.createdAt) && send) sendProfile(profile);
    // Must come last: profile is a reference into this map entry and is used up to here.
    mProfiles.erase(found);
    notify("delete");
    return true;
}

// Renaming to a name held by another profile deletes that other one, also on the ground service.
// This is left out when the renamed profile is the active one.
bool ProfilesManager::renameProfile(const std::string& profileId, const std::string& newName) {
    if (newName == kDefaultProfileName) {
        ZUZ_LOG(zuz::LOG_ERROR, DISP, "Profile can not be allowed to be renamed to default profile name");
        return false;
    }
    std::lock_guard lock(mMutex);
    const auto found = mProfiles.find(profileId);
    if (found == mProfiles.end()) {
        ZUZ_LOG(zuz::LOG_ERROR, DISP, "ProfilesManager::renameProfile - profile not found:" << profileId);
        return false;
    }
    if (profileId != mActiveProfileId) {
        std::string other;
        for (const auto& [id, known] : mProfiles) {
            if (id != profileId && known.name == newName) {
                // Only the id is noted here; the deletion waits until after the loop, because
                // erasing the entry would invalidate the iterator the loop stands on.
                other = id;
                break;
            }
        }
        if (!other.empty()) {
            deleteProfileLocked(other, true);
            ZUZ_LOG(zuz::LOG_WARN, DISP, "Profile overwritten by renaming: " << newName);
        }
    }
    WeatherProfile profile = mProfiles.at(profileId);
    profile.name = newName;
    updateProfileLocked(profile);
    // Matters only if the active profile was marked as modified: the mark is dropped and the
    // change announced. Otherwise the call finds the same id unmodified and does nothing.
    if (profileId == mActiveProfileId) setActiveProfileLocked(profileId);
    return true;
}

bool ProfilesManager::getProfile(const std::string& profileId, WeatherProfile& profile) {
    std::lock_guard lock(mMutex);
    const auto found = mProfiles.find(profileId);
    if (found == mProfiles.end()) return false;
    profile = found->second;
    return true;
}

void ProfilesManager::getProfiles(std::map<std::string, WeatherProfile>& profiles, bool includeTemporary) {
    std::lock_guard lock(mMutex);
    profiles.clear();
    for (const auto& [id, profile] : mProfiles) {
        if (includeTemporary || profile.type != kTemporary) profiles[id] = profile;
    }
    // While the active profile is modified, the list gets one more entry, a copy under
    // kWorkingProfileId: an active "Night" appears as both "Night" and "*Night". The copy exists
    // only in this result, and it is added even if the active profile is temporary and those were
    // left out.
    const auto active = mProfiles.find(mActiveProfileId);
    if (active != mProfiles.end() && mActiveModified) {
        WeatherProfile working = active->second;
        working.name = "*" + working.name;
        profiles[kWorkingProfileId] = working;
    }
}

// Takes off the number that processReceivedProfiles appends: "abc_2" gives "abc". The cut is at
// the first underscore; without one, find returns npos and the whole id comes back.
std::string ProfilesManager::getBaseProfileId(const std::string& profileId) {
    return profileId.substr(0, profileId.find('_'));
}

// False, with profile untouched, when no profile is active or the active one has left the map, as
// after its deletion.
bool ProfilesManager::getActiveProfile(WeatherProfile& profile) {
    std::lock_guard lock(mMutex);
    const auto found = mProfiles.find(mActiveProfileId);
    if (found == mProfiles.end()) return false;
    profile = found->second;
    return true;
}

std::string ProfilesManager::getActiveProfileId() {
    std::lock_guard lock(mMutex);
    return mActiveProfileId;
}

std::string ProfilesManager::getModifiedProfileId() {
    std::lock_guard lock(mMutex);
    return mModifiedProfileId;
}

bool ProfilesManager::setActiveProfile(const std::string& profileId) {
    std::lock_guard lock(mMutex);
    return setActiveProfileLocked(profileId);
}

// Needs mMutex held. True means that something changed; an unknown id, or the active one when it
// was not modified, gives false. Choosing the active profile again is how its modification is
// discarded.
bool ProfilesManager::setActiveProfileLocked(const std::string& profileId) {
    if (mProfiles.count(profileId) == 0) {
        if (!profileId.empty()) ZUZ_LOG(zuz::LOG_WARN, DISP, "Trying to set nonexistent active profile.");
        return false;
    }
    const bool wasModified = mActiveModified;
    mActiveModified = false;
    mModifiedProfileId.clear();
    if (profileId == mActiveProfileId && !wasModified) return false;
    mActiveProfileId = profileId;
    notifyActive("changed");
    // The starred working entry of getProfiles has gone with the modification, so the list is
    // announced as well.
    if (wasModified) notify("delete");
    return true;
}

void ProfilesManager::setActiveProfileModified() {
    std::lock_guard lock(mMutex);
    // Only the first modification is announced; further ones stay silent until
    // setActiveProfileLocked clears the mark.
    if (mActiveModified) return;
    mActiveModified = true;
    mModifiedProfileId = mActiveProfileId;
    notify("update");
    notifyActive("modified");
}

bool ProfilesManager::isActiveProfileModified() {
    std::lock_guard lock(mMutex);
    return mActiveModified;
}

// Compares exactly, upper and lower case apart, and counts the names of temporary profiles and of
// the default one as taken.
bool ProfilesManager::isProfileNameFree(const std::string& name) {
    std::lock_guard lock(mMutex);
    for (const auto& [id, profile] : mProfiles) {
        if (profile.name == name) return false;
    }
    return true;
}

// ---------------------------------------------------------------- received data

bool ProfilesManager::parseReceivedSettings(const std::string& json, DispatcherSettings& settings) {
    std::string error;
    try {
        zuz::com::JsonDocument document;
        if (!zuz::com::StringToJson(json, document)) throw std::runtime_error("Bad JSON.");
        const zuz::com::JsonValue* profile = zuz::com::FindMember(document, "profile");
        if (profile == nullptr) throw std::runtime_error("profile member not found");
        // Filled aside and moved over only when complete, so the caller gets either all of the
        // settings or, after a failure, empty ones, never a mixture.
        DispatcherSettings read;
        settingsFromJson(*profile, read.settings);
        read.message = jsonStringMember(document, "message");
        settings = std::move(read);
        return true;
    } catch (const std::exception& failure) {
        error = failure.what();
    } catch (...) {
    }
    ZUZ_LOG(zuz::LOG_ERROR, DISP, "Can not fill dispatcher settings: " << (error.empty() ? "Can not parse" : error));
    settings = DispatcherSettings();
    return false;
}

// The profile's id and settings come from the JSON in data, while type, subType, creation time and
// message are taken from the item around it. It counts as acknowledged, since the ground service
// sent it. Empty or unreadable data gives a default-made profile, so callers have to check the id.
WeatherProfile ProfilesManager::makeProfile(const zuz::com::AocProfile& item) {
    WeatherProfile profile;
    if (item.data.empty()) return profile;
    zuz::com::JsonDocument document;
    if (!zuz::com::StringToJson(item.data, document)) return profile;
    profile = profileFromJson(document);
    profile.acked = true;
    profile.type = item.type;
    profile.subType = item.subType;
    profile.createdAt = item.createdAt;
    profile.infoMessage = item.infoMsg;
    return profile;
}

// A reply naming a flight replaces the profiles as a whole; one without a flight id is a list of
// changes, merged one by one. A payload that does not decode changes nothing.
void ProfilesManager::processReceivedProfiles(const zuz::com::Message& message) {
    std::string payload;
    message.getPayloadString(payload);
    zuz::com::AocFlightProfiles received;
    if (!zuz::com::DecodeAocProfileList(payload, received)) return;

    if (!received.FlightId.empty()) {
        {
            std::lock_guard lock(mAwaitedMutex);
            if (mAwaitedFlight) {
                const zuz::com::AocFlightProfiles& asked = mAwaitedFlight->request.profiles;
                // All four fields must agree, so a late answer for another flight, or for the same
                // flight number on another day, does not end the wait for the one asked last.
                if (asked.FlightId == received.FlightId && asked.DepartureAirport == received.DepartureAirport &&
                    asked.DepartureDate == received.DepartureDate && asked.DepartureTime == received.DepartureTime) {
                    mAwaitedFlight.reset();
                }
            }
        }
        mDispatched.store(received.dispatched);
        mStore.clearProfiles();
        int number = 0;
        for (const zuz::com::AocProfile& item : received.profiles) {
            WeatherProfile profile = makeProfile(item);
            profile.type = kTemporary;
            // The position in the reply keeps ids apart even if a profile comes twice: "abc" in
            // first and third place becomes "abc_1" and "abc_3". getBaseProfileId leads back to
            // "abc".
            profile.profileId += "_" + std::to_string(++number);
            mStore.addProfile(profile);
        }
        // Read before mMutex is taken, so other callers are held up only for the exchange of the
        // map.
        std::map<std::string, WeatherProfile> loaded = mStore.loadProfiles();
        std::lock_guard lock(mMutex);
        mProfiles = std::move(loaded);
        return;
    }

    for (const zuz::com::AocProfile& item : received.profiles) {
        if (item.type == kDeleted) {
            std::lock_guard lock(mMutex);
            // The ground service told of this deletion, so it is not sent back. An id not held
            // here is only logged.
            deleteProfileLocked(item.pid, false);
            continue;
        }
        WeatherProfile profile = makeProfile(item);
        if (profile.profileId.empty()) {
            // Without an id it could be neither stored nor told apart from others.
            ZUZ_LOG(zuz::LOG_ERROR, DISP, "ProfilesManager - received profile without id ignored: " << item.pid);
            continue;
        }
        bool known = false;
        {
            std::lock_guard lock(mMutex);
            known = mProfiles.count(profile.profileId) != 0;
        }
        if (!known) {
            mStore.addProfile(profile);
            std::lock_guard lock(mMutex);
            mProfiles[profile.profileId] = profile;
            notify("add");
        } else {
            // Keeps the ground service's creation time and the acknowledged state.
            // updateProfileLocked would stamp the profile with the present time and send it
            // straight back.
            mStore.updateProfile(profile, profile.createdAt);
            std::lock_guard lock(mMutex);
            const auto found = mProfiles.find(profile.profileId);
            // Looked up again because mMutex was free during the store write: a profile deleted
            // meanwhile must not return to the map.
            if (found != mProfiles.end()) found->second = profile;
            notify("update");
        }
    }
}

// Settles each item of a sent list in one of three ways: a deleted profile finally loses its row,
// an item with both id and name carries a new name for the profile, and any other just has its row
// marked as acknowledged.
void ProfilesManager::processReceivedSaveAck(const zuz::com::Message& message) {
    std::string payload;
    message.getPayloadString(payload);
    zuz::com::AocFlightProfiles received;
    if (!zuz::com::DecodeAocProfileList(payload, received)) return;

    for (const zuz::com::AocProfile& item : received.profiles) {
        if (item.type == kDeleted) {
            mStore.deleteProfile(item.pid);
        } else if (!item.pid.empty() && !item.name.empty()) {
            mStore.renameProfile(item);
            std::string oldName;
            {
                std::lock_guard lock(mMutex);
                const auto found = mProfiles.find(item.pid);
                // Must be read before renameProfile below overwrites it; it stays empty for an id
                // not in the map.
                if (found != mProfiles.end()) oldName = found->second.name;
            }
            zuz::com::JsonDocument rename;
            rename.SetObject();
            zuz::com::AddStringMember(rename, "profileId", item.pid, rename.GetAllocator());
            zuz::com::AddStringMember(rename, "newName", item.name, rename.GetAllocator());
            zuz::com::AddStringMember(rename, "oldName", oldName, rename.GetAllocator());
            if (mNotifications == nullptr) {
                ZUZ_LOG(zuz::LOG_ERROR, DISP, "ProfilesManager::processReceivedSaveAck - notificationManager is nullptr.");
            } else {
                // Posted without mMutex and before the map takes the new name, so a listener gets
                // both names from the content.
                mNotifications->notify("ProfileRename", zuz::com::JsonToString(rename));
            }
            renameProfile(item.pid, item.name);
        } else {
            mStore.ackProfile(item.pid);
        }
    }
    // A refused send was told: what it carried has reached the ground service now.
    if (mNotifications != nullptr) mNotifications->notify(kProfilesAcknowledgedNotification, std::string());
}

}  // namespace dispatcher
