/*
 * Asks the ground service for flight briefings on a worker thread, stores the replies in one
 * folder and finds the newest document of a flight. A request passes from mRequests through the
 * worker to mAwaited and stays there until a reply, a refused send or a restored connection takes
 * it out. A reply is written to the cache, handed to BriefingIntake and then announced by
 * notification. The request mutex guards both lists and the stop flag; the recursive files mutex
 * guards the path, the storage settings and the folder fault. A notification manager must be set
 * before activation, and deactivation ends the worker.
 */
#include "services/briefing/PreflightBriefingManager.h"

#include "framework/exceptions/LoggedException.h"

#include "PeltoCore/PeltoSer/include/BaseException.h"
#include "PeltoCore/PeltoSer/include/JsonProps.h"
#include "PeltoCore/PeltoSer/include/ServiceProperties.h"
#include "framework/files/FileContents.h"
#include "framework/files/TempFile.h"
#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"
#include "framework/notifications/INotificationManager.h"
#include "framework/platform/PlatformHelpers.h"
#include "framework/threads/ThreadUtils.h"
#include "framework/time/CurrentTime.h"
#include "messaging/efb/IEfbClient.h"
#include "messaging/message/Message.h"
#include "services/briefing/BriefingIntake.h"
#include "services/customization/FeatureKeys.h"
#include "services/customization/ICustomizationManager.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace fs = std::filesystem;

namespace preflight {

namespace {

using zuz::modules::PBLM;
// The content posted with it is "EMPTY", "INVALID" or the stored paths joined by ';'.
const char* const kReceived = "PreflightBriefing received";
const char* const kFiles = "PreflightBriefing files";

// An empty text stays empty: adding the separator would turn it into "/", the file-system root.
std::string withSeparator(std::string folder) {
    if (!folder.empty() && folder.back() != '/') {
        folder += '/';
    }
    return folder;
}

// A lone "/" is kept, since without it the root would become an empty path. Needed before
// parent_path(), which gives "/a/b" for "/a/b/" but "/a" for "/a/b".
std::string withoutSeparator(std::string folder) {
    while (folder.size() > 1 && folder.back() == '/') {
        folder.pop_back();
    }
    return folder;
}

std::string cacheFolder() {
    return PlatformHelpers::getInstance().folderPath(IPlatformHelpers::FOLDER_CACHE, "");
}

std::string appDataFolder() {
    return PlatformHelpers::getInstance().folderPath(IPlatformHelpers::FOLDER_APP_DATA, "");
}

/// A relative Path lives under the application-data folder.
std::string resolveFolder(const std::string& folder) {
    if (!folder.empty() && fs::path(folder).is_absolute()) {
        return withSeparator(folder);
    }
    // The two texts are joined as they are, so the application-data path has to bring its own
    // separator: "/data/" and "briefings" give "/data/briefings/". An empty folder gives the
    // application-data folder itself, which namesDedicatedFolder turns down.
    return withSeparator(appDataFolder() + folder);
}

/// True when folder names a sub-folder of its own: not empty, not ".", no "..",
/// not the file-system root and not one of the program's own folders.
bool namesDedicatedFolder(const std::string& folder, const std::string& resolved) {
    // The text as configured is examined, not the resolved path: "" or "." would look like a
    // proper folder once the application-data path is in front. relative_path() drops the root, so
    // "/" has no parts and fails for want of a name.
    const fs::path given(folder);
    bool hasName = false;
    for (const fs::path& part : given.relative_path()) {
        if (part == "..") {
            return false;
        }
        if (!part.empty() && part != ".") {
            hasName = true;
        }
    }
    if (!hasName) {
        return false;
    }
    // Both sides are normalised as text, so "/data/./x/" and "/data/x" count as the same folder.
    // This check matters because deleteAllLocked removes the whole folder with everything in it.
    const fs::path normal = fs::path(withoutSeparator(resolved)).lexically_normal();
    const PlatformHelpers& platform = PlatformHelpers::getInstance();
    for (int kind = 0; kind < 4; ++kind) {
        const std::string own = platform.folder(kind);
        // A kind with no folder is skipped, as an empty path says nothing about the one being
        // checked.
        if (!own.empty() && fs::path(withoutSeparator(own)).lexically_normal() == normal) {
            return false;
        }
    }
    return true;
}

std::string withoutLineEnd(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
        text.pop_back();
    }
    return text;
}

// Gives the fallback both when the message has no metadata and when the header is absent; a header
// that is present but empty is returned empty.
std::string header(const zuz::com::Message& message, const std::string& name, const std::string& fallback) {
    if (!message.mMetaData) {
        return fallback;
    }
    const auto found = message.mMetaData->mHeaders.find(name);
    return found == message.mMetaData->mHeaders.end() ? fallback : found->second;
}

}  // namespace

