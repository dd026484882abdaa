#pragma once

#include "PeltoCore/PeltoSer/include/ServiceProperties.h"
#include "messaging/efb/IEfbDelegates.h"
#include "navdata/airac/AiracCycleRules.h"
#include "navdata/airac/AiracRequestState.h"
#include "navdata/airac/AiracTaskQueue.h"
#include "navdata/airac/AiracValidity.h"
#include "navdata/airac/DatabaseFileKeeper.h"
#include "navdata/airac/IAiracDataManager.h"
#include "navdata/airac/NavigationFileState.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace sql {
class ISqlServer;
}
namespace zuz {
class IFeatureQueries;
class INotificationManager;
}  // namespace zuz

namespace nav {

class IAirport;
class IDatabaseFileKeeper;
class IDatabaseUtility;
class INavaid;
class INavPoint;
class ISystemConstraints;
class IWaypoint;
class Way;
class AiracDataManagerError;

/// The service through which the program reads navigation data. It owns the query objects of
/// the navigation master database, and its worker thread keeps the current and next AIRAC
/// cycle databases: it judges them against the clock, asks the ground service for new cycles,
/// stores downloads and switches cycles, announcing each change as "AiracDB".
class AiracDataManager final : public IAiracDataManager, public zuz::com::IEfbAiracDelegate {
public:
    AiracDataManager();
    ~AiracDataManager() override;
    AiracDataManager(const AiracDataManager&) = delete;
    AiracDataManager& operator=(const AiracDataManager&) = delete;

    void setMasterDb(sql::ISqlServer* masterDb) { mMasterDb = masterDb; }
    void setEfbClient(zuz::com::IEfbClient* client) { mEfbClient = client; }
    void setCustomizationManager(zuz::IFeatureQueries* manager) { mCustomizationManager = manager; }
    void setNotificationManager(zuz::INotificationManager* manager) { mNotificationManager = manager; }

    /// Throws std::runtime_error naming the first missing binding; starts the worker thread.
    /// A master database that SQLite finds damaged is set aside for an empty one, which a
    /// download fills; "AiracDB" / "DATA_UNREADABLE" tells of it, and "DATA_UNREPLACEABLE" of a
    /// damaged one that cannot be set aside. One that cannot be opened, or
    /// an intact one that cannot be used (its query objects cannot be made, or it lacks the
    /// tables the lookups read) stays where it is, told the same way, and the worker still runs,
    /// so that a download can replace it.
    void activate(const zuz::ServiceProperties& properties);
    /// Stops and joins the worker thread, when one was started; queries must not run during or
    /// after it.
    void deactivate();

    // IAiracDataManager
    void setConstraintParameters(int first, int levelCeiling) override;
    bool applySystemConstraints(const std::vector<ConstraintWaypoint>& waypoints, CruiseLevelLists& out) override;
    void searchNavPoints(const std::string& text, std::vector<SearchResultEntry>& results,
                         const std::vector<int>& kinds) override;
    void getCachedNavPoints(int category, std::vector<NavPointInfo>& points, const std::vector<int>& kinds) override;
    bool findNavPoint(const std::string& ident, NavPointInfo& info, const std::vector<int>& kinds) override;
    bool findAirportInBox(const LatLon& centre, const LatLon& halfExtents, std::string& ident) override;
    void getAirwayLegs(const std::string& routeIdent, std::vector<AirwayLeg>& legs) override;
    void getAirwaysOfFixes(std::vector<FixAirways>& fixes) override;
    bool findFixBySection(const std::string& ident, const std::string& icaoCode, const std::string& section,
                          NavPointInfo& info) override;
    bool findAllFixesByIdent(const std::string& ident, std::vector<NavPointInfo>& points) override;
    bool findArrivalProcedure(const std::string& text, std::vector<std::string>& fixes) override;
    bool findDepartureProcedure(const std::string& text, std::vector<std::string>& fixes) override;
    bool isNewDataAvailable() override;
    void requestMissingData() override;
    void requestAllData() override;
    bool isDownloadNeeded() override;
    void getCycleDates(std::string& currentFrom, std::string& currentTo, std::string& nextFrom,
                       std::string& nextTo) override;
    std::string getCurrentValidFrom() override;
    std::string getCurrentCycle() override;
    bool hasNavigationData() override;
    bool isDatabaseUnreadable() override;
    bool isDatabaseUnreplaceable() override;
    std::string getDatabasePath() override;
    std::optional<DatabasePlaceRefusal> getPlaceRefusal() override;
    std::optional<std::int64_t> downloadAwaitedSince() override;

    // IEfbAiracDelegate
    void ProcessAiracData(zuz::com::IEfbClient* client, const zuz::com::Message& message) override;

