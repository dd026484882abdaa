#include "navdata/airac/AiracDataManager.h"

#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"
#include "framework/notifications/INotificationManager.h"
#include "navdata/airac/AiracDataManagerError.h"
#include "navdata/airac/Airport.h"
#include "navdata/airac/BlockedDatabase.h"
#include "navdata/airac/DamagedDatabase.h"
#include "navdata/airac/DatabaseFileKeeper.h"
#include "navdata/airac/DatabaseUtility.h"
#include "navdata/airac/NavigationTables.h"
#include "navdata/airac/Navaid.h"
#include "navdata/airac/SystemConstraints.h"
#include "navdata/airac/Way.h"
#include "navdata/airac/Waypoint.h"
#include "messaging/payloads/AiracDescriptorCodec.h"
#include "navdata/sql/ISqlServer.h"

#include <algorithm>
#include <cctype>
#include <ctime>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace nav {

namespace {

using zuz::modules::ARDM;
const std::string kBanner(30, '*');

void logBanner(const char* operation) {
    ZUZ_LOG(zuz::LOG_DEBG, ARDM, kBanner);
    ZUZ_LOG(zuz::LOG_DEBG, ARDM, operation);
    ZUZ_LOG(zuz::LOG_DEBG, ARDM, kBanner);
}

std::string formatUtcDate(AiracTime time, const char* format) {
    const auto seconds = std::chrono::floor<std::chrono::seconds>(time).time_since_epoch().count();
    const std::time_t whole = static_cast<std::time_t>(seconds);
    std::tm parts{};
    gmtime_r(&whole, &parts);
    char text[32] = {};
    std::strftime(text, sizeof text, format, &parts);
    return text;
}

}  // namespace

AiracDataManager::AiracDataManager() = default;

AiracDataManager::~AiracDataManager() {
    // The owner should have deactivated; a thread still running is stopped rather than left
    // working on freed members.
    if (mWorker.joinable()) {
        mQueue.pushFront([this] { mRunning = false; });
        mWorker.join();
    }
    unregisterListeners();
    destroyQueryObjects();
    mFileKeeper.reset();
}

