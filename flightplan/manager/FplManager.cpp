/*
 * Takes flight plans from the ground service, from files and from the copy saved by an earlier
 * run, parses them, and puts valid ones into the storage while notifications tell the outcome.
 * Replies first pass the request ledger, which decides whether they may still be loaded; then the
 * text goes through size check, parser, post-processing, saving and storing. Client callbacks,
 * notification listeners and the expiry thread share the ledger under mRequestMutex. Ledger
 * transitions happen under that lock, while their notifications and client calls follow after it
 * is released. Source info must be set before a plan is processed, because the saved copy takes it
 * from there.
 */
#include "flightplan/manager/FplManager.h"

#include "flightplan/manager/FlightPlanLimit.h"

#include "flightplan/parsers/IFplParser.h"
#include "flightplan/records/TFlightPlanElements.h"
#include "flightplan/storage/IFlightPlanStorage.h"
#include "framework/customization/IFeatureQueries.h"
#include "framework/files/FileContents.h"
#include "framework/files/TempFile.h"
#include "framework/logger/Logger.h"
#include "framework/notifications/INotificationManager.h"
#include "framework/platform/PlatformHelpers.h"
#include "framework/threads/ThreadUtils.h"
#include "framework/time/CurrentTime.h"
#include "framework/time/DateTimeText.h"
#include "messaging/com/RequestFailure.h"
#include "messaging/efb/IEfbClient.h"
#include "messaging/message/Message.h"
#include "messaging/payloads/DispatcherPayloads.h"
#include "messaging/payloads/DispatcherRecords.h"
#include "messaging/payloads/FlightPayloads.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <stdexcept>
#include <utility>

namespace fpln {

namespace {

constexpr zuz::ModuleId kModule = zuz::moduleId("FPLM");
constexpr const char* kPrimary = "PRIMARY";
constexpr const char* kSavedPlanName = "tmp.json";
// The name under which failures are both reported and recognised, so reportRequestFailed and
// requestFailed must keep using the same one.
constexpr const char* kFlightPlanRequest = "FlightPlan";
constexpr const char* kLoadedNotice = "FlightPlan loaded";
constexpr const char* kInvalidContent = "INVALID";
// One second: an expired request is noticed at the first check after its time, not at the exact
// moment.
constexpr std::int64_t kExpiryCheckMicros = 1000000;

const char* formatName(int format) {
    switch (format) {
    case 0: return "xml";
    case 1: return "icao";
    default: return "unknown";
    }
}

// The tag may stand anywhere, so an XML prolog before it does no harm. Text without it counts as
// format 1, and it is then up to that parser to reject it.
int formatOfText(const std::string& text) { return text.find("<FlightPlan") != std::string::npos ? 0 : 1; }

/// Reads a regular file of at most `maxBytes` without following a link planted in its place.
Zava::BoundedRead readPrivateFile(const std::string& path, std::size_t maxBytes, std::string& content) {
    // O_NOFOLLOW makes the open fail if the last path component is a symbolic link. O_NONBLOCK
    // keeps the open from hanging on a FIFO before the type check below can refuse it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return errno == ENOENT ? Zava::BoundedRead::Missing : Zava::BoundedRead::Unreadable;
    }
    struct stat info {};
    Zava::BoundedRead result = Zava::BoundedRead::Ok;
    // Checked on the open descriptor, not on the path, so the file examined is the very one that
    // is read.
    if (::fstat(fd, &info) != 0) {
        result = Zava::BoundedRead::Unreadable;
    } else if (!S_ISREG(info.st_mode)) {
        result = Zava::BoundedRead::NotRegularFile;
    } else if (static_cast<std::uintmax_t>(info.st_size) > maxBytes) {
        result = Zava::BoundedRead::TooLarge;
    }
    std::string text;
    char buffer[65536];
    while (result == Zava::BoundedRead::Ok) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        // A signal interrupted the read before it gave any data; the same read is tried again.
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            result = Zava::BoundedRead::Unreadable;
        } else if (count == 0) {
            break;
        } else {
            text.append(buffer, static_cast<std::size_t>(count));
            // The size from fstat is only a first check: the file may grow while it is read, so
            // the bound is applied again to what has arrived.
            if (text.size() > maxBytes) {
                result = Zava::BoundedRead::TooLarge;
            }
        }
    }
    ::close(fd);
    // The caller's content is replaced only by a complete read; on any other result it keeps its
    // old value.
    if (result == Zava::BoundedRead::Ok) {
        content = std::move(text);
    }
    return result;
}

/// A saved copy as saveLoadedFpln writes it: an object whose "fpln" is an object, with a plan or, once the
/// route is cleared, without.
bool isSavedCopy(const zuz::com::JsonDocument& document) {
    // A missing plan inside the object is accepted here, so that a cleared route is not reported
    // as a damaged file.
    const zuz::com::JsonValue* fpln = zuz::com::FindMember(document, "fpln");
    return fpln != nullptr && fpln->IsObject();
}