    /// What the file keeper asks of the system to judge and make a move; before activation. Tests run as root.
    void setFileSystemCalls(DatabaseFileKeeper::SystemCalls calls) { mSystemCalls = std::move(calls); }

    /// Periods of the cycle work; tests shorten them.
    void setTiming(std::chrono::seconds period, std::chrono::seconds leadTime,
                   std::chrono::milliseconds clockPollInterval);

    /// How long a request lives in the broker's queue, for a ground service to take it (its AMQP expiration).
    static constexpr std::chrono::seconds kRequestLifeInQueue{600};
    /// The largest reply a database can come in: the broker's limit of one message (RabbitMQ's default
    /// max_message_size).
    static constexpr std::uint64_t kLargestDatabaseBytes = 128ull * 1024 * 1024;
    /// The slowest link a database must cross: a satellite IP link of the aircraft at 432 kbit/s.
    static constexpr std::uint64_t kSlowestLinkBitsPerSecond = 432'000;

    /// How long the reply to a request of the action (1 check, 2 current, 3 next) is awaited before it is given
    /// up, in seconds.
    double replyWait(int action) const;

    int currentState() const { return mCurrentState.load(); }
    int nextState() const { return mNextState.load(); }
    bool isSwitchPending() const { return mSwitchPending.load(); }
    bool isFlightPlanLoaded() const { return mFlightPlanLoaded.load(); }
    int defaultAiracType() const { return mDefaultAiracType; }
    const std::filesystem::path& clientPath() const { return mClientPath; }

private:
    enum Action : int { kCheck = 1, kCurrent = 2, kNext = 3 };

    /// The query objects over the master database, made at the activation and again for each new file. None
    /// are there while the file cannot be used.
    struct QueryObjects {
        std::unique_ptr<IAirport> airport;
        std::unique_ptr<IWaypoint> waypoint;
        std::unique_ptr<INavaid> navaid;
        std::unique_ptr<Way> way;
        std::unique_ptr<ISystemConstraints> constraints;
    };

    std::vector<INavPoint*> pointsOfKinds(const std::vector<int>& kinds);
    /// Every lookup runs its query through this one guard, which is what hands the query the query objects:
    /// an error of the navigation data ends in it, logged once, its damage handed to the worker, and the
    /// lookup finds nothing. Its callers include the screen's thread, which such an error must not end.
    template <typename Query>
    auto guarded(Query&& query) -> decltype(query(std::declval<const QueryObjects&>()));
    /// Any thread.
    void noteLookupFailure(const AiracDataManagerError& error);
    /// Any thread: a query error that names damage of the file has it set aside by the worker.
    void noteQueryFailure(const AiracDataManagerError& error);
    /// Throws when the server holds no open database.
    void requireOpenDatabase() const;
    /// Throws when the open database lacks a table that the lookups read.
    void requireLookupTables() const;
    /// After an activation that could not make the query objects over an intact file: the
    /// objects a download needs, and the worker. Logs and leaves the manager idle when even
    /// those cannot be made.
    void startWorkerForDownloadOnly();
    void refreshNavData();
    void createQueryObjects();
    std::unique_ptr<IDatabaseFileKeeper> makeFileKeeper();
    /// Creates them over an empty database in place of a damaged one; rethrows the error when the
    /// database is not damaged or cannot be set aside.
    void createQueryObjectsSettingAsideDamage();
    /// Sets the damaged master database at path aside while the server is blocked, reopens it empty and returns
    /// where the file went. Throws DatabaseFileKeeperError when the file stays; the crew is told that once, with
    /// where it is.
    std::string setAsideBlocked(const std::string& path);
    void destroyQueryObjects();
    void unregisterListeners();

