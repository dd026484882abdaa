// The cycle side of the AIRAC data manager: its worker thread, the evaluations of the two
// databases, downloads, switches and the ground-service requests.
#include "navdata/airac/AiracDataManager.h"

#include "framework/customization/IFeatureQueries.h"
#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"
#include "framework/notifications/INotificationManager.h"
#include "framework/threads/ThreadUtils.h"
#include "framework/time/CurrentTime.h"
#include "messaging/com/RequestFailure.h"
#include "messaging/efb/IEfbClient.h"
#include "messaging/message/Message.h"
#include "messaging/payloads/AiracDescriptorCodec.h"
#include "navdata/airac/AiracDataManagerError.h"
#include "navdata/airac/BlockedDatabase.h"
#include "navdata/airac/DamagedDatabase.h"
#include "navdata/airac/DownloadedDatabaseCheck.h"
#include "navdata/airac/IDatabaseFileKeeper.h"
#include "navdata/airac/IDatabaseUtility.h"
#include "navdata/sql/ISqlServer.h"

#include <boost/filesystem.hpp>

#include <algorithm>

namespace nav {

namespace {

using zuz::modules::ARDM;

/// Ends the download's request once its reply is put in place or refused, however the task ends.
class ReplyInHand {
public:
    explicit ReplyInHand(AiracRequestState& request) : mRequest(request) {}
    ~ReplyInHand() { mRequest.done(); }
    ReplyInHand(const ReplyInHand&) = delete;
    ReplyInHand& operator=(const ReplyInHand&) = delete;

private:
    AiracRequestState& mRequest;
};

}  // namespace

void AiracDataManager::setTiming(std::chrono::seconds period, std::chrono::seconds leadTime,
                                 std::chrono::milliseconds clockPollInterval) {
    mPeriod = period;
    mLeadTime = leadTime;
    mClockPollInterval = clockPollInterval;
}

AiracTime AiracDataManager::now() const {
    return AiracTime(std::chrono::seconds(currentTime()));
}

void AiracDataManager::notify(const std::string& content) {
    if (mNotificationManager != nullptr) {
        mNotificationManager->notify("AiracDB", content);
    }
}

void AiracDataManager::run() {
    ThreadUtils::setCurrentThreadName("Airac downloader and file manipulation thread");
    runGuarded([this] { startStep(); });
    while (mRunning.load()) {
        const CycleWait wait = nextWait();
        mNextAction = wait.nextAction;
        // A request that is given up or tried again cuts the wait short; the cycle's step waits for its time.
        std::chrono::seconds until = wait.wait;
        bool forRequests = false;
        if (const std::optional<std::int64_t> due = requestsDueAt()) {
            const std::chrono::seconds untilDue(std::max<std::int64_t>(*due - currentTime(), 0));
            forRequests = untilDue < until;
            until = std::min(until, untilDue);
        }
        if (auto task = waitForTask(until)) {
            runGuarded(*task);
        } else if (forRequests) {
            runGuarded([this] { requestsDueStep(); });
        } else {
            runGuarded([this] { endOfWaitStep(); });
        }
    }
}

void AiracDataManager::runGuarded(const std::function<void()>& step) {
    // One failed step must not end the cycle work for the rest of the run.
    try {
        step();
    } catch (const AiracDataManagerError& e) {
        ZUZ_LOG(zuz::LOG_ERROR, ARDM, e.what());
        noteQueryFailure(e);
    } catch (const std::exception& e) {
        ZUZ_LOG(zuz::LOG_ERROR, ARDM, "Unhandled exception caught: " << e.what());
    } catch (...) {
        ZUZ_LOG(zuz::LOG_ERROR, ARDM, "Caught unknown exception");
    }
}

std::optional<AiracTaskQueue::Task> AiracDataManager::waitForTask(std::chrono::seconds wait) {
    // The deadline is on the program's time source, which tests move by hand; the queue wait
    // is cut into slices so that a moved clock is noticed.
    const std::int64_t deadline = currentTime() + wait.count();
    while (true) {
        const std::int64_t remaining = deadline - currentTime();
        if (remaining <= 0) {
            return mQueue.tryPop();
        }
        const auto slice = std::min<std::chrono::milliseconds>(std::chrono::seconds(remaining), mClockPollInterval);
        if (auto task = mQueue.waitFor(slice)) {
            return task;
        }
    }
}

CycleWait AiracDataManager::nextWait() {
    CycleWaitInput input;
    input.currentState = mCurrentState.load();
    input.nextState = mNextState.load();
    input.flightPlanLoaded = mFlightPlanLoaded.load();
    input.beforeLeadWindow = mBeforeLeadWindow.load();
    {
        std::lock_guard lock(mCycleMutex);
        input.currentValidTo = mCurrentValidity.getValidTo();
    }
    input.now = now();
    input.period = mPeriod;
    input.leadTime = mLeadTime;
    return computeCycleWait(input);
}

void AiracDataManager::evaluateCurrentDatabase(AiracTime at) {
    if (mFileState.isUnusable()) {
        // Whatever its metadata says, nothing can be read from it: a download must replace it.
        mCurrentState = kCurrentMissing;
        return;
    }
    try {
        const std::string path = mFileKeeper->getPath(IDatabaseFileKeeper::Current);
        const AiracValidity validity = mDatabaseUtility->getValidity(path);
        {
            std::lock_guard lock(mCycleMutex);
            mCurrentValidity = validity;
        }
        const std::string type = mDatabaseUtility->getDatabaseType(path);
        {
            std::lock_guard lock(mCycleMutex);
            mCurrentType = type;
        }
        const CurrentDatabaseState state = currentStateAt(validity, at);
        if (state == kCurrentValid) {
            mBeforeLeadWindow = validity.getValidTo() - mLeadTime >= at;
        }
        mCurrentState = state;
    } catch (const AiracDataManagerError& e) {
        ZUZ_LOG(zuz::LOG_INFO, ARDM, e.what());
        mCurrentState = kCurrentMissing;
        noteQueryFailure(e);
    }
}

void AiracDataManager::evaluateNextDatabase(AiracTime at) {
    try {
        const AiracValidity validity = mDatabaseUtility->getValidity(mFileKeeper->getPath(IDatabaseFileKeeper::Next));
        {
            std::lock_guard lock(mCycleMutex);
            mNextValidity = validity;
        }
        mNextState = nextStateAt(validity, at);
    } catch (const AiracDataManagerError& e) {
        ZUZ_LOG(zuz::LOG_INFO, ARDM, e.what());
        mNextState = kNextMissing;
    }
}

void AiracDataManager::evaluateBoth(AiracTime at) {
    evaluateCurrentDatabase(at);
    evaluateNextDatabase(at);
}

void AiracDataManager::startStep() {
    evaluateBoth(now());
    if (mCurrentState.load() != kCurrentValid && mNextState.load() == kNextInForce) {
        bool moved = false;
        {
            BlockedDatabase blocked(*mMasterDb);
            moved = mFileKeeper->moveFile(IDatabaseFileKeeper::NextToCurrent);
            blocked.reopen();
        }
        if (moved) {
            noteNewDatabaseFile();
            // Read again rather than copied, so that the data type follows the new file too;
            // announced only once the database is open again for the listeners.
            evaluateBoth(now());
            notify("DATA_SWITCH");
        }
    }
    registerListeners();
    // Neither offered nor checked while nothing that came could be put in place.
    if (downloadCanLand()) {
        if (isNewDataAvailable()) {
            notify("NEW_DATA");
        } else if (mCurrentState.load() == kCurrentValid && mNextState.load() != kNextPending) {
            sendRequest(kCheck);
        }
    }
    refreshNavData();
}

void AiracDataManager::registerListeners() {
    zuz::INotificationManager& notifications = *mNotificationManager;
    mListenerHandles[0] =
        notifications.registerListener("Connection", [this](const std::string&, const std::string& content) {
            if (content == "ESTABLISHED") askAgainUnanswered();
            for (const int action : {kCurrent, kNext, kCheck}) {
                if (requestOf(action).isPending()) sendRequest(action);
            }
        });
    mListenerHandles[1] = notifications.registerListener(
        "FlightPlan changed-any", [this](const std::string&, const std::string& content) {
            if (content == "PRIMARY") {
                mFlightPlanLoaded = true;
            }
        });
    mListenerHandles[2] = notifications.registerListener(
        "FlightPlan changed-empty", [this](const std::string&, const std::string& content) {
            if (content != "PRIMARY") {
                return;
            }
            mFlightPlanLoaded = false;
            if (mSwitchPending.load()) {
                mQueue.push([this] { switchTask(); });
            }
        });
    mListenerHandles[3] = notifications.registerListener(
        "CustomizationChanged", [this](const std::string&, const std::string&) {
            if (mCustomizationManager == nullptr) {
                return;
            }
            const std::string mode = mCustomizationManager->QueryString("mode");
            std::string currentType;
            {
                std::lock_guard lock(mCycleMutex);
                currentType = mCurrentType;
            }
            if (mode != currentType) {
                sendRequest(kCurrent);
            }
        });
    mListenerHandles[4] =
        notifications.registerListener("RequestFailed", [this](const std::string&, const std::string& content) {
            const zuz::com::RequestFailure failure = zuz::com::RequestFailure::fromContent(content);
            if (failure.name == "AiracData" && failure.cause == zuz::com::kNoQueueTookIt) {
                noteReturnedRequest();
            }
        });
}

void AiracDataManager::endOfWaitStep() {
    if (mNextAction.load() == kSwitchAtCycleEnd) {
        AiracTime validTo;
        {
            std::lock_guard lock(mCycleMutex);
            validTo = mCurrentValidity.getValidTo();
        }
        // A wait cut short while the plan was loaded must not bring the next cycle in early.
        if (now() >= validTo) {
            switchAtCycleEnd();
        }
        return;
    }
    // Judged again against the clock: in a long run the current cycle runs out without any
    // download or switch to notice it. A next cycle that came in force meanwhile (stored late,
    // or after a failed switch) is switched to here rather than only at the next start.
    evaluateBoth(now());
    if (mCurrentState.load() != kCurrentValid && mNextState.load() == kNextInForce) {
        switchAtCycleEnd();
        return;
    }
    if (!downloadCanLand()) {
        return;
    }
    // A crew that declined the offer, or never saw one (a refused download), has no other way to the data.
    if (mCurrentState.load() != kCurrentValid && isNewDataAvailable()) {
        notify("NEW_DATA");
    }
    if (mNextState.load() != kNextPending) {
        sendRequest(kCheck);
    }
}

void AiracDataManager::switchAtCycleEnd() {
    if (mFlightPlanLoaded.load()) {
        mSwitchPending = true;
        return;
    }
    const bool switched = switchToNextDatabase();
    // Evaluated either way: after a failed switch the states must show the run-out cycle, or the
    // worker would retry at once without end.
    evaluateBoth(now());
    if (switched) {
        refreshNavData();
        notify("DATA_SWITCH");
    }
}

bool AiracDataManager::switchToNextDatabase() {
    bool moved = false;
    {
        BlockedDatabase blocked(*mMasterDb);
        moved = mFileKeeper->moveFile(IDatabaseFileKeeper::NextToCurrent);
        blocked.reopen();
    }
    if (moved) {
        noteNewDatabaseFile();
    } else {
        // Refused for good, the place is told once as refused.
        downloadCanLand();
    }
    return moved;
}

void AiracDataManager::noteNewDatabaseFile() {
    mFileState.replaced();
    // What was told of the file before, or of a move onto it, is no longer so; a refused place is told apart.
    std::lock_guard lock(mRefusalMutex);
    if (mToldRefusal && (mToldRefusal->reason == DatabasePlaceRefusal::Reason::DamagedFileStays ||
                         mToldRefusal->reason == DatabasePlaceRefusal::Reason::MoveFailed ||
                         mToldRefusal->reason == DatabasePlaceRefusal::Reason::WriteFailed)) {
        mToldRefusal.reset();
    }
}

void AiracDataManager::setAsideDamagedDatabaseTask() {
    const std::string path = mMasterDb->getDatabasePath();
    // Checked first: a report that reached the queue after an earlier one was dealt with names the file that is
    // gone, and the one in its place must stay.
    const std::optional<std::string> damage = findDatabaseDamage(path);
    if (!damage) {
        // Not checked again for this file: a fault that recurs would cost a check each time.
        ZUZ_LOG(zuz::LOG_WARN, ARDM, "Navigation database " << path << " passes its check; it stays in use");
        mFileState.passedItsCheck();
        return;
    }
    ZUZ_LOG(zuz::LOG_ERROR, ARDM, "Navigation database " << path << " " << *damage);
    // A file that stays ends the task here, logged by the worker; the lookups keep what they read of it.
    const std::string aside = setAsideBlocked(path);
    ZUZ_LOG(zuz::LOG_WARN, ARDM, "Damaged navigation database set aside as " << aside);
    evaluateBoth(now());
    notify("DATA_UNREADABLE");
    // The point lists of the damaged file go too: the map and the search show only what can be read.
    refreshNavData();
    if (isNewDataAvailable()) {
        notify("NEW_DATA");
    }
}

void AiracDataManager::switchTask() {
    if (!switchToNextDatabase()) {
        return;
    }
    evaluateBoth(now());
    refreshNavData();
    mSwitchPending = false;
    notify("DATA_SWITCH");
}

AiracDataManager::Stored AiracDataManager::storeAndCheckDownload(const std::vector<char>& compressed) {
    const std::string downloaded = mFileKeeper->getPath(IDatabaseFileKeeper::Downloaded);
    try {
        mFileKeeper->storeDownloaded(compressed);
        checkDownloadedDatabase(downloaded, *mDatabaseUtility, zuz::com::airacTypeText(requestedAiracType()));
        return Stored::Yes;
    } catch (const DownloadPlaceError& e) {
        // Nothing is wrong with the data: the place it goes failed, and only whoever can mend that place helps.
        ZUZ_LOG(zuz::LOG_ERROR, ARDM, "Downloaded Airac database not stored: " << e.what());
        removeDownloadedFile();
        downloadPlaceFailed(e.refusal());
        return Stored::PlaceFailed;
    } catch (const AiracDataManagerError& e) {
        ZUZ_LOG(zuz::LOG_ERROR, ARDM, "Downloaded Airac database refused: " << e.what());
        removeDownloadedFile();
        notify("DATA_ERROR");
        return Stored::FailedItsCheck;
    }
}

void AiracDataManager::downloadPlaceFailed(const DatabasePlaceRefusal& refusal) {
    // A place that refuses for good is told once, as any refused place is, and nothing is asked or offered until
    // it changes.
    if (!downloadCanLand()) {
        return;
    }
    // Failed for a reason the place does not show, which may pass: told with it, and the next download tries.
    ZUZ_LOG(zuz::LOG_ERROR, ARDM, "A new navigation database cannot be put in place: " << refusal.describe());
    tellRefusal(refusal);
}

void AiracDataManager::storeNextDatabaseTask(const std::vector<char>& compressed) {
    ZUZ_LOG(zuz::LOG_INFO, ARDM, "Database for next cycle downloaded");
    const ReplyInHand inHand(mNextRequest);
    if (storeAndCheckDownload(compressed) != Stored::Yes) {
        return;
    }
    if (mFileKeeper->moveFile(IDatabaseFileKeeper::DownloadedToNext)) {
        evaluateNextDatabase(now());
        return;
    }
    removeDownloadedFile();
    // A move refused for good refuses the place: told once, and nothing asked or offered until it changes.
    downloadCanLand();
}

void AiracDataManager::storeCurrentDatabaseTask(const std::vector<char>& compressed) {
    Stored stored = Stored::FailedItsCheck;
    bool moved = false;
    {
        const ReplyInHand inHand(mCurrentRequest);
        stored = storeAndCheckDownload(compressed);
        if (stored == Stored::Yes) {
            ZUZ_LOG(zuz::LOG_INFO, ARDM, "New database for current one");
            BlockedDatabase blocked(*mMasterDb);
            moved = mFileKeeper->moveFile(IDatabaseFileKeeper::DownloadedToCurrent);
            blocked.reopen();
        }
    }
    if (stored == Stored::FailedItsCheck) {
        offerAgainWhenMissing();
    }
    if (stored != Stored::Yes) {
        // A place that failed was told: an offer now could not land either.
        return;
    }
    if (!moved) {
        ZUZ_LOG(zuz::LOG_ERROR, ARDM, "Failed to switch downloaded Airac database for current one");
        removeDownloadedFile();
        // Refused for good (no permission, a read-only file system): no later download can take the path either.
        // The place counts as refused, told once with where the file is, for whoever can mend it, and nothing is
        // asked or offered until it changes.
        if (!downloadCanLand()) {
            return;
        }
        // Failed for a reason that may pass: told with it, and the next download tries again.
        const std::string current = mFileKeeper->getPath(IDatabaseFileKeeper::Current);
        const DatabasePlaceRefusal failure{.kind = IDatabaseFileKeeper::Current,
                                           .reason = DatabasePlaceRefusal::Reason::MoveFailed,
                                           .path = current,
                                           .folder = boost::filesystem::path(current).parent_path().string(),
                                           .detail = mFileKeeper->lastMoveFailure()};
        ZUZ_LOG(zuz::LOG_ERROR, ARDM, "A new navigation database cannot be put in place: " << failure.describe());
        tellRefusal(failure);
        return;
    }
    noteNewDatabaseFile();
    evaluateBoth(now());
    refreshNavData();
    ZUZ_LOG(zuz::LOG_INFO, ARDM, "Switched downloaded database for current");
}

void AiracDataManager::offerAgainWhenMissing() {
    // Looked at first: a download asked for while nothing can take it is lost on the way, and the crew's "Yes"
    // with it.
    if (mCurrentState.load() != kCurrentValid && isNewDataAvailable() && downloadCanLand()) {
        ZUZ_LOG(zuz::LOG_INFO, ARDM, "The current cycle is still missing; its download is offered again");
        notify("NEW_DATA");
    }
}

void AiracDataManager::ProcessAiracData(zuz::com::IEfbClient*, const zuz::com::Message& message) {
    if (message.mPayload.empty()) {
        return;
    }
    const auto code = static_cast<signed char>(message.mPayload.front());
    switch (code) {
    case 0:
    case 1:
        // The ground's news, whenever it comes: a late one says no more than the next check would.
        if (mCheckRequest.replyCame(message.mCorrelationId)) mCheckRequest.done();
        mNewDataAnnounced = code == 1;
        if (code == 1) mQueue.push([this] { notify("NEW_DATA"); });
        break;
    case 2: {
        ZUZ_LOG(zuz::LOG_INFO, ARDM, "New airac database recieved");
        // Not when it answers a request given up or answered already: the crew may have asked again, whose reply
        // comes as well.
        if (!mCurrentRequest.replyCame(message.mCorrelationId)) {
            ZUZ_LOG(zuz::LOG_WARN, ARDM,
                    "The current cycle came after its request was given up or answered; dropped (reply "
                        << message.mCorrelationId << ")");
            break;
        }
        std::vector<char> compressed(message.mPayload.begin() + 1, message.mPayload.end());
        mQueue.push([this, compressed = std::move(compressed)] { storeCurrentDatabaseTask(compressed); });
        break;
    }
    case 3: {
        if (!mNextRequest.replyCame(message.mCorrelationId)) {
            ZUZ_LOG(zuz::LOG_WARN, ARDM,
                    "The next cycle came after its request was given up or answered; dropped (reply "
                        << message.mCorrelationId << ")");
            break;
        }
        mNewDataAnnounced = false;
        std::vector<char> compressed(message.mPayload.begin() + 1, message.mPayload.end());
        mQueue.push([this, compressed = std::move(compressed)] { storeNextDatabaseTask(compressed); });
        break;
    }
    default:
        ZUZ_LOG(zuz::LOG_ERROR, ARDM,
                "Unknown response: " << static_cast<int>(code) << " no idea how to process it");
        break;
    }
}

int AiracDataManager::requestedAiracType() {
    if (mCustomizationManager != nullptr) {
        return zuz::com::airacTypeFromString(mCustomizationManager->QueryString("mode"));
    }
    return mDefaultAiracType;
}

AiracRequestState& AiracDataManager::requestOf(int action) {
    switch (action) {
    case kCurrent:
        return mCurrentRequest;
    case kNext:
        return mNextRequest;
    default:
        return mCheckRequest;
    }
}

void AiracDataManager::askAgainUnanswered() {
    for (const int action : {kCurrent, kNext, kCheck}) {
        if (requestOf(action).connectionBack()) {
            ZUZ_LOG(zuz::LOG_INFO, ARDM,
                    "The connection was lost before the reply to the AIRAC request ("
                        << zuz::com::airacActionText(action) << "); asking again");
        }
    }
}

bool AiracDataManager::downloadUnderway(int action) {
    return requestOf(action).underway();
}

void AiracDataManager::noteReturnedRequest() {
    // The broker returns them in the order they went out, and names no action: the one sent first of those
    // awaited is the one returned.
    int returned = 0;
    std::uint64_t earliest = 0;
    for (const int action : {kCurrent, kNext, kCheck}) {
        const std::optional<std::uint64_t> sending = requestOf(action).awaitedSending();
        if (sending && (returned == 0 || *sending < earliest)) {
            returned = action;
            earliest = *sending;
        }
    }
    if (returned == 0) {
        return;
    }
    const std::string action = zuz::com::airacActionText(returned);
    switch (requestOf(returned).returned(currentTime())) {
    case AiracRequestState::Refusal::NotOut:
        return;
    case AiracRequestState::Refusal::First:
        ZUZ_LOG(zuz::LOG_WARN, ARDM,
                "AIRAC request (" << action << ") returned, no ground service took it; asked again every "
                                  << zuz::com::kRefusedRetrySeconds << " s for up to "
                                  << zuz::com::kRefusedRetryLimitSeconds << " s");
        break;
    case AiracRequestState::Refusal::Again:
        ZUZ_LOG(zuz::LOG_INFO, ARDM, "AIRAC request (" << action << ") returned again");
        break;
    case AiracRequestState::Refusal::TriedLongEnough:
        mQueue.push([this, returned] {
            if (returned == kCheck) {
                ZUZ_LOG(zuz::LOG_WARN, ARDM, "No ground service took the AIRAC check; the next check asks again");
                return;
            }
            downloadGivenUp(returned, "no ground service took it in " +
                                          std::to_string(zuz::com::kRefusedRetryLimitSeconds) + " s");
        });
        return;
    }
    // The worker may be waiting for hours: it waits for the try instead.
    mQueue.push([] {});
}

double AiracDataManager::replyWait(int action) const {
    const double expiration = mEfbClient != nullptr ? mEfbClient->requestExpiration() : 0.0;
    // A ground service may take the request at the end of its life in the queue, and a database then still has to
    // cross the link: given up sooner, a download on a slow link could never land, and would be fetched again.
    const double taken = std::max(expiration, static_cast<double>(kRequestLifeInQueue.count()));
    if (action == kCheck) {
        return taken;
    }
    return taken + static_cast<double>(kLargestDatabaseBytes * 8 / kSlowestLinkBitsPerSecond);
}

std::optional<std::int64_t> AiracDataManager::requestsDueAt() const {
    std::optional<std::int64_t> earliest;
    for (const int action : {kCurrent, kNext, kCheck}) {
        const AiracRequestState& request =
            action == kCurrent ? mCurrentRequest : (action == kNext ? mNextRequest : mCheckRequest);
        const std::optional<std::int64_t> due = request.dueAt(replyWait(action));
        if (due && (!earliest || *due < *earliest)) {
            earliest = due;
        }
    }
    return earliest;
}

void AiracDataManager::requestsDueStep() {
    const std::int64_t at = currentTime();
    for (const int action : {kCurrent, kNext, kCheck}) {
        const double wait = replyWait(action);
        switch (requestOf(action).due(at, wait)) {
        case AiracRequestState::Due::GivenUp:
            if (action == kCheck) {
                ZUZ_LOG(zuz::LOG_WARN, ARDM, "No reply to the AIRAC check; the next check asks again");
            } else {
                downloadGivenUp(action, "no reply in " + std::to_string(static_cast<std::int64_t>(wait)) + " s");
            }
            break;
        case AiracRequestState::Due::TryAgain:
            sendRequest(action);
            break;
        case AiracRequestState::Due::Nothing:
            break;
        }
    }
}

void AiracDataManager::downloadGivenUp(int action, const std::string& why) {
    ZUZ_LOG(zuz::LOG_ERROR, ARDM,
            "AIRAC data (" << zuz::com::airacActionText(action) << ") given up: " << why
                           << "; a reply that comes later is dropped");
    notify("DATA_NOT_RECEIVED");
    offerAgainWhenMissing();
}

std::optional<DatabasePlaceRefusal> AiracDataManager::downloadPlaceRefusal() const {
    if (!mFileKeeper) {
        return DatabasePlaceRefusal{.kind = IDatabaseFileKeeper::Current,
                                    .reason = DatabasePlaceRefusal::Reason::NoPath,
                                    .path = mMasterDb == nullptr ? std::string() : mMasterDb->getDatabasePath(),
                                    .detail = "the navigation database files are not known"};
    }
    for (const int kind : {IDatabaseFileKeeper::Downloaded, IDatabaseFileKeeper::Current, IDatabaseFileKeeper::Next}) {
        if (std::optional<DatabasePlaceRefusal> refusal = mFileKeeper->whyCannotTake(kind)) {
            return refusal;
        }
    }
    return std::nullopt;
}

void AiracDataManager::tellRefusal(const DatabasePlaceRefusal& refusal) {
    {
        std::lock_guard lock(mRefusalMutex);
        mToldRefusal = refusal;
    }
    notify("DATA_UNREPLACEABLE");
}

bool AiracDataManager::downloadCanLand() {
    using Reason = DatabasePlaceRefusal::Reason;
    const std::optional<DatabasePlaceRefusal> refusal = downloadPlaceRefusal();
    if (!refusal) {
        if (mPlaceRefused.exchange(false)) {
            std::optional<DatabasePlaceRefusal> before;
            {
                std::lock_guard lock(mRefusalMutex);
                // A damaged file that stays is told at each sign-in until a download replaces it.
                if (mToldRefusal && mToldRefusal->reason != Reason::DamagedFileStays) {
                    before.swap(mToldRefusal);
                }
            }
            ZUZ_LOG(zuz::LOG_INFO, ARDM,
                    "A new navigation database can be put in place again"
                        << (before ? " (refused before: " + before->describe() + ")" : std::string()));
        }
        return true;
    }
    const bool firstLook = !mPlaceRefused.exchange(true);
    // A damaged file that could not be set aside was told already as one that cannot be replaced.
    const bool toldAsDamaged = mFileState.isDamagedInPlace() && refusal->kind == IDatabaseFileKeeper::Current;
    bool news = firstLook;
    if (!toldAsDamaged) {
        // Told again when another place, or the same one for another reason, stops it: mending one thing may show
        // the next. Decided and kept under one lock, so that two threads that look at once tell it once.
        std::lock_guard lock(mRefusalMutex);
        news = news || !mToldRefusal || !mToldRefusal->samePlace(*refusal);
        if (news) {
            mToldRefusal = refusal;
        }
    }
    if (!news) {
        return false;
    }
    // Told before anything is fetched: on an aircraft link a download that cannot be used costs its size.
    ZUZ_LOG(zuz::LOG_ERROR, ARDM,
            "A new navigation database cannot be put in place: " << refusal->describe()
                                                                 << "; no navigation data is asked for until it can");
    if (!toldAsDamaged) {
        notify("DATA_UNREPLACEABLE");
    }
    return false;
}

void AiracDataManager::removeDownloadedFile() {
    namespace fs = boost::filesystem;
    if (!mFileKeeper) {
        return;
    }
    const std::string path = mFileKeeper->getPath(IDatabaseFileKeeper::Downloaded);
    boost::system::error_code error;
    // Only a file: a folder in its place is what the crew is told to have removed.
    if (!fs::is_regular_file(fs::symlink_status(path, error))) {
        return;
    }
    if (fs::remove(path, error)) {
        ZUZ_LOG(zuz::LOG_INFO, ARDM, "Downloaded navigation database " << path << " removed");
    } else if (error) {
        ZUZ_LOG(zuz::LOG_WARN, ARDM, "Downloaded navigation database " << path << " not removed: " << error.message());
    }
}

void AiracDataManager::sendRequest(int action) {
    zuz::com::AiracDescriptor request;
    request.action = action;
    request.requestType = requestedAiracType();
    AiracRequestState& state = requestOf(action);
    if (action != kCheck && state.underway(request.requestType)) {
        // The program's own request and the crew's answer to an offer may ask for the same cycle.
        ZUZ_LOG(zuz::LOG_INFO, ARDM,
                "AIRAC data (" << zuz::com::airacActionText(action) << ") already on its way; not asked again");
        return;
    }
    if (!downloadCanLand()) {
        return;
    }
    if (mEfbClient == nullptr || !mEfbClient->isReady()) {
        state.cannotSendYet();
        return;
    }
    switch (action) {
    case kCheck:
        ZUZ_LOG(zuz::LOG_INFO, ARDM, "Asking KVT, if there is available data for next cycle");
        break;
    case kCurrent:
        ZUZ_LOG(zuz::LOG_INFO, ARDM, "Requesting current cycle data download");
        break;
    default:
        ZUZ_LOG(zuz::LOG_INFO, ARDM, "Requesting next cycle data download");
        break;
    }
    // Before the send: the reply, or its return, may come before it returns.
    state.sent(request.requestType, currentTime(), ++mSendings);
    const std::string correlationId = mEfbClient->RequestAiracData(request);
    if (correlationId.empty()) {
        ZUZ_LOG(zuz::LOG_WARN, ARDM,
                "AIRAC request (" << zuz::com::airacActionText(action) << ") could not be queued; given up in time");
    } else {
        ZUZ_LOG(zuz::LOG_INFO, ARDM, "AIRAC request (" << zuz::com::airacActionText(action) << ") is " << correlationId);
    }
    state.sentAs(correlationId);
    // The worker gives the reply up when it does not come in time; it may be waiting for hours.
    mQueue.push([] {});
}

}  // namespace nav