/// The raw plan of a reply: the payload itself, or the base64 "FlightPlan" of a reply object.
std::string rawPlanOf(const std::string& payload) {
    zuz::com::JsonDocument document;
    // Only text that starts with a brace is tried as JSON. If it does not parse, or has no such
    // member, the payload itself is returned and the plan parser judges it.
    if (!payload.empty() && payload.front() == '{' && zuz::com::StringToJson(payload, document) &&
        document.IsObject()) {
        const std::string encoded = zuz::com::GetStringMember(document, "FlightPlan");
        if (!encoded.empty()) {
            return zuz::com::DecodeBase64Text(encoded);
        }
    }
    return payload;
}

}  // namespace

// The watch thread runs a method of this object, so it must have ended before the members are
// destroyed.
FplManager::~FplManager() {
    mExpiryWatch.requestStop();
    mExpiryWatch.join();
}

std::string FplManager::savedPlanFolder() {
    const std::string folder = PlatformHelpers::getInstance().folderPath(IPlatformHelpers::FOLDER_USER_DATA, "tmp");
    // Without the trailing separator, so that a link in place of the folder is seen as one.
    const std::string bare = folder.size() > 1 && folder.back() == '/' ? folder.substr(0, folder.size() - 1) : folder;
    struct stat info {};
    // lstat looks at the entry itself, so a link to a directory fails the test, as does a folder
    // owned by another user. The empty result then makes saving and restoring skip the file.
    if (::lstat(bare.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid()) {
        // Only this user may read or plant the saved plan.
        ::chmod(bare.c_str(), S_IRWXU);
        // Returned as folderPath gave it, since the callers append the file name to it directly.
        return folder;
    }
    ZUZ_LOG(zuz::LOG_ERROR, kModule, "FplManager: the folder of the saved flight plan is not a private folder: " << folder);
    return std::string();
}

bool FplManager::RequestFlightPlan(const zuz::com::UniqueFlight& flight) {
    // Remembered even when the client is not ready, so getRequestedFlight gives the last flight
    // asked for, not the last one sent.
    mRequestedFlight = flight;
    zuz::com::IEfbClient* const client = mEfbClient.load();
    if (client == nullptr || !client->isReady()) {
        // The caller asks again until the client is ready: a line per try would flood the logs.
        return false;
    }
    ZUZ_LOG(zuz::LOG_INFO, kModule,
            "CFlightPlan::RequestFlightPlan - (" << flight.FlightID << "," << flight.DepartureDate << ","
                                                 << flight.DepartureTime << "," << flight.DepartureAirport << ")");
    bool waited = false;
    {
        // Opened before the send: the reply may come before the send returns.
        const std::lock_guard<std::mutex> lock(mRequestMutex);
        waited = mRequests.crewAsks(flight, currentTime());
    }
    // Posted after the lock is released: mRequestMutex is not recursive, and a listener that runs
    // inside notify and calls back into the manager would block on it.
    postWaitOver(waited);
    if (!client->RequestFlightPlan(flight)) {
        const std::lock_guard<std::mutex> lock(mRequestMutex);
        // Takes back the send counted by crewAsks. If earlier sends for the same flight are still
        // out, the request stays open for their replies; otherwise it is gone.
        mRequests.clientRefused();
        return false;
    }
    return true;
}

// The ledger ends the request but remembers its sends, so that a reply still under way is
// recognised and dropped. With no open request nothing is logged or posted.
void FplManager::cancelFlightPlanRequest() {
    std::optional<bool> waited;
    {
        const std::lock_guard<std::mutex> lock(mRequestMutex);
        waited = mRequests.crewCancels(currentTime(), requestExpirationSeconds());
    }
    if (!waited) {
        return;
    }
    ZUZ_LOG(zuz::LOG_INFO, kModule, "FplManager: the flight-plan request is cancelled, its reply will not be loaded");
    postWaitOver(*waited);
}

// Gives the ledger the correlation id by which the reply will be recognised. The flight is read
// back from the request's payload, because the crew may have moved on to another flight before
// this send went out; an id for another flight is filed as belonging to an ended request.
void FplManager::flightPlanRequestSent(zuz::com::IEfbClient*, const zuz::com::Message& request) {
    if (request.mCorrelationId.empty()) {
        return;
    }
    zuz::com::UniqueFlight flight;
    zuz::com::JsonDocument document;
    const bool read = zuz::com::StringToJson(request.getPayloadText(), document) && document.IsObject() &&
                      zuz::com::DecodeUniqueFlight(document, flight);
    // Taken only after the payload is parsed, so that decoding does not hold up the other threads
    // that use the ledger.
    const std::lock_guard<std::mutex> lock(mRequestMutex);
    mRequests.sent(request.mCorrelationId, read ? std::optional<zuz::com::UniqueFlight>(flight) : std::nullopt);
}

// Without a client the result is 0, which expireUnanswered takes as no expiry.
std::int64_t FplManager::requestExpirationSeconds() const {
    const zuz::com::IEfbClient* const client = mEfbClient.load();
    return client != nullptr ? static_cast<std::int64_t>(client->requestExpiration()) : 0;
}

// Runs on the watch thread. With an expiration of 60 and a send at 1000, the request is still open
// at 1060 and ends at the first check from 1061 on. The ledger ends it under the lock, so a reply
// that arrives during the report below already finds it closed.
void FplManager::checkRequestExpiry() {
    const std::int64_t expiration = requestExpirationSeconds();
    {
        const std::lock_guard<std::mutex> lock(mRequestMutex);
        if (!mRequests.expireUnanswered(currentTime(), expiration)) {
            return;
        }
    }
    ZUZ_LOG(zuz::LOG_WARN, kModule,
            "FplManager: the flight-plan request had no reply within " << expiration
                                                                       << " s; it has ended, a late reply is not loaded");
    reportRequestFailed(kNoReplyCause);
}

void FplManager::watchExpiry() {
    ThreadUtils::setCurrentThreadName("FplManager - request expiry");
    while (!mExpiryWatch.isStopRequested()) {
        checkRequestExpiry();
        mExpiryWatch.sleep(kExpiryCheckMicros);
    }
}

// Withdraws the waiting notice posted by connectionEvent. Callers pass what the ledger said about
// the request before the transition, so the notice goes out only if that request had been waiting.
void FplManager::postWaitOver(bool waited) {
    if (waited) {
        post(kRequestNotice, kRequestDone);
    }
}

void FplManager::connectionEvent(const std::string& content) {
    // Any other content counts as a loss. The ledger answers true only for the first loss of an
    // open request, so repeated events do not repeat the waiting notice.
    if (content != "ESTABLISHED") {
        bool cut = false;
        {
            const std::lock_guard<std::mutex> lock(mRequestMutex);
            cut = mRequests.connectionLost();
        }
        if (cut) {
            ZUZ_LOG(zuz::LOG_WARN, kModule,
                    "FplManager: the reply to the flight-plan request was lost with the connection; "
                    "it is asked again once the connection is back");
            post(kRequestNotice, kRequestWaiting);
        }
        return;
    }
    FlightPlanRequestLedger::Reconnect reconnect = FlightPlanRequestLedger::Reconnect::Nothing;
    zuz::com::UniqueFlight flight;
    {
        const std::lock_guard<std::mutex> lock(mRequestMutex);
        reconnect = mRequests.connectionBack(currentTime(), kAskAgainWithinSeconds);
        // Copied under the same lock as the decision, because another thread may replace or cancel
        // the request as soon as the lock is free. With no open request the empty flight stays,
        // and the branches that follow do not use it.
        flight = mRequests.flight().value_or(flight);
    }
    if (reconnect == FlightPlanRequestLedger::Reconnect::Nothing) {
        return;
    }
    // Both remaining outcomes end the wait: the request is either sent again or given up.
    postWaitOver(true);
    if (reconnect == FlightPlanRequestLedger::Reconnect::EndedTooLate) {
        ZUZ_LOG(zuz::LOG_WARN, kModule,
                "FplManager: the reply to the flight-plan request was lost with the connection long ago; "
                "it is not asked again");
        reportRequestFailed();
        return;
    }
    ZUZ_LOG(zuz::LOG_INFO, kModule,
            "FplManager: asking again for the flight plan whose reply a lost connection took - ("
                << flight.FlightID << "," << flight.DepartureDate << "," << flight.DepartureTime << ","
                << flight.DepartureAirport << ")");
    zuz::com::IEfbClient* const client = mEfbClient.load();
    // A missing client is handled like a refusal. The ledger has already counted this send and
    // marked the request as awaiting its plan, so it must be told, or the request would wait for a
    // reply to a send that did not go out.
    if (client == nullptr || !client->RequestFlightPlan(flight)) {
        {
            const std::lock_guard<std::mutex> lock(mRequestMutex);
            mRequests.askAgainRefused();
        }
        reportRequestFailed();
    }
}

void FplManager::requestFailed(const std::string& content) {
    // Failures of other requests arrive under the same notification name and must leave the ledger
    // untouched.
    if (zuz::com::RequestFailure::fromContent(content).name != kFlightPlanRequest) {
        return;
    }
    // The user was told already: the request has ended and is not asked again.
    bool waited = false;
    {
        const std::lock_guard<std::mutex> lock(mRequestMutex);
        waited = mRequests.clientReportedFailure(currentTime(), requestExpirationSeconds());
    }
    postWaitOver(waited);
}

// The manager listens to this notification too, so its own report comes back to requestFailed.
// Callers therefore end the request in the ledger first and hold no lock here.
void FplManager::reportRequestFailed(const std::string& cause) {
    post("RequestFailed", zuz::com::RequestFailure{kFlightPlanRequest, cause}.content());
}

// Decides whether a reply may be loaded. Take two sends for one flight whose replies carry no
// correlation id: the first answers the request and leaves one late reply possible, so the second,
// if it comes within the expiration, is LateByCount and dropped. After that time it would pass as
// a plan sent unasked.
bool FplManager::answersRequest(const std::string& correlationId) {
    using Verdict = FlightPlanRequestLedger::Verdict;
    FlightPlanRequestLedger::Reply reply;
    {
        const std::lock_guard<std::mutex> lock(mRequestMutex);
        reply = mRequests.replyCame(correlationId, currentTime(), requestExpirationSeconds());
    }
    switch (reply.verdict) {
    case Verdict::LateToAnEndedRequest:
        ZUZ_LOG(zuz::LOG_WARN, kModule,
                "FplManager::ProcessFlightPlan, the reply " << correlationId << " to a flight-plan request "
                                                            << FlightPlanRequestLedger::endText(reply.end)
                                                            << " is dropped");
        return false;
    case Verdict::LateByCount:
        ZUZ_LOG(zuz::LOG_INFO, kModule,
                "FplManager::ProcessFlightPlan, a late reply to a flight-plan request already answered is dropped");
        return false;
    case Verdict::AnswersTheRequest: postWaitOver(reply.waitOver); return true;
    case Verdict::SentUnasked: return true;
    }
    // Reached only for a value outside the enum; the reply is then loaded.
    return true;
}

// List requests are not entered in the ledger, and ProcessFlightPlan lets their replies past it.
bool FplManager::RequestFlightPlanList(int hoursAhead) {
    ZUZ_LOG(zuz::LOG_INFO, kModule, "CFlightPlan::RequestFlightPlanList");
    zuz::com::IEfbClient* const client = mEfbClient.load();
    if (client == nullptr || !client->isReady()) {
        return false;
    }
    zuz::com::FlightPlanListReq request;
    const std::int64_t now = currentTime();
    // The range is in seconds: 24 hours ahead ends at now + 86400. The cast comes before the
    // multiplication so that a large hour count does not overflow int.
    request.rangeUpdateInfo.reqRange = zuz::com::TimeRange(now, now + static_cast<std::int64_t>(hoursAhead) * 3600);
    return client->RequestFlightPlanList(request);
}

bool FplManager::ProcessXml(const std::string& path) {
    return ProcessXmlUnlessCancelled(path, {});
}

// Reads the file within the plan limit and passes it on as format 0, without looking at the text
// to choose a format. Only an oversized file is announced; other read failures are logged and give
// false. keep is handed through and asked once the plan is parsed.
bool FplManager::ProcessXmlUnlessCancelled(const std::string& path, const KeepOutcome& keep) {
    ZUZ_LOG(zuz::LOG_INFO, kModule, "FplManager::ProcessXml(...), path = " << path);
    std::string text;
    const Zava::BoundedRead read = Zava::ReadRegularFile(path, kMaxFlightPlanBytes, text);
    if (read == Zava::BoundedRead::TooLarge) {
        // Refused before a byte is parsed: a plan this large would block for long and never reload.
        refuseTooLarge(kLoadedNotice);
        return false;
    }
    if (read != Zava::BoundedRead::Ok) {
        ZUZ_LOG(zuz::LOG_INFO, kModule,
                "FplManager::ProcessXml(...), the file is not read: " << Zava::describeFailedRead(read, kMaxFlightPlanBytes));
        return false;
    }
    return ProcessFpln(text, 0, false, keep);
}

void FplManager::refuseTooLarge(const std::string& notification) {
    logTooLarge();
    post(notification, kTooLargeContent);
}

void FplManager::logTooLarge() {
    ZUZ_LOG(zuz::LOG_WARN, kModule,
            "FplManager: flight plan refused, it is larger than the limit of " << kMaxFlightPlanBytes << " bytes");
}

zuz::fplparser::IFplParser* FplManager::parserFor(int type) {
    const auto found = mParsers.find(type);
    return found == mParsers.end() ? nullptr : found->second;
}

// True only when a notification manager is bound and notify returns true. processFpln and
// savedPlanUnreadable record this result to know whether a restore outcome still has to be kept.
bool FplManager::post(const std::string& name, const std::string& content) {
    return mNotificationManager != nullptr && mNotificationManager->notify(name, content);
}

bool FplManager::ProcessFpln(const std::string& rawFpln, int format, bool remotely, const KeepOutcome& keep) {
    Announcement ignored;
    return processFpln(rawFpln, format, remotely, keep, ignored);
}

// The path shared by received, opened and restored plans. Checks run from cheap to costly:
// feature, size, empty text, parse, then the plan's own content. The result tells whether the text
// was acceptable, not whether a plan was stored: empty text and a plan without waypoints return
// true and leave the storage as it was. When the feature is off or the load is cancelled, nothing
// is posted and announced keeps the value it came with.
bool FplManager::processFpln(const std::string& rawFpln, int format, bool remotely, const KeepOutcome& keep,
                             Announcement& announced) {
    ZUZ_LOG(zuz::LOG_INFO, kModule,
            "FplManager::ProcessFpln(...), format = " << formatName(format) << ", remotely = " << (remotely ? 1 : 0));
    TFlightPlanElements plan;
    if (!IsFplnEnabled()) {
        ZUZ_LOG(zuz::LOG_INFO, kModule,
                "FplManager::ProcessFpln(...), New flight plan received, but feature is disabled by the customization.");
        return false;
    }
    const std::string name = remotely ? "FlightPlan received" : kLoadedNotice;
    // Posts the outcome and records it with whether it was heard, so that loadLastFpln can keep it
    // for later.
    const auto announce = [&](const std::string& content) { announced = {content, post(name, content)}; };
    if (rawFpln.size() > kMaxFlightPlanBytes) {
        logTooLarge();
        announce(kTooLargeContent);
        return false;
    }
    if (rawFpln.empty()) {
        ZUZ_LOG(zuz::LOG_INFO, kModule, "rawFpln is empty.");
        announce("NONE");
        return true;
    }
    // An unknown format or an unregistered parser gives null, which ends as INVALID below, just
    // like a failed parse.
    zuz::fplparser::IFplParser* parser = format == 0 ? parserFor(zuz::fplparser::kFormatArinc633)
                                         : format == 1 ? parserFor(zuz::fplparser::kFormatIcao)
                                                       : nullptr;
    // Parse reports success with a negative value; zero and above mean failure.
    const bool parsed = parser != nullptr && parser->Parse(rawFpln, plan) < 0;
    // Runs before the valid check because the handler gets the plan by reference and may change
    // it, the valid flag included.
    if (parsed && !plan.waypoints.empty()) {
        HandleParsePostProcessingFunc(plan);
    }
    // Asked after the slow parsing and before anything is announced, saved or stored, so a
    // cancelled load leaves the current plan and its saved copy in place. Without a keep function
    // the load cannot be cancelled.
    if (keep && !keep()) {
        ZUZ_LOG(zuz::LOG_INFO, kModule, "FplManager::ProcessFpln(...), the loading was cancelled: the plan is discarded.");
        return false;
    }
    if (!parsed) {
        announce(kInvalidContent);
        return false;
    }
    if (plan.waypoints.empty()) {
        announce("EMPTY");
        return true;
    }
    if (!plan.valid) {
        announce(kInvalidContent);
        return false;
    }
    // Saves the raw text, not the parsed plan, so the next start goes through this same parsing
    // again. A restored plan passes here too and is saved anew with the current time.
    saveLoadedFpln(rawFpln, formatUtcDateTime(currentTime()));
    if (mStorage != nullptr) {
        mStorage->setFlightPlan(kPrimary, plan);
    } else {
        ZUZ_LOG(zuz::LOG_ERROR, kModule, "FplManager::ProcessFpln - flight-plan storage is not bound.");
    }
    // Comes after the storage is set, so that a listener reading the plan in response finds the
    // new one.
    announce("ANY");
    return true;
}

// Stores a plan under a name of the caller's choice. Unlike the other overload it posts no
// notification, writes no saved copy and detects the format from the text; the outcome is told by
// the returned code alone.
int FplManager::ProcessFpln(const std::string& rawFpln, const std::string& planName) {
    ZUZ_LOG(zuz::LOG_DEBG, kModule, "FplManager::ProcessFpln(...), as = whichFpln=\"" << planName << "\" ");
    if (!IsFplnEnabled()) {
        ZUZ_LOG(zuz::LOG_INFO, kModule, "FplManager::ProcessFpln - feature disabled.");
        return kStoreDisabled;
    }
    if (rawFpln.empty()) {
        ZUZ_LOG(zuz::LOG_INFO, kModule, "FplManager::ProcessFpln - rawFpln is empty.");
        return kStoreEmptyText;
    }
    if (rawFpln.size() > kMaxFlightPlanBytes) {
        ZUZ_LOG(zuz::LOG_WARN, kModule,
                "FplManager::ProcessFpln - larger than the limit of " << kMaxFlightPlanBytes << " bytes.");
        // An oversized text has no code of its own and is reported as a parse error.
        return kStoreParseError;
    }
    TFlightPlanElements plan;
    zuz::fplparser::IFplParser* parser = parserFor(formatOfText(rawFpln) == 0 ? zuz::fplparser::kFormatArinc633
                                                                              : zuz::fplparser::kFormatIcao);
    if (parser == nullptr || parser->Parse(rawFpln, plan) >= 0) {
        ZUZ_LOG(zuz::LOG_INFO, kModule, "FplManager::ProcessFpln - parse error.");
        return kStoreParseError;
    }
    if (plan.waypoints.empty()) {
        ZUZ_LOG(zuz::LOG_INFO, kModule, "FplManager::ProcessFpln - no waypoints.");
        return kStoreNoWaypoints;
    }
    // Must precede the valid check, as the handler may change the flag. Plans without waypoints
    // have already returned, so the handler does not see them here either.
    HandleParsePostProcessingFunc(plan);
    if (!plan.valid) {
        ZUZ_LOG(zuz::LOG_INFO, kModule, "FplManager::ProcessFpln - invalid.");
        return kStoreInvalid;
    }
    if (mStorage != nullptr) {
        mStorage->setFlightPlan(planName, plan);
    }
    return kStoreStored;
}

zuz::com::UniqueFlight FplManager::getRequestedFlight() { return mRequestedFlight; }

// Type and timestamp change together under one lock, so a reader cannot get the type of one plan
// with the time of another.
void FplManager::setSourceInfo(const std::string& sourceType, const std::string& timestamp) {
    const std::lock_guard<std::mutex> lock(mSourceMutex);
    mSourceType = sourceType;
    mTimestamp = timestamp;
}

void FplManager::getSourceInfo(std::string& sourceType, std::string& timestamp) {
    const std::lock_guard<std::mutex> lock(mSourceMutex);
    sourceType = mSourceType;
    timestamp = mTimestamp;
}

void FplManager::setPostProcessingHandler(PostProcessingHandler handler) {
    // The exclusive lock waits for handlers that are running under the shared lock. A handler must
    // therefore not set or clear the handler itself, or it would wait for its own end.
    const std::unique_lock lock(mPostProcessingMutex);
    mPostProcessing = std::move(handler);
}

void FplManager::clearPostProcessingHandler() {
    // Once this returns, the old handler is no longer running and will not be called again, so its
    // owner may release what it captured.
    const std::unique_lock lock(mPostProcessingMutex);
    mPostProcessing = nullptr;
}

// Without a customization manager the feature counts as enabled.
bool FplManager::IsFplnEnabled() {
    if (mCustomizationManager == nullptr) {
        ZUZ_LOG(zuz::LOG_ERROR, kModule, "FplManager::IsFplnEnabled(), CustomizationManager is NULL.");
        return true;
    }
    return mCustomizationManager->QueryBool("flightplan.enabled");
}

void FplManager::HandleParsePostProcessingFunc(TFlightPlanElements& plan) {
    // Held during the whole call, which is what lets clearPostProcessingHandler wait for it.
    // Several threads may run the handler at the same time.
    const std::shared_lock lock(mPostProcessingMutex);
    if (!mPostProcessing) {
        return;
    }
    try {
        mPostProcessing(plan);
    } catch (...) {
        ZUZ_LOG(zuz::LOG_ERROR, kModule, "HandleParsePostProcessingFunc exception catch.");
    }
}

// The text only matters as empty or not: empty announces that there is no plan, with an empty
// value and -1 as time. Otherwise the key is built from the active plan in the storage, so the
// plan must be stored before this is called.
void FplManager::createFplnNotification(const std::string& text) {
    ZUZ_LOG(zuz::LOG_INFO, kModule, "FplManager::createFplnNotification");
    std::string key;
    if (!text.empty()) {
        zuz::com::UniqueFlight flight;
        getActiveUniqueFlight(flight);
        key = uniqueFlightKey(flight);
    }
    std::string sourceType;
    std::string timestamp;
    getSourceInfo(sourceType, timestamp);
    // For source type 1 the value is the flight key followed by _1.
    const std::string value = key.empty() ? key : key + "_" + sourceType;
    const zuz::com::AocEfbStateNotification notification("fplan", "", value,
                                                         key.empty() ? -1 : parseUtcDateTime(timestamp), -1);
    post("AircraftState", zuz::com::EncodeAocEfbStateNotification(notification));
}

std::string FplManager::uniqueFlightKey(const zuz::com::UniqueFlight& flight) {
    return flight.FlightID + "_" + flight.DepartureAirport + "_" + flight.DepartureDate + "_" + flight.DepartureTime;
}

// On false the caller's flight is left unchanged: there is no storage, or the active plan has no
// flight identifier.
bool FplManager::getActiveUniqueFlight(zuz::com::UniqueFlight& flight) {
    if (mStorage == nullptr) {
        return false;
    }
    const TFlightPlanElements plan = mStorage->getFlightPlan(mStorage->getActiveFlightPlanName());
    if (plan.flightIdentifier.empty()) {
        return false;
    }
    flight.FlightID = plan.flightIdentifier;
    flight.DepartureDate = dateOfDateTime(plan.outTime);
    flight.DepartureTime = timeOfDateTime(plan.outTime, false) + ":00";
    flight.DepartureAirport = plan.departureArrival.departureAirport.airportIcaoCode;
    return true;
}

// Failures are logged and not returned, so a plan that cannot be saved is still loaded. The source
// type is the one last given to setSourceInfo; the timestamp is the caller's, and the stored one
// is ignored.
void FplManager::saveLoadedFpln(const std::string& rawFpln, const std::string& timestamp) {
    if (!mPersistLastFlightPlan) {
        return;
    }
    const std::string folder = savedPlanFolder();
    std::string sourceType;
    std::string ignored;
    getSourceInfo(sourceType, ignored);
    const std::string content = zuz::com::EncodeRawFpln(rawFpln, sourceType, timestamp);
    // The bound is 6 * 4 MiB + 64 KiB = 25231360 bytes, the same one loadLastFpln reads with.
    if (content.size() > kMaxSavedFlightPlanBytes) {
        // Never write what the next start would refuse to read.
        ZUZ_LOG(zuz::LOG_ERROR, kModule, "FplManager::saveLoadedFpln: the flight plan is too large to be saved");
        return;
    }
    if (folder.empty()) {
        ZUZ_LOG(zuz::LOG_INFO, kModule, "FplManager::saveLoadedFpln: file not found");
        return;
    }
    // Written beside the target and renamed over it: a reader never sees half a plan, and a
    // link planted at the name is replaced, not followed.
    Zava::TempFile file(folder + kSavedPlanName);
    if (!file.isOpen()) {
        ZUZ_LOG(zuz::LOG_INFO, kModule, "FplManager::saveLoadedFpln: file not found");
        return;
    }
    ZUZ_LOG(zuz::LOG_INFO, kModule, "FplManager::saveLoadedFpln: saving fpln");
    // The commit is skipped if the write fails, so an incomplete text does not take the place of
    // the previous copy.
    if (!file.write(content.data(), content.size()) || !file.commit()) {
        ZUZ_LOG(zuz::LOG_ERROR, kModule, "FplManager::saveLoadedFpln: the saved flight plan could not be written");
    }
}

// Restores the plan of the last run. It returns without a trace while the customization is not
// initialized, so it can be called again later. A missing file is normal and only logged, whereas
// an unreadable or damaged one is also announced.
void FplManager::loadLastFpln() {
    if (!mPersistLastFlightPlan || mCustomizationManager == nullptr || !mCustomizationManager->IsInitialized()) {
        return;
    }
    // The restore may come late (the customization can be ready long after start): a plan in the
    // storage by then is newer than the saved one, from this run or from the controller's own restore.
    if (mStorage != nullptr && mStorage->hasFlightPlan(kPrimary)) {
        ZUZ_LOG(zuz::LOG_INFO, kModule,
                "FplManager::loadLastFpln: a flight plan is already active, the saved one is not loaded");
        return;
    }
    const std::string folder = savedPlanFolder();
    std::string content;
    // Without a private folder the file counts as missing, so the user gets no notice about it.
    const Zava::BoundedRead read = folder.empty() ? Zava::BoundedRead::Missing
                                                  : readPrivateFile(folder + kSavedPlanName, kMaxSavedFlightPlanBytes,
                                                                    content);
    if (read == Zava::BoundedRead::Missing) {
        ZUZ_LOG(zuz::LOG_INFO, kModule, "FplManager::loadLastFpln: saved file not found");
        return;
    }
    if (read != Zava::BoundedRead::Ok) {
        ZUZ_LOG(zuz::LOG_WARN, kModule,
                "FplManager::loadLastFpln: the saved flight plan is not loaded: "
                    << Zava::describeFailedRead(read, kMaxSavedFlightPlanBytes));
        savedPlanUnreadable();
        return;
    }
    ZUZ_LOG(zuz::LOG_INFO, kModule, "FplManager::loadLastFpln: loading fpln from file");
    zuz::com::JsonDocument document;
    if (!zuz::com::StringToJson(content, document) || !isSavedCopy(document)) {
        ZUZ_LOG(zuz::LOG_WARN, kModule, "FplManager::loadLastFpln: the saved flight plan is damaged, it is not loaded");
        savedPlanUnreadable();
        return;
    }
    std::string sourceType;
    std::string timestamp;
    const std::string raw = zuz::com::DecodeRawFpln(document, sourceType, timestamp);
    // Must come before processFpln, which saves the plan again with the source type found here.
    setSourceInfo(sourceType, timestamp);
    // Empty: the crew cleared the route, which leaves nothing to restore or to tell.
    if (!raw.empty()) {
        Announcement announced;
        // The decoded copy names no format, so it is worked out from the text again.
        processFpln(raw, formatOfText(raw), false, {}, announced);
        keepIfUnheard(announced);
    }
}

void FplManager::savedPlanUnreadable() {
    // With the feature off the user is not told about a plan that would not have been loaded
    // anyway.
    if (!IsFplnEnabled()) {
        return;
    }
    keepIfUnheard({kInvalidContent, post(kLoadedNotice, kInvalidContent)});
}

// Keeps only the latest outcome. One that was heard clears the text, so that
// takeUnheardRestoreOutcome does not tell it a second time.
void FplManager::keepIfUnheard(const Announcement& announced) {
    const std::lock_guard<std::mutex> lock(mRestoreMutex);
    mUnheardRestore = announced.heard ? std::string() : announced.content;
}

std::string FplManager::takeUnheardRestoreOutcome() {
    const std::lock_guard<std::mutex> lock(mRestoreMutex);
    // Read and emptied in one step under the lock, so each outcome is handed out once.
    return std::exchange(mUnheardRestore, std::string());
}

// Needs the notification manager and throws without it, before any listener or thread exists. The
// properties are optional; without them only the file notification is left out.
void FplManager::activate(const zuz::ServiceProperties* properties) {
    if (mNotificationManager == nullptr) {
        ZUZ_LOG(zuz::LOG_ERROR, kModule, "CFlightPlan::activate - mNotificationManager is Invalid.");
        throw std::runtime_error("CFlightPlan::activate - mNotificationManager is Invalid.");
    }
    // An id of 0 stands for not registered, so a second activation without a deactivation does not
    // register these two listeners twice.
    if (mConnectionListener == 0) {
        mConnectionListener = mNotificationManager->registerListener(
            "Connection", [this](const std::string&, const std::string& content) { connectionEvent(content); });
        mFailureListener = mNotificationManager->registerListener(
            "RequestFailed", [this](const std::string&, const std::string& content) { requestFailed(content); });
    }
    mExpiryWatch.start(&FplManager::watchExpiry, this);
    if (properties == nullptr) {
        return;
    }
    // The property holds the name of a notification whose content is a file path. If it is absent
    // or empty, no such listener is registered.
    mFsaNotification = zuz::getProperty<std::string>(*properties, "FSA_FLTPLAN", std::string());
    if (!mFsaNotification.empty()) {
        mFsaListener = mNotificationManager->registerListener(
            mFsaNotification, [this](const std::string&, const std::string& path) {
                std::string text;
                // Read with the same limit as in ProcessXml. An oversized file is announced, while
                // other read failures pass without a notice.
                if (const Zava::BoundedRead read = Zava::ReadRegularFile(path, kMaxFlightPlanBytes, text);
                    read == Zava::BoundedRead::TooLarge) {
                    refuseTooLarge(kLoadedNotice);
                } else if (read == Zava::BoundedRead::Ok) {
                    ProcessFpln(text, 0, false);
                }
            });
    }
}

// Property changes at run time are not taken up; FSA_FLTPLAN is read in activate only.
void FplManager::modified(const zuz::ServiceProperties*) {}

void FplManager::deactivate() {
    if (mNotificationManager != nullptr && mConnectionListener != 0) {
        mNotificationManager->unregister("Connection", mConnectionListener);
        mNotificationManager->unregister("RequestFailed", mFailureListener);
    }
    mConnectionListener = 0;
    mFailureListener = 0;
    // The thread is joined before mRequestMutex is taken: its expiry check needs that mutex, so
    // joining while holding it could wait forever.
    mExpiryWatch.requestStop();
    mExpiryWatch.join();
    const std::lock_guard<std::mutex> lock(mRequestMutex);
    mRequests.managerStops();
}

// One parser per type: a later one replaces the earlier. The map holds plain pointers that are not
// deleted here, so a parser must be unregistered before it is destroyed.
void FplManager::registerParser(zuz::fplparser::IFplParser* parser) {
    if (parser != nullptr) {
        mParsers[parser->GetType()] = parser;
    }
}

void FplManager::unregisterParser(zuz::fplparser::IFplParser* parser) {
    if (parser != nullptr) {
        mParsers.erase(parser->GetType());
    }
}

// Entry point for what the ground service sends. The message headers tell a list from a single
// plan and carry the issue time, which stays N/A when absent. A single plan must first get past
// answersRequest; a list carries its own plans and goes around the ledger.
void FplManager::ProcessFlightPlan(zuz::com::IEfbClient*, const zuz::com::Message& message) {
    ZUZ_LOG(zuz::LOG_INFO, kModule, "FplManager::ProcessFlightPlan, New flight plan received");
    std::string planType;
    std::string issueTime = "N/A";
    if (message.mMetaData) {
        const auto& headers = message.mMetaData->mHeaders;
        if (const auto found = headers.find("FlightPlanType"); found != headers.end()) planType = found->second;
        if (const auto found = headers.find("issueTime"); found != headers.end()) issueTime = found->second;
    }
    // Asked before the feature check, so a reply ends its request even when the plan is then not
    // loaded.
    if (planType != "list" && !answersRequest(message.mCorrelationId)) {
        return;
    }
    if (!IsFplnEnabled()) {
        ZUZ_LOG(zuz::LOG_INFO, kModule,
                "FplManager::ProcessFlightPlan(...), New flight plan received, but feature is disabled by the "
                "customization.");
        return;
    }
    const std::string payload = message.getPayloadText();
    // Set only after the reply is accepted, so a dropped one does not change the source shown for
    // the current plan.
    setSourceInfo("1", issueTime);
    if (planType == "list") {
        zuz::com::FlightPlanListReq list;
        zuz::com::DecodeFlightPlanListReq(payload, list);
        for (const zuz::com::FlightPlanListItem& item : list.items) {
            const zuz::com::UniqueFlight& flight = item.uniqueFlight;
            // An up-to-date item brings only a notice naming its flight. The others are processed
            // in list order, each as a received plan bound for the PRIMARY slot.
            if (item.upToDate) {
                post("FlightPlan up-to-date", flight.FlightID + "_" + flight.DepartureDate + "T" +
                                                  flight.DepartureTime + "Z_" + flight.DepartureAirport);
            } else {
                ProcessFpln(item.flightPlan, formatOfText(item.flightPlan), true);
            }
        }
        return;
    }
    // The format is detected after unwrapping, because base64 text inside a JSON reply would hide
    // the XML tag.
    const std::string raw = rawPlanOf(payload);
    ProcessFpln(raw, formatOfText(raw), true);
}

}  // namespace fpln