// The worker and the connection listener both use this object, and destroying a std::thread that
// is still joinable ends the program.
PreflightBriefingManager::~PreflightBriefingManager() { deactivate(); }

// ---------------------------------------------------------------- service

void PreflightBriefingManager::activate(const zuz::ServiceProperties* properties) {
    // Checked before anything changes, because registerConnectionListener would otherwise return
    // silently and waiting requests would not be sent again on reconnection.
    if (mNotificationManager.load() == nullptr) {
        throw LoggedException("PreflightBriefingManager::activate - notificationManager is Invalid.", PBLM);
    }
    // Comes before the properties are looked at, so waiting requests are repeated even when
    // activation brings no settings.
    registerConnectionListener();
    if (properties == nullptr) {
        ZUZ_LOG(zuz::LOG_WARN, PBLM, "PreflightBriefingManager::activate called with nullptr props!");
        return;
    }
    const bool saveHistory = zuz::getProperty<bool>(*properties, "SaveHistory", false);
    const std::int32_t days = zuz::getProperty<int>(*properties, "DeleteFilesAfterDays", 5);
    // A missing "Path" becomes an empty one, which setPath does not accept as a folder of its own,
    // so nothing is stored until a path is set.
    const std::string path = zuz::getProperty<std::string>(*properties, "Path", std::string());
    // Held over all three settings so that a briefing being stored sees either the old set or the
    // new one. setPath locks the same mutex again, which works only because it is recursive.
    std::lock_guard<std::recursive_mutex> lock(mFilesMutex);
    mSaveHistory = saveHistory;
    mDeleteFilesAfterDays = days;
    setPath(path);
}

void PreflightBriefingManager::deactivate() {
    // Done first, so that the listener is gone before the lists it fills are cleared below.
    unregisterConnectionListener();
    std::thread worker;
    {
        std::lock_guard<std::mutex> lock(mRequestMutex);
        mStopRequests = true;
        // Moved out under the lock and joined after it: requestLoop needs this mutex to see the
        // stop flag, so joining while holding it would deadlock. The emptied member also makes the
        // next request start a new thread.
        worker = std::move(mRequestThread);
    }
    mRequestWake.notify_all();
    if (worker.joinable()) {
        worker.join();
    }
    // Cleared only after the join, because a send still under way may add to mAwaited until the
    // worker has ended.
    std::lock_guard<std::mutex> lock(mRequestMutex);
    mRequests.clear();
    mAwaited.clear();
}

void PreflightBriefingManager::registerConnectionListener() {
    zuz::INotificationManager* notifications = mNotificationManager.load();
    // A handle of 0 means not registered; the test keeps a second activation from adding a second
    // listener.
    if (notifications == nullptr || mConnectionHandle != 0) {
        return;
    }
    mConnectionHandle = notifications->registerListener(
        "Connection", [this](const std::string&, const std::string& content) { connectionEvent(content); });
}

void PreflightBriefingManager::unregisterConnectionListener() {
    zuz::INotificationManager* notifications = mNotificationManager.load();
    if (notifications != nullptr && mConnectionHandle != 0) {
        notifications->unregister("Connection", mConnectionHandle);
    }
    mConnectionHandle = 0;
}

