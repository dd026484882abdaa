/*
 * Works out the 28-day cycle holding a day by counting from one fixed reference date, generates a
 * navigation database for that cycle and the next, and hands both to the responder as finished
 * replies. The replies are built once, when serveGeneratedCycles runs, so they don't move on as
 * the day changes. The client configuration built here sends its navigation-data requests to the
 * same key that airacRoutingKey yields.
 */
#include "tools/groundsim/lib/DemoAiracCycles.h"

#include "tools/groundsim/lib/AiracCycleResponder.h"
#include "tools/navdb/NavDbGenerator.h"

#include <cstdio>
#include <filesystem>

namespace groundsim {

namespace {

using std::chrono::days;
using std::chrono::sys_days;

constexpr int AIRAC_REQUEST = 11;
constexpr int CYCLE_DAYS = 28;
constexpr signed char NOTHING_NEW = 0;
constexpr signed char CURRENT_CYCLE = 2;
constexpr signed char NEXT_CYCLE = 3;

const sys_days REFERENCE_START = sys_days(std::chrono::year(2024) / 1 / 25);

std::string isoDate(sys_days day) {
    const std::chrono::year_month_day date(day);
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
    return text;
}

// The database exists on disk only between generation and reading: the payload must be complete
// before the file is removed. A failed removal is ignored, since the reply is already in memory.
std::vector<char> cycleReply(signed char code, const AiracCycleDates& cycle, const std::string& folder) {
    navdb::GeneratorOptions options;
    options.cycle = cycle.number;
    options.validFrom = cycle.validFrom;
    options.validTo = cycle.validTo;
    const std::filesystem::path path = std::filesystem::path(folder) / ("cycle" + std::to_string(cycle.number) + ".sqlite3");
    navdb::generateDatabase(path.string(), options);
    std::vector<char> payload = navdb::downloadReplyPayload(code, path.string(), navdb::PayloadFormat::Gzip);
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    return payload;
}

}  // namespace

// 24 January 2024 gives elapsed -1 and index -1, so the cycle starts on 28 December 2023; plain
// division would give 0 and a start after the day asked for.
AiracCycleDates airacCycleAt(sys_days day) {
    const auto elapsed = (day - REFERENCE_START).count();
    // Floor division, so that days before the reference fall into earlier cycles.
    const auto index = elapsed >= 0 ? elapsed / CYCLE_DAYS : -((-elapsed + CYCLE_DAYS - 1) / CYCLE_DAYS);
    const sys_days start = REFERENCE_START + days(index * CYCLE_DAYS);
    const std::chrono::year_month_day startDate(start);
    const sys_days newYear = sys_days(startDate.year() / 1 / 1);
    // Counts whole 28-day steps since 1 January: the start on 25 January 2024 is 24 days in,
    // giving 1 and number 2401; 28 December 2023 is 361 days in, giving 13 and 2313.
    const int ordinal = static_cast<int>((start - newYear).count()) / CYCLE_DAYS + 1;
    AiracCycleDates cycle;
    cycle.number = (static_cast<int>(startDate.year()) % 100) * 100 + ordinal;
    cycle.validFrom = isoDate(start);
    cycle.validTo = isoDate(start + days(CYCLE_DAYS - 1));
    return cycle;
}

std::string airacRoutingKey(const BrokerSettings& broker) {
    return broker.routingKey + ".airac";
}

zuz::ServiceProperties demoClientConfiguration(const BrokerSettings& broker) {
    zuz::ServiceProperties props = clientAdapterProperties(broker);
    props["connectOnActivate"] = true;
    props["eventType"] = std::string("Connection");
    props["exclusiveConsuming"] = 1;
    props["queueDurable"] = 0;
    props["queueAutoDelete"] = 1;
    props["BindingList"] = zuz::AnyList{};
    // The casts yield references, so the new key lands in props itself; rows of other types keep
    // theirs.
    for (zuz::Any& row : zuz::RefAnyCast<zuz::AnyList>(props["AmqpMessageTypes"])) {
        auto& type = zuz::RefAnyCast<zuz::ServiceProperties>(row);
        if (zuz::any_cast<int>(type["type"]) == AIRAC_REQUEST) {
            type["routingKey"] = airacRoutingKey(broker);
        }
    }
    return props;
}

void serveGeneratedCycles(AiracCycleResponder& responder, sys_days day, const std::string& folder) {
    const AiracCycleDates current = airacCycleAt(day);
    const AiracCycleDates next = airacCycleAt(day + days(CYCLE_DAYS));
    responder.setReply("check", {static_cast<char>(NOTHING_NEW)});
    responder.setReply("current", cycleReply(CURRENT_CYCLE, current, folder));
    responder.setReply("last_update", cycleReply(NEXT_CYCLE, next, folder));
}

}  // namespace groundsim