void AiracDataManager::activate(const zuz::ServiceProperties& properties) {
    if (mMasterDb == nullptr) {
        throw std::runtime_error("AiracDataManager: masterDb is Invalid.");
    }
    if (mNotificationManager == nullptr) {
        throw std::runtime_error("AiracDataManager: notificationManager is Invalid.");
    }
    if (mEfbClient == nullptr) {
        throw std::runtime_error("AiracDataManager: efbClient is Invalid.");
    }
    if (mCustomizationManager == nullptr) {
        throw std::runtime_error("AiracDataManager: customizationManager is Invalid.");
    }
    // Each start judges the place afresh, and tells what it finds.
    mPlaceRefused = false;
    {
        std::lock_guard lock(mRefusalMutex);
        mToldRefusal.reset();
    }
    if (mWorker.joinable()) {
        // A second worker would replace the objects the first one is using.
        ZUZ_LOG(zuz::LOG_ERROR, ARDM, "AiracDataManager: already active, deactivate first");
        return;
    }
    try {
        logBanner("AiracDataManager::activate()");
        mClientPath = std::filesystem::path(zuz::getProperty<std::string>(properties, "clientPath", std::string()));
        std::string type = zuz::getProperty<std::string>(properties, "defaultAiracType", std::string("at"));
        std::transform(type.begin(), type.end(), type.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        mDefaultAiracType = zuz::com::airacTypeFromString(type);
        requireOpenDatabase();
        createQueryObjectsSettingAsideDamage();
        mRunning = true;
        mWorker = std::thread([this] { run(); });
    } catch (const AiracDataManagerError& e) {
        ZUZ_LOG(zuz::LOG_ERROR, ARDM, e.what());
        // Half-made objects would answer lookups from a database they cannot read.
        destroyQueryObjects();
        if (mFileState.cannotBeUsed()) {
            notify("DATA_UNREADABLE");
        }
        startWorkerForDownloadOnly();
    }
}

void AiracDataManager::startWorkerForDownloadOnly() {
    // The crew is told that a download replaces the file: without a worker the reply to it would wait in the
    // queue for ever.
    try {
        sql::ISqlServer& db = *mMasterDb;
        mDatabaseUtility = std::make_unique<DatabaseUtility>(db);
        if (!mFileKeeper) {
            mFileKeeper = makeFileKeeper();
        }
    } catch (const AiracDataManagerError& e) {
        ZUZ_LOG(zuz::LOG_ERROR, ARDM, "No download can replace the navigation database: " << e.what());
        destroyQueryObjects();
        return;
    }
    mRunning = true;
    mWorker = std::thread([this] { run(); });
}

void AiracDataManager::requireOpenDatabase() const {
    // Not damage: a file the program may not open (another owner, a folder in its place) stays for the user
    // to mend, and a download is offered to replace it.
    if (mMasterDb->isOpen()) {
        return;
    }
    const std::string& path = mMasterDb->getDatabasePath();
    throw AiracDataManagerError(path.empty() ? std::string("No navigation database file is configured")
                                             : "Navigation database " + path + " cannot be opened");
}

void AiracDataManager::requireLookupTables() const {
    const std::string& path = mMasterDb->getDatabasePath();
    if (const std::optional<std::string> missing = findMissingNavigationTables(path)) {
        throw AiracDataManagerError("Navigation database " + path + " " + *missing);
    }
}

void AiracDataManager::createQueryObjectsSettingAsideDamage() {
    const std::string path = mMasterDb->getDatabasePath();
    try {
        createQueryObjects();
        return;
    } catch (const AiracDataManagerError& e) {
        // Only a file that SQLite itself finds damaged is set aside; one that cannot be written,
        // for example, is the user's to mend and stays where it is.
        const std::optional<std::string> damage = findDatabaseDamage(path);
        if (!damage) {
            throw;
        }
        ZUZ_LOG(zuz::LOG_ERROR, ARDM, e.what());
        ZUZ_LOG(zuz::LOG_ERROR, ARDM, "Navigation database " << path << " " << *damage);
    }
    destroyQueryObjects();
    mFileKeeper.reset();
    const std::string aside = setAsideBlocked(path);
    ZUZ_LOG(zuz::LOG_WARN, ARDM, "Damaged navigation database set aside as " << aside);
    // Told once it is gone: a file that stays was told otherwise.
    notify("DATA_UNREADABLE");
    createQueryObjects();
}

std::string AiracDataManager::setAsideBlocked(const std::string& path) {
    std::string aside;
    std::string failure;
    std::string systemText;
    {
        BlockedDatabase blocked(*mMasterDb);
        try {
            aside = setAsideDamagedDatabase(path);
        } catch (const DamagedDatabaseStaysError& e) {
            failure = e.what();
            systemText = e.systemText();
        }
        if (failure.empty()) {
            mFileState.setAside();
            // Reopened empty: the query objects make their tables, and the current cycle reads as missing, which
            // asks for a download.
            blocked.reopen();
        }
        // Otherwise the same file is reopened on the way out, for what the lookups can still read of it.
    }
    if (!failure.empty()) {
        // Nothing the program does changes that: the file is neither checked nor tried again, and only whoever
        // has access to it can mend it.
        // Told once: a place already refused was told as one that cannot be replaced.
        if (mFileState.couldNotSetAside() && !mPlaceRefused.load()) {
            // The system's words alone: the record names the file itself.
            tellRefusal(DatabasePlaceRefusal{.kind = IDatabaseFileKeeper::Current,
                                             .reason = DatabasePlaceRefusal::Reason::DamagedFileStays,
                                             .path = path,
                                             .folder = std::filesystem::path(path).parent_path().string(),
                                             .detail = systemText});
        }
        throw DatabaseFileKeeperError(failure);
    }
    return aside;
}

std::unique_ptr<IDatabaseFileKeeper> AiracDataManager::makeFileKeeper() {
    auto keeper = std::make_unique<DatabaseFileKeeper>(*mMasterDb);
    if (mSystemCalls) {
        keeper->setSystemCalls(*mSystemCalls);
    }
    return keeper;
}

void AiracDataManager::createQueryObjects() {
    sql::ISqlServer& db = *mMasterDb;
    // Each old object releases its client before the new one registers.
    mDatabaseUtility.reset();
    mDatabaseUtility = std::make_unique<DatabaseUtility>(db);
    mFileKeeper.reset();
    mFileKeeper = makeFileKeeper();
    {
        std::lock_guard lock(mKindsMutex);
        mNavPointKinds.clear();
    }
    mQueries.airport.reset();
    mQueries.airport = std::make_unique<Airport>(db);
    mQueries.waypoint.reset();
    mQueries.waypoint = std::make_unique<Waypoint>(db);
    mQueries.navaid.reset();
    mQueries.navaid = std::make_unique<Navaid>(db);
    mQueries.way.reset();
    mQueries.way = std::make_unique<Way>(db);
    mQueries.constraints.reset();
    mQueries.constraints = std::make_unique<SystemConstraints>(db);
    // Their version rows may say the tables are there when they are not.
    requireLookupTables();
}

void AiracDataManager::deactivate() {
    try {
        logBanner("AiracDataManager::deactivate()");
        if (mWorker.joinable()) {
            mQueue.pushFront([this] { mRunning = false; });
            mWorker.join();
            mQueue.clear();
        } else {
            // An activation that failed started none. No stop request is left behind: it would
            // end the worker of a later activation.
            ZUZ_LOG(zuz::LOG_WARN, ARDM, "AiracDataDownloader thread was not started, nothing to join");
        }
        unregisterListeners();
        destroyQueryObjects();
    } catch (const AiracDataManagerError& e) {
        ZUZ_LOG(zuz::LOG_ERROR, ARDM, e.what());
    }
}

void AiracDataManager::unregisterListeners() {
    static const std::array<const char*, 5> kNames = {"Connection", "FlightPlan changed-any",
                                                      "FlightPlan changed-empty", "CustomizationChanged",
                                                      "RequestFailed"};
    for (std::size_t i = 0; i < kNames.size(); ++i) {
        if (mListenerHandles[i] != 0 && mNotificationManager != nullptr) {
            mNotificationManager->unregister(kNames[i], mListenerHandles[i]);
        }
        mListenerHandles[i] = 0;
    }
}

void AiracDataManager::destroyQueryObjects() {
    {
        std::lock_guard lock(mKindsMutex);
        mNavPointKinds.clear();
    }
    mDatabaseUtility.reset();
    mQueries = QueryObjects{};
}

void AiracDataManager::refreshNavData() {
    {
        // A problem of the file before comes up again with this one only when it has it too.
        std::lock_guard lock(mLookupProblemsMutex);
        mLoggedLookupProblems.clear();
    }
    if (mFileState.isUnusable()) {
        // The objects could not be made over this file; they are made over the download that replaces it.
        return;
    }
    sql::ISqlServer& db = *mMasterDb;
    if (!mDatabaseUtility) mDatabaseUtility = std::make_unique<DatabaseUtility>(db);
    if (!mQueries.waypoint) mQueries.waypoint = std::make_unique<Waypoint>(db);
    if (!mQueries.navaid) mQueries.navaid = std::make_unique<Navaid>(db);
    if (!mQueries.way) mQueries.way = std::make_unique<Way>(db);
    if (!mQueries.constraints) mQueries.constraints = std::make_unique<SystemConstraints>(db);
    if (!mQueries.airport) mQueries.airport = std::make_unique<Airport>(db);
    std::map<int, INavPoint*> kinds = {
        {kAirport, mQueries.airport.get()}, {kNavaid, mQueries.navaid.get()}, {kWaypoint, mQueries.waypoint.get()}};
    {
        std::lock_guard lock(mKindsMutex);
        mNavPointKinds = kinds;
    }
    for (const auto& [kind, points] : kinds) {
        points->loadAll();
    }
    notify("DATA_SET");
}

std::vector<INavPoint*> AiracDataManager::pointsOfKinds(const std::vector<int>& kinds) {
    std::vector<INavPoint*> result;
    std::lock_guard lock(mKindsMutex);
    for (const int kind : kinds) {
        const auto found = mNavPointKinds.find(kind);
        if (found != mNavPointKinds.end()) {
            result.push_back(found->second);
        }
    }
    return result;
}

template <typename Query>
auto AiracDataManager::guarded(Query&& query) -> decltype(query(std::declval<const QueryObjects&>())) {
    try {
        return query(std::as_const(mQueries));
    } catch (const AiracDataManagerError& e) {
        noteLookupFailure(e);
        if constexpr (!std::is_void_v<decltype(query(std::declval<const QueryObjects&>()))>) {
            return {};
        }
    }
}

void AiracDataManager::noteLookupFailure(const AiracDataManagerError& error) {
    bool first = false;
    {
        std::lock_guard lock(mLookupProblemsMutex);
        // Bounded: the texts name problems, not points, but a file may have many.
        if (mLoggedLookupProblems.size() < kMaxLoggedLookupProblems) {
            first = mLoggedLookupProblems.insert(error.what()).second;
        }
    }
    if (first) {
        // The map asks on every frame: once per problem and file is enough to find it in the log.
        ZUZ_LOG(zuz::LOG_ERROR, ARDM, "Navigation lookup failed, it finds nothing: " << error.what());
    }
    noteQueryFailure(error);
}

void AiracDataManager::noteQueryFailure(const AiracDataManagerError& error) {
    if (!namesDatabaseDamage(error.what())) {
        return;
    }
    // The file is replaced by the worker, which owns the file work; the caller's thread may be the GUI's or a
    // parser's, and the error still reaches it.
    if (mFileState.damageMet()) {
        ZUZ_LOG(zuz::LOG_ERROR, ARDM, "Navigation query met a damaged database: " << error.what());
        mQueue.push([this] { setAsideDamagedDatabaseTask(); });
    }
}

// Without a readable database activation leaves the query objects out; lookups then find nothing.

void AiracDataManager::setConstraintParameters(int first, int levelCeiling) {
    guarded([&](const QueryObjects& q) {
        if (q.constraints) q.constraints->setConstraintParameters(first, levelCeiling);
    });
}

bool AiracDataManager::applySystemConstraints(const std::vector<ConstraintWaypoint>& waypoints,
                                              CruiseLevelLists& out) {
    return guarded(
        [&](const QueryObjects& q) { return q.constraints && q.constraints->applySystemConstraints(waypoints, out); });
}

void AiracDataManager::searchNavPoints(const std::string& text, std::vector<SearchResultEntry>& results,
                                       const std::vector<int>& kinds) {
    if (text.empty()) {
        return;
    }
    // Each kind on its own: one that fails leaves what the others found.
    for (INavPoint* points : pointsOfKinds(kinds)) {
        guarded([&](const QueryObjects&) { points->searchByText(text, results); });
    }
}

void AiracDataManager::getCachedNavPoints(int category, std::vector<NavPointInfo>& points,
                                          const std::vector<int>& kinds) {
    for (INavPoint* kind : pointsOfKinds(kinds)) {
        guarded([&](const QueryObjects&) { kind->getCachedByCategory(category, points); });
    }
}

bool AiracDataManager::findNavPoint(const std::string& ident, NavPointInfo& info, const std::vector<int>& kinds) {
    for (INavPoint* points : pointsOfKinds(kinds)) {
        if (guarded([&](const QueryObjects&) { return points->findByIdent(ident, info); })) {
            return true;
        }
    }
    return false;
}

bool AiracDataManager::findAirportInBox(const LatLon& centre, const LatLon& halfExtents, std::string& ident) {
    return guarded(
        [&](const QueryObjects& q) { return q.airport && q.airport->findAirportInBox(centre, halfExtents, ident); });
}

void AiracDataManager::getAirwayLegs(const std::string& routeIdent, std::vector<AirwayLeg>& legs) {
    guarded([&](const QueryObjects& q) {
        if (q.way) q.way->getLegsOfRoute(routeIdent, legs);
    });
}

void AiracDataManager::getAirwaysOfFixes(std::vector<FixAirways>& fixes) {
    guarded([&](const QueryObjects& q) {
        if (q.way) q.way->getRoutesThroughFixes(fixes);
    });
}

bool AiracDataManager::findFixBySection(const std::string& ident, const std::string& icaoCode,
                                        const std::string& section, NavPointInfo& info) {
    return guarded([&](const QueryObjects& q) {
        if (!q.waypoint || !q.navaid) return false;
        if (section == "E") {
            return q.waypoint->findByIdentAndLabel(ident, icaoCode, info);
        }
        if (section == "D") {
            return q.navaid->findByIdentAndLabel(ident, icaoCode, info);
        }
        if (section.empty()) {
            return q.waypoint->findByIdentAndLabel(ident, icaoCode, info) ||
                   q.navaid->findByIdentAndLabel(ident, icaoCode, info);
        }
        ZUZ_LOG(zuz::LOG_ERROR, ARDM, "unknown navpoint section");
        return false;
    });
}

bool AiracDataManager::findAllFixesByIdent(const std::string& ident, std::vector<NavPointInfo>& points) {
    return guarded([&](const QueryObjects& q) {
        if (!q.waypoint || !q.navaid || !q.airport) return false;
        const bool found = q.waypoint->findAllByIdent(ident, points);
        if (!points.empty()) {
            return found;
        }
        const bool navaid = q.navaid->findAllByIdent(ident, points);
        if (!points.empty()) {
            return navaid;
        }
        // Real plans name aerodromes as route points (VFR legs, short hops).
        return q.airport->findAllByIdent(ident, points);
    });
}

bool AiracDataManager::findArrivalProcedure(const std::string&, std::vector<std::string>&) {
    return false;
}

bool AiracDataManager::findDepartureProcedure(const std::string&, std::vector<std::string>&) {
    return false;
}

bool AiracDataManager::isNewDataAvailable() {
    // A cycle already on its way, asked for by the program itself or by an earlier answer, is not offered:
    // the crew's "Yes" would fetch it twice, or fetch the cycle after it once it came. Nor is one that could
    // not be put in place: a refused place, or a damaged file that could not even be set aside.
    if (mPlaceRefused.load() || mFileState.isDamagedInPlace()) {
        return false;
    }
    return (mCurrentState.load() != kCurrentValid && !downloadUnderway(kCurrent)) ||
           (mNewDataAnnounced.load() && !downloadUnderway(kNext));
}

void AiracDataManager::requestMissingData() {
    if (mCurrentState.load() != kCurrentValid) {
        sendRequest(kCurrent);
    }
    if (mNextState.load() != kNextPending) {
        sendRequest(kNext);
    }
}

void AiracDataManager::requestAllData() {
    sendRequest(kCurrent);
    sendRequest(kNext);
}

bool AiracDataManager::isDownloadNeeded() {
    return (mNewDataAnnounced.load() && mNextState.load() != kNextPending) || mCurrentState.load() != kCurrentValid;
}

void AiracDataManager::getCycleDates(std::string& currentFrom, std::string& currentTo, std::string& nextFrom,
                                     std::string& nextTo) {
    std::lock_guard lock(mCycleMutex);
    currentFrom = formatUtcDate(mCurrentValidity.getValidFrom(), "%Y-%m-%d");
    currentTo = formatUtcDate(mCurrentValidity.getValidTo(), "%Y-%m-%d");
    nextFrom = formatUtcDate(mNextValidity.getValidFrom(), "%Y-%m-%d");
    nextTo = formatUtcDate(mNextValidity.getValidTo(), "%Y-%m-%d");
}

std::string AiracDataManager::getCurrentValidFrom() {
    std::lock_guard lock(mCycleMutex);
    return formatUtcDate(mCurrentValidity.getValidFrom(), "%Y%m%d");
}

bool AiracDataManager::isDatabaseUnreadable() {
    return mFileState.isUnreadable();
}

bool AiracDataManager::isDatabaseUnreplaceable() {
    return mFileState.isDamagedInPlace() || mPlaceRefused.load();
}

std::optional<DatabasePlaceRefusal> AiracDataManager::getPlaceRefusal() {
    std::lock_guard lock(mRefusalMutex);
    return mToldRefusal;
}

std::optional<std::int64_t> AiracDataManager::downloadAwaitedSince() {
    std::optional<std::int64_t> earliest;
    for (const AiracRequestState* request : {&mCurrentRequest, &mNextRequest}) {
        const std::optional<std::int64_t> since = request->awaitedSince();
        if (since && (!earliest || *since < *earliest)) {
            earliest = since;
        }
    }
    return earliest;
}

std::string AiracDataManager::getDatabasePath() {
    return mMasterDb == nullptr ? std::string() : mMasterDb->getDatabasePath();
}

bool AiracDataManager::hasNavigationData() {
    return mCurrentState.load() != kCurrentMissing;
}

std::string AiracDataManager::getCurrentCycle() {
    std::lock_guard lock(mCycleMutex);
    return mCurrentValidity.getAiracCycle();
}

}  // namespace nav