// Moves the waiting flights back to the request queue. sendRequest enters each of them in mAwaited
// again with a new time, so the age limit counts from the latest attempt, not from the first
// request.
void PreflightBriefingManager::connectionEvent(const std::string& content) {
    if (content != "ESTABLISHED") {
        return;
    }
    const std::int64_t now = currentTime();
    std::lock_guard<std::mutex> lock(mRequestMutex);
    if (mStopRequests || mAwaited.empty()) {
        return;
    }
    for (const Awaited& awaited : mAwaited) {
        const zuz::com::UniqueFlight& flight = awaited.flight;
        // The limit is inclusive: a request exactly kAskAgainWithinSeconds old is still repeated.
        const bool recent = now - awaited.since <= kAskAgainWithinSeconds;
        ZUZ_LOG(zuz::LOG_INFO, PBLM,
                (recent ? "Asking again for the preflight briefing - ("
                        : "Not asking again for the old preflight briefing - (")
                    << flight.FlightID << "," << flight.DepartureDate << "," << flight.DepartureTime << ","
                    << flight.DepartureAirport << ")");
        // The same flight asked twice is answered by one reply.
        if (recent && std::find(mRequests.begin(), mRequests.end(), flight) == mRequests.end()) {
            mRequests.push_back(flight);
        }
    }
    // Empties the old requests for good; the recent ones come back when the worker takes them from
    // mRequests. Keeping them here as well would list them twice.
    mAwaited.clear();
    mRequestWake.notify_all();
}

// Sets the folder and at once tests every place that storing needs, so that a fault is known
// before a briefing arrives. The first fault found is the one reported; the later places are then
// not tested.
void PreflightBriefingManager::setPath(const std::string& folder) {
    const std::string resolved = resolveFolder(folder);
    const bool dedicated = namesDedicatedFolder(folder, resolved);
    std::lock_guard<std::recursive_mutex> lock(mFilesMutex);
    // Stored even when the folder is not accepted, so getPath still shows it; mPathDedicated is
    // what keeps storing and deleting away from it.
    mPath = resolved;
    mPathDedicated = dedicated;
    if (!dedicated) {
        ZUZ_LOG(zuz::LOG_ERROR, PBLM,
                "PreflightBriefingManager: Path '" << folder
                                                   << "' is not a folder of its own; briefings are not stored.");
        setFolderFault({});
        return;
    }
    std::error_code error;
    // A folder that already exists is no error here, which is why ofFolder then has to look at it.
    fs::create_directories(mPath, error);
    BriefingFolderFault fault = error ? BriefingFolderFault::of(mPath, error) : BriefingFolderFault::ofFolder(mPath);
    // What a package needs besides: the staging place beside the folder, and the cache for the archive.
    if (!fault.any()) {
        // The separator must go first: the parent of "/data/briefings/" would be
        // "/data/briefings", the folder just tested, instead of "/data".
        fault = BriefingFolderFault::ofFolder(fs::path(withoutSeparator(mPath)).parent_path().string());
    }
    if (!fault.any()) {
        fault = BriefingFolderFault::ofFolder(cacheFolder());
    }
    setFolderFault(fault);
}

BriefingFolderFault PreflightBriefingManager::folderFault() const {
    std::lock_guard<std::recursive_mutex> lock(mFilesMutex);
    return mFolderFault;
}

