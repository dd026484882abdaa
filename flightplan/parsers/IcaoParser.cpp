/*
 * Puts the parse engine behind one lock and turns its exceptions into the position results that
 * callers expect. Public parse calls take the lock and run the engine through guarded, which also
 * records the last error. ParseText and WriteText take no lock, so Parse and Write can call them
 * while holding it. The route description works the other way round: it holds no lock itself and
 * lets the parse calls it makes take it.
 */
#include "flightplan/parsers/IcaoParser.h"

#include "flightplan/parsers/IcaoRouteText.h"
#include "flightplan/records/TFlightPlanElements.h"
#include "framework/files/FileContents.h"
#include "framework/logger/Logger.h"

namespace zuz::fplparser {

namespace {

constexpr zuz::ModuleId kModule = zuz::moduleId("ICAO");

}  // namespace

void IcaoParser::setAiracDataManager(nav::IAiracDataManager* manager) {
    const std::lock_guard<std::mutex> lock(mMutex);
    // Kept here as well as in the engine, because describeRoute reads it without the lock; that is
    // why the member is atomic.
    mNavigation = manager;
    mInner.setNavigationData(manager);
}

void IcaoParser::clearAiracDataManager() {
    // Takes no lock of its own: the call below does, and the mutex is not recursive.
    setAiracDataManager(nullptr);
}

// Expects the lock to be held. A grammar failure returns its code and position. Any other
// exception, such as the engine's refusal of an overlong text, leaves the code at -1 and sets the
// position to 0, so only the position tells it from a success.
int IcaoParser::guarded(const char* operation, const std::function<void()>& step) {
    try {
        step();
        mLastErrorCode = -1;
        mLastErrorPosition = -1;
        return -1;
    } catch (const FullICAOFPLParser::ICAOFPLExc& e) {
        ZUZ_LOG(zuz::LOG_ERROR, kModule, "IcaoParser::" << operation << ": " << e.what());
        mLastErrorCode = e.code();
        mLastErrorPosition = static_cast<int>(e.position());
        return static_cast<int>(e.position());
    } catch (const std::exception& e) {
        ZUZ_LOG(zuz::LOG_ERROR, kModule, "IcaoParser::" << operation << ": " << e.what());
        mLastErrorCode = -1;
        mLastErrorPosition = 0;
        return 0;
    }
}

int IcaoParser::ParseICAOFlightPlanDepartureArpt(const std::string& text, TFlightPlanElements& record) {
    const std::lock_guard<std::mutex> lock(mMutex);
    return guarded("ParseICAOFlightPlanDepartureArpt", [&] { mInner.parseDeparture(text, record); });
}

int IcaoParser::ParseICAOFlightPlanRoute(const std::string& text, TFlightPlanElements& record) {
    const std::lock_guard<std::mutex> lock(mMutex);
    return guarded("ParseICAOFlightPlanRoute", [&] { mInner.parseRoute(text, record); });
}

int IcaoParser::ParseICAOFlightPlanDestinationArpt(const std::string& text, TFlightPlanElements& record) {
    const std::lock_guard<std::mutex> lock(mMutex);
    return guarded("ParseICAOFlightPlanDestinationArpt", [&] { mInner.parseDestination(text, record); });
}

int IcaoParser::ParseText(const std::string& text, TFlightPlanElements& record) {
    return guarded("ParseText", [&] { mInner.parseMessage(text, record); });
}

int IcaoParser::Parse(const std::string& text, TFlightPlanElements& record) {
    const std::lock_guard<std::mutex> lock(mMutex);
    record = TFlightPlanElements();
    const int result = ParseText(text, record);
    record.valid = result < 0;
    return result;
}

// The file is read before Parse takes the lock. An unreadable file returns 0 and changes neither
// the record nor the last error.
int IcaoParser::ParseFile(const std::string& path, TFlightPlanElements& record) {
    std::string text;
    if (!Zava::ReadFileToString(path, text)) {
        return 0;
    }
    return Parse(text, record);
}

bool IcaoParser::Write(const TFlightPlanElements& record, std::string& text) {
    const std::lock_guard<std::mutex> lock(mMutex);
    return WriteText(record, text);
}

// This format has no text output, so Write reports false and WriteFile stops before it creates a
// file.
bool IcaoParser::WriteText(const TFlightPlanElements& /*record*/, std::string& /*text*/) {
    return false;
}

bool IcaoParser::WriteFile(const TFlightPlanElements& record, const std::string& path) {
    std::string text;
    return Write(record, text) && Zava::WriteStringToFile(path, text);
}

// For trial parses whose failure is expected and has a fallback. The record may be partly filled
// after false, so callers pass a copy.
bool IcaoParser::parseMessageQuietly(const std::string& text, TFlightPlanElements& record) {
    const std::lock_guard<std::mutex> lock(mMutex);
    try {
        mInner.parseMessage(text, record);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void IcaoParser::CreateRouteDescription(TFlightPlanElements& record) {
    // Callers rely on this never failing; a navigation database that cannot answer leaves the
    // stored text as it is.
    try {
        describeRoute(record);
    } catch (const std::exception& e) {
        ZUZ_LOG(zuz::LOG_ERROR, kModule, "IcaoParser::CreateRouteDescription() " << e.what());
    }
}

// Tries the stored text first and builds a route from the waypoints only when that text is empty
// or cannot be parsed. A text without a dash is treated as a bare route item, one with a dash as a
// message or part of one. Must be called without the lock.
void IcaoParser::describeRoute(TFlightPlanElements& record) {
    routetext::inferAirways(record);
    const std::string stored = record.route.routeDescription;
    if (stored.empty()) {
        routetext::generateFromWaypoints(record, mNavigation);
        return;
    }
    if (stored.find('-') == std::string::npos) {
        const std::string cleaned = routetext::cleanStoredRoute(record, stored);
        // The parse is only a test, so its waypoints go into a throwaway record and the plan keeps
        // its own.
        TFlightPlanElements scratch;
        if (ParseICAOFlightPlanRoute(cleaned, scratch) < 0) {
            record.route.routeDescription = cleaned;
            return;
        }
        ZUZ_LOG(zuz::LOG_DEBG, kModule,
                "IcaoParser::CreateRouteDescription() Stored route description is not parsable -> generate from "
                "waypoints.");
        routetext::generateFromWaypoints(record, mNavigation);
        return;
    }
    const std::string message = stored.find("(FPL") == std::string::npos ? routetext::wrapAsMessage(stored) : stored;
    // The engine appends waypoints and overwrites times, so it works on a copy, and only the route
    // text is taken back.
    TFlightPlanElements copy = record;
    if (!message.empty() && parseMessageQuietly(message, copy)) {
        record.route.routeDescription = copy.route.routeDescription;
        return;
    }
    routetext::generateFromWaypoints(record, mNavigation);
}

}  // namespace zuz::fplparser