    // Cycle side, on the worker thread unless said otherwise.
    void run();
    void startStep();
    void endOfWaitStep();
    void runGuarded(const std::function<void()>& step);
    std::optional<AiracTaskQueue::Task> waitForTask(std::chrono::seconds wait);
    CycleWait nextWait();
    AiracTime now() const;
    void evaluateCurrentDatabase(AiracTime now);
    void evaluateNextDatabase(AiracTime now);
    void evaluateBoth(AiracTime now);
    bool switchToNextDatabase();
    /// A readable file of the ground service's has taken the master database's path.
    void noteNewDatabaseFile();
    /// Sets the damaged master database aside for an empty one, tells of it and offers the download.
    void setAsideDamagedDatabaseTask();
    void switchAtCycleEnd();
    void switchTask();
    void storeNextDatabaseTask(const std::vector<char>& compressed);
    void storeCurrentDatabaseTask(const std::vector<char>& compressed);
    /// What became of a download handed to the file keeper.
    enum class Stored : std::uint8_t {
        /// In the download's file, and it passed its check.
        Yes,
        /// It did not inflate, or failed its check: thrown away.
        FailedItsCheck,
        /// Its file could not be written: that place's failure is told.
        PlaceFailed,
    };
    Stored storeAndCheckDownload(const std::vector<char>& compressed);
    /// The download's file failed while the download was written: told as that place's refusal.
    void downloadPlaceFailed(const DatabasePlaceRefusal& refusal);
    void registerListeners();
    void notify(const std::string& content);
    /// Any thread.
    void sendRequest(int action);
    int requestedAiracType();
    AiracRequestState& requestOf(int action);
    /// Any thread: a download of the cycle is wanted, asked for, awaited or being put in place.
    bool downloadUnderway(int action);
    /// A refused or failed download of the current cycle leaves it missing: the crew is offered it again, unless
    /// no download could be put in place now.
    void offerAgainWhenMissing();
    /// The connection is back: requests whose replies it lost, or whose tries it cut, become pending again.
    void askAgainUnanswered();
    /// Any thread: the broker returned an AIRAC request because no ground service took it.
    void noteReturnedRequest();
    /// The earliest time at which the clock has something to do with a request; none when nothing.
    std::optional<std::int64_t> requestsDueAt() const;
    /// Gives up the downloads whose replies did not come in time and tries again those no ground service took.
    void requestsDueStep();
    /// A download given up: the crew is told, and a cycle still missing is offered again.
    void downloadGivenUp(int action, const std::string& why);
    /// Any thread: whether a download could be put in place now, judged before anything is asked. The first time
    /// it could not, the crew is told why; the first time it can again, it is logged.
    bool downloadCanLand();
    /// Why the download's file, the current database or the next cycle's file cannot be written; none when all can.
    std::optional<DatabasePlaceRefusal> downloadPlaceRefusal() const;
    /// Any thread: the crew is told why a new database cannot be put in place; the refusal is kept for a sign-in.
    void tellRefusal(const DatabasePlaceRefusal& refusal);
    /// A download that could not be put in place is of no further use: nothing takes it from there, and the next
    /// download writes a file of its own.
    void removeDownloadedFile();

    sql::ISqlServer* mMasterDb = nullptr;
    zuz::com::IEfbClient* mEfbClient = nullptr;
    zuz::IFeatureQueries* mCustomizationManager = nullptr;
    zuz::INotificationManager* mNotificationManager = nullptr;

    std::unique_ptr<IDatabaseFileKeeper> mFileKeeper;
    std::optional<DatabaseFileKeeper::SystemCalls> mSystemCalls;
    std::unique_ptr<IDatabaseUtility> mDatabaseUtility;
    // Lookups reach them only through guarded().
    QueryObjects mQueries;

    // Lookups copy what they need under the lock and query outside it.
    std::mutex mKindsMutex;
    std::map<int, INavPoint*> mNavPointKinds;

    // The problems lookups met with the file in use, each logged once.
    static constexpr std::size_t kMaxLoggedLookupProblems = 64;
    std::mutex mLookupProblemsMutex;
    std::set<std::string> mLoggedLookupProblems;

    std::filesystem::path mClientPath;
    int mDefaultAiracType = 0;

    // The worker writes the cycle records while lookups read them.
    mutable std::mutex mCycleMutex;
    AiracValidity mCurrentValidity;
    AiracValidity mNextValidity;
    std::string mCurrentType;

    std::atomic<int> mCurrentState{kCurrentMissing};
    std::atomic<int> mNextState{kNextMissing};
    std::atomic<bool> mSwitchPending{false};
    AiracRequestState mCheckRequest;
    AiracRequestState mCurrentRequest;
    AiracRequestState mNextRequest;
    /// Counts the requests sent, so that a returned one is told from those sent after it.
    std::atomic<std::uint64_t> mSendings{0};
    /// A download could not be put in place at the last look: nothing is asked or offered until one can.
    std::atomic<bool> mPlaceRefused{false};
    /// What the crew was last told stops a new database; the refusal of a place is kept while it lasts.
    mutable std::mutex mRefusalMutex;
    std::optional<DatabasePlaceRefusal> mToldRefusal;
    NavigationFileState mFileState;
    std::atomic<bool> mNewDataAnnounced{false};
    std::atomic<bool> mFlightPlanLoaded{false};
    std::atomic<bool> mBeforeLeadWindow{true};
    std::atomic<int> mNextAction{kSwitchAtCycleEnd};

    std::chrono::seconds mPeriod{std::chrono::minutes(180)};
    std::chrono::seconds mLeadTime{std::chrono::hours(168)};
    /// The clock is read again at least this often while waiting, so a moved time source is seen.
    std::chrono::milliseconds mClockPollInterval{std::chrono::seconds(1)};

    std::array<int, 5> mListenerHandles{};
    AiracTaskQueue mQueue;
    std::atomic<bool> mRunning{true};
    std::thread mWorker;
};

}  // namespace nav