// Each fault is posted, even when one was already known, but "WRITABLE" only on the change from a
// fault to none. The member is set before the notification, so a listener that calls folderFault()
// on the same thread gets the new state and, the mutex being recursive, does not block.
void PreflightBriefingManager::setFolderFault(const BriefingFolderFault& fault) {
    std::lock_guard<std::recursive_mutex> lock(mFilesMutex);
    const bool had = mFolderFault.any();
    mFolderFault = fault;
    if (fault.any()) {
        ZUZ_LOG(zuz::LOG_ERROR, PBLM,
                "Preflight briefings are not stored: " << fault.place << " cannot be written: " << fault.reason
                                                       << " (briefing folder " << mPath << ")");
        notify(kBriefingFolderNotification, "UNWRITABLE");
    } else if (had) {
        ZUZ_LOG(zuz::LOG_INFO, PBLM, "Preflight briefings are stored again in " << mPath);
        notify(kBriefingFolderNotification, "WRITABLE");
    }
}

std::string PreflightBriefingManager::getPath() const {
    std::lock_guard<std::recursive_mutex> lock(mFilesMutex);
    return mPath;
}

bool PreflightBriefingManager::isPathDedicated() const {
    std::lock_guard<std::recursive_mutex> lock(mFilesMutex);
    return mPathDedicated;
}

void PreflightBriefingManager::notify(const std::string& type, const std::string& content) {
    // Loaded once, so that the pointer tested is the pointer used even if the manager is unset
    // meanwhile.
    if (zuz::INotificationManager* notifications = mNotificationManager.load()) {
        notifications->notify(type, content);
    }
}

// ---------------------------------------------------------------- requests

void PreflightBriefingManager::requestPreflightBriefing(const zuz::com::UniqueFlight& flight) {
    ZUZ_LOG(zuz::LOG_INFO, PBLM,
            "Requesting preflight briefing - (" << flight.FlightID << "," << flight.DepartureDate << ","
                                                << flight.DepartureTime << "," << flight.DepartureAirport << ")");
    std::lock_guard<std::mutex> lock(mRequestMutex);
    mRequests.push_back(flight);
    // True for the first request and for the first one after deactivate, which leaves the member
    // without a thread.
    if (!mRequestThread.joinable()) {
        // Reset before the thread starts, otherwise requestLoop would find the flag left by
        // deactivate and return at once.
        mStopRequests = false;
        try {
            mRequestThread = std::thread(&PreflightBriefingManager::requestLoop, this);
        } catch (const std::exception& e) {
            ZUZ_LOG(zuz::LOG_ERROR, PBLM, "PreflightBriefingManager: request thread not started: " << e.what());
            // Without the thread nothing takes requests off the queue, so they are dropped; the
            // next request tries to start it again.
            mRequests.clear();
            return;
        }
    }
    mRequestWake.notify_all();
}

void PreflightBriefingManager::requestLoop() {
    ThreadUtils::setCurrentThreadName("PreflightBriefingManager - request thread");
    for (;;) {
        zuz::com::UniqueFlight flight;
        {
            std::unique_lock<std::mutex> lock(mRequestMutex);
            // The condition is tested before sleeping and after each wake-up, so a request queued
            // before the thread got here is not missed and a spurious wake-up does no harm.
            mRequestWake.wait(lock, [this] { return mStopRequests || !mRequests.empty(); });
            // Stopping goes before sending: requests still queued are left for deactivate to
            // clear.
            if (mStopRequests) {
                return;
            }
            flight = mRequests.front();
            mRequests.pop_front();
        }
        // Called with the mutex released, so that callers can queue requests during a slow send,
        // and because sendRequest locks the same mutex itself.
        sendRequest(flight);
    }
}

// Leaves the flight in mAwaited when the client is missing, not ready or throws, so the next
// "ESTABLISHED" asks again; a send the client turns down takes it out. Exceptions end here, since
// one leaving the thread function would end the program.
void PreflightBriefingManager::sendRequest(const zuz::com::UniqueFlight& flight) {
    try {
        zuz::com::IEfbClient* client = mEfbClient.load();
        {
            // Before the send: the reply may come before the send returns.
            std::lock_guard<std::mutex> lock(mRequestMutex);
            mAwaited.push_back(Awaited{flight, currentTime()});
        }
        if (client == nullptr || !client->isReady()) {
            ZUZ_LOG(zuz::LOG_INFO, PBLM, "Preflight briefing request waits for the connection");
            return;
        }
        if (!client->RequestPreflightBriefing(flight)) {
            std::lock_guard<std::mutex> lock(mRequestMutex);
            std::erase_if(mAwaited, [&flight](const Awaited& awaited) { return awaited.flight == flight; });
        }
    } catch (const std::exception& e) {
        ZUZ_LOG(zuz::LOG_ERROR, PBLM, "PreflightBriefingManager: request failed: " << e.what());
    }
}

// ---------------------------------------------------------------- reception

void PreflightBriefingManager::ProcessPreflightBriefing(zuz::com::IEfbClient*, const zuz::com::Message& message) {
    zuz::ICustomizationManager* customization = mCustomizationManager.load();
    // Without a customization manager briefings are allowed; only an explicit "no" stops them.
    if (customization != nullptr && !customization->QueryBool(zuz::featureKeyPreflightBriefingEnabled())) {
        ZUZ_LOG(zuz::LOG_INFO, PBLM, "Preflight briefing not allowed by customization");
        return;
    }
    ZUZ_LOG(zuz::LOG_INFO, PBLM, "Preflight briefing received");
    std::string payload;
    if (!message.getPayloadString(payload) || payload.empty()) {
        // An empty reply is still a reply. Left waiting, the request would be sent again at the
        // next connection.
        answered({});
        notify(kReceived, "EMPTY");
        return;
    }
    const BriefingTimes times{header(message, "issueTime", "1970-01-01 00:00:00"),
                              header(message, "preflightTime", "00:00:00")};
    bool folderRefused = false;
    const std::vector<std::string> files = unzipPreflightBriefing(payload, times, folderRefused);
    if (files.empty()) {
        answered({});
        // A briefing that could not be stored is no error in the briefing: the folder's own notice says why.
        if (!folderRefused) {
            notify(kReceived, "INVALID");
        }
        return;
    }
    std::vector<BriefingName> named;
    std::string content;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string& path = files[i];
        if (i > 0) {
            content += ';';
            ZUZ_LOG(zuz::LOG_ERROR, PBLM, "PreflightBriefingManager is not fully prepared for multiple files in message!");
        }
        content += path;
        BriefingName parsed;
        // A document whose name cannot be read is stored and announced all the same; it only
        // cannot say which request it answers. If no name can be read, answered gets an empty list
        // and drops the oldest request.
        if (!parseBriefingName(fs::path(path).filename().string(), parsed)) {
            ZUZ_LOG(zuz::LOG_ERROR, PBLM, "PreflightBriefingManager: Bad file name format!");
        } else {
            named.push_back(parsed);
        }
    }
    answered(named);
    notify(kReceived, content);
}

void PreflightBriefingManager::answered(const std::vector<BriefingName>& named) {
    std::lock_guard<std::mutex> lock(mRequestMutex);
    if (named.empty()) {
        // A reply that names no flight is taken for the answer to the oldest request.
        if (!mAwaited.empty()) {
            mAwaited.pop_front();
        }
        return;
    }
    // Every request of the flight it names: the same briefing asked twice while the ground service was away goes
    // out as one request, and gets one reply.
    std::erase_if(mAwaited, [&named](const Awaited& awaited) {
        // The departure time is not compared, as the file name does not carry it: two requests
        // that differ only in time are both settled by one document.
        return std::any_of(named.begin(), named.end(), [&awaited](const BriefingName& name) {
            return name.flightId == awaited.flight.FlightID && name.airport == awaited.flight.DepartureAirport &&
                   name.date == awaited.flight.DepartureDate;
        });
    });
}

std::vector<std::string> PreflightBriefingManager::unzipPreflightBriefing(const std::string& payload,
                                                                         const BriefingTimes& times,
                                                                         bool& folderRefused) {
    // Held until the end, so that the folder and its settings cannot change, nor the briefings be
    // deleted, while the package is put in place.
    std::lock_guard<std::recursive_mutex> lock(mFilesMutex);
    if (!mPathDedicated) {
        ZUZ_LOG(zuz::LOG_ERROR, PBLM,
                "PreflightBriefingManager: Path '" << mPath << "' is not a folder of its own; briefing not stored.");
        return {};
    }
    const std::string archive = cacheFolder() + "receivedPbData.zip";
    {
        Zava::TempFile file(archive);
        if (!file.write(payload.data(), payload.size()) || !file.commit()) {
            ZUZ_LOG(zuz::LOG_ERROR, PBLM, "PreflightBriefingManager: cannot write " << archive);
            setFolderFault(BriefingFolderFault::of(archive, std::error_code(file.error(), std::generic_category())));
            // Tells the caller that the storage failed and not the briefing, so "INVALID" is not
            // posted.
            folderRefused = true;
            return {};
        }
    }
    BriefingIntake::Settings settings;
    settings.saveHistory = mSaveHistory;
    settings.disk = mDisk;
    // Zero or a negative number of days turns pruning by age off.
    if (mDeleteFilesAfterDays > 0) {
        // With 5 days and a current time of 1000000 the limit is 1000000 - 432000 = 568000.
        // Widening comes before the multiplication because 30000 days are already 2592000000
        // seconds, more than 32 signed bits hold.
        settings.pruneBefore = currentTime() - static_cast<std::int64_t>(mDeleteFilesAfterDays) * 86400;
    }
    const BriefingIntake::Outcome outcome = BriefingIntake(mPath, settings).store(archive, times);
    // Removed whether or not the intake succeeded; a failure to remove it does not change the
    // result.
    std::error_code ignored;
    fs::remove(archive, ignored);
    if (outcome.fault.any()) {
        setFolderFault(outcome.fault);
        folderRefused = true;
    }
    // No documents and no fault means the archive itself was not accepted. An earlier folder fault
    // then stays, because nothing has shown that the folder can be written again.
    if (outcome.documents.empty()) {
        return {};
    }
    // A stored briefing proves the folder writable, so an earlier fault ends here and "WRITABLE"
    // is posted.
    setFolderFault({});
    // The earlier briefings went only now that the new one is in place.
    if (!mSaveHistory) {
        notify(kFiles, "delete all");
    }
    if (outcome.pruned > 0) {
        notify(kFiles, "delete old");
    }
    return outcome.documents;
}

void PreflightBriefingManager::deleteAllBriefings() {
    std::lock_guard<std::recursive_mutex> lock(mFilesMutex);
    // remove_all would take everything below the path, so a folder that is not the briefings' own
    // must not get past this point.
    if (!mPathDedicated) {
        ZUZ_LOG(zuz::LOG_ERROR, PBLM,
                "PreflightBriefingManager: Path '" << mPath << "' is not a folder of its own; nothing deleted.");
        return;
    }
    deleteAllLocked();
}

// The caller holds mFilesMutex. The folder is made again after its removal, so it exists, empty,
// for the next look-up or briefing; a folder already missing is no error. If the removal fails,
// nothing is recreated and the failure is kept as the folder fault.
void PreflightBriefingManager::deleteAllLocked() {
    std::error_code error;
    fs::remove_all(mPath, error);
    if (!error) {
        fs::create_directories(mPath, error);
    }
    if (error) {
        ZUZ_LOG(zuz::LOG_ERROR, PBLM, "PreflightBriefingManager: cannot delete the briefings in " << mPath << ": "
                                                                                                  << error.message());
        setFolderFault(BriefingFolderFault::of(mPath, error));
        return;
    }
    notify(kFiles, "delete all");
}

// ---------------------------------------------------------------- look-up

bool PreflightBriefingManager::parseBriefingName(const std::string& fileName, BriefingName& parsed) {
    // Cuts four characters as the extension without looking at them. "AB12_XYZ_D(2).pdf" becomes
    // "AB12_XYZ_D(2)", with separators at 4 and 8 and the parenthesis at 10, which gives flight
    // "AB12", airport "XYZ", date "D" and counter 2.
    const std::string name = fileName.size() > 3 ? fileName.substr(0, fileName.size() - 4) : fileName;
    const std::size_t first = name.find('_');
    if (first == std::string::npos) {
        return false;
    }
    const std::size_t second = name.find('_', first + 1);
    // The part after the second '_' must have at least one character.
    if (second == std::string::npos || second + 1 >= name.size()) {
        return false;
    }
    parsed.flightId = name.substr(0, first);
    parsed.airport = name.substr(first + 1, second - first - 1);
    const std::size_t paren = name.find('(', second + 1);
    parsed.date = name.substr(second + 1, paren == std::string::npos ? std::string::npos : paren - second - 1);
    // atoi stops at the closing parenthesis and gives 0 when no digits follow the opening one, the
    // same as for a name without a counter.
    parsed.counter = paren == std::string::npos ? 0 : std::atoi(name.c_str() + paren + 1);
    return true;
}

PreflightBriefingFile PreflightBriefingManager::findLatestBriefing(const zuz::com::UniqueFlight& flight) {
    const std::string folder = getPath();
    std::string best;
    // Below the 0 of a document without a counter, so that such a document can be chosen.
    int bestCounter = -1;
    for (const std::string& name : Zava::ListFiles(folder, false)) {
        // The name test alone would not keep these out: "AB12_XYZ_D(2).pdf.meta" less four
        // characters still reads as date "D" with counter 2 and would tie with its own document.
        if (fs::path(name).extension() == ".meta") {
            continue;
        }
        BriefingName parsed;
        if (!parseBriefingName(name, parsed) || parsed.flightId != flight.FlightID ||
            parsed.airport != flight.DepartureAirport || parsed.date != flight.DepartureDate) {
            continue;
        }
        // Compared as numbers, so "(10)" beats "(9)", which text order would reverse. On equal
        // counters the name listed later wins.
        if (parsed.counter >= bestCounter) {
            bestCounter = parsed.counter;
            best = name;
        }
    }
    PreflightBriefingFile result;
    if (best.empty()) {
        return result;
    }
    result.path = folder + best;
    const std::string metaPath = result.path + ".meta";
    std::error_code error;
    // The overload with an error code does not throw; a path that cannot be examined counts as a
    // missing file, and the document is returned without times.
    if (!fs::is_regular_file(metaPath, error)) {
        ZUZ_LOG(zuz::LOG_WARN, PBLM, "Meta file " << metaPath << " not found!");
        return result;
    }
    // Read on the GUI thread whenever the flight's plan or briefings change, and again at every start: a record
    // cut short by a power loss, or damaged otherwise, must cost only its times, as a missing one does.
    const auto unreadable = [&metaPath, &result](const std::string& why) {
        ZUZ_LOG(zuz::LOG_WARN, PBLM,
                "Meta file " << metaPath << " cannot be read; the briefing is shown without its times: " << why);
        // Both are cleared because the failure may come after the first was read; the caller gets
        // both times or neither from a damaged record.
        result.issueTime.clear();
        result.preflightTime.clear();
    };
    try {
        zuz::ServiceProperties meta;
        zuz::readPropertiesFromJsonFile(metaPath, meta);
        // A missing entry, or one not held as a string, leaves its text empty without affecting
        // the other.
        if (const auto it = meta.find("issueTime"); it != meta.end() && it->second.heldPointer<std::string>()) {
            result.issueTime = *it->second.heldPointer<std::string>();
        }
        if (const auto it = meta.find("preflightTime"); it != meta.end() && it->second.heldPointer<std::string>()) {
            result.preflightTime = *it->second.heldPointer<std::string>();
        }
    } catch (const zuz::BaseException& e) {
        unreadable(withoutLineEnd(e.what()));
    } catch (const std::exception& e) {
        unreadable(e.what());
    }
    return result;
}

}  // namespace preflight
