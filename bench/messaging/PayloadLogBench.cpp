// The dispatcher's and the flight-plan manager's reply decoders: a real reply of 4 MB beside
// one of the same size whose every element lacks what the decoder tells about (beyond the
// bounds on a reply's lists, so refused), one whose root is no object, one whose root holds
// 4 MB of a member no decoder reads, and the costliest replies within the bounds: as many empty
// elements as each list may hold, and of flights that hold a member as its bytes pay for; beside
// the real flight list, a lean real one of as many flights as real bytes give. `log_lines` and
// `log_bytes` count what the read logs, as the program's writer would take it (it keeps little
// more than the last 2 MiB); the time to compare is the CPU time, as other programs share the
// machine; `peak_MiB` is the resident memory a read takes at its height, `kept_MiB` the heap its
// records hold after it.

#include "framework/logger/Logger.h"
#include "messaging/coding/Base64.h"
#include "messaging/payloads/DispatcherPayloads.h"
#include "messaging/payloads/FlightPayloads.h"
#include "messaging/payloads/PayloadBounds.h"
#include "tests/support/CapturingLogWriter.h"
#include "tests/support/HeapInUse.h"
#include "tests/support/ResidentPeak.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <functional>
#include <string>

namespace {

constexpr std::size_t kReplyBytes = 4 * 1024 * 1024;

/// `element(i)` joined by commas until the text reaches kReplyBytes, inside `before` and `after`.
std::string reply(const std::string& before, const std::function<std::string(std::size_t)>& element,
                  const std::string& after) {
    std::string text = before;
    for (std::size_t i = 0; text.size() < kReplyBytes; ++i) {
        if (i > 0) text += ',';
        text += element(i);
    }
    return text + after;
}

/// `count` empty objects joined by commas, inside `before` and `after`.
std::string emptyObjects(const std::string& before, std::size_t count, const std::string& after) {
    std::string text = before;
    text.reserve(before.size() + 3 * count + after.size());
    for (std::size_t i = 0; i < count; ++i) {
        text += i > 0 ? ",{}" : "{}";
    }
    return text + after;
}

std::string base64(const std::string& text) {
    std::vector<char> out;
    zuz::com::encodeBase64(std::vector<char>(text.begin(), text.end()), out);
    return std::string(out.begin(), out.end());
}

std::string uniqueFlight(std::size_t i) {
    return R"({"FlightID":"DLH)" + std::to_string(400 + i % 600) +
           R"(","DepartureDate":"20231114","DepartureTime":"2213","DepartureAirport":"EDDF"})";
}

/// Decodes a text into its records, which live until the next call.
using Decode = std::function<void(const std::string&)>;

/// The same heap for every row: glibc otherwise hands a large free block back to the system after one
/// read and faults it in again for the next, which alone made a read of 40 MiB of records cost ten
/// times its work, and more so after a row that left the heap otherwise.
void settleHeap() {
    constexpr int kKept = 1024 * 1024 * 1024;
    mallopt(M_TRIM_THRESHOLD, kKept);
    mallopt(M_MMAP_THRESHOLD, 64 * 1024 * 1024);
    malloc_trim(0);
}

void run(benchmark::State& state, const std::string& text, const Decode& decode) {
    settleHeap();
    const kivtest::CapturingLogWriter log(zuz::LOG_INFO);
    for (auto _ : state) {
        decode(text);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
    state.counters["log_lines"] = static_cast<double>(log.lines().size()) / static_cast<double>(state.iterations());
    state.counters["log_bytes"] = static_cast<double>(log.all().size()) / static_cast<double>(state.iterations());
    // One more read, for its memory alone: an empty text lets the last read's records go.
    decode(std::string());
    const kivtest::ResidentPeak peak;
    const double before = kivtest::heapInUse();
    decode(text);
    state.counters["kept_MiB"] = (kivtest::heapInUse() - before) / (1024.0 * 1024.0);
    state.counters["peak_MiB"] = peak.grownMiB();
    decode(std::string());
}

void decodeFlightList(const std::string& text) {
    static zuz::com::FlightList list;
    list = zuz::com::FlightList();
    benchmark::DoNotOptimize(zuz::com::DecodeFlightList(text, list));
}

void decodeFlightPlanListReq(const std::string& text) {
    static zuz::com::FlightPlanListReq reply;
    reply = zuz::com::FlightPlanListReq();
    benchmark::DoNotOptimize(zuz::com::DecodeFlightPlanListReq(text, reply));
}

// A dispatcher's flight list of real flights, each with its plan, position and EFB state.
void BM_PayloadFlightListReal(benchmark::State& state) {
    const std::string plan = base64("(FPL-DLH400-IS -A320/M-SDE2E3FGIJ1RWY/LB1 -EDDF2213 -N0450F350 " +
                                    std::string(300, 'X') + " -LEMD0215 -PBN/A1B1)");
    const std::string text = reply(
        R"({"RangeInfo":{"From":"20231114T000000","To":"20231115T000000"},"LastUpdate":"20231114T221320","Flights":[)",
        [&plan](std::size_t i) {
            return R"({"tailnumber":"DAI)" + std::to_string(i % 1000) + R"(","UniqueFlight":)" + uniqueFlight(i) +
                   R"(,"flightId":"F)" + std::to_string(i) + R"(","timestamp":"20231114T221320","raw":")" + plan +
                   R"(","position":{"longitude":"8.5","latitude":"50.0","altitude":"35000","heading":"90",)"
                   R"("issued_at":"20231114T221320"},"EfbStates":[{"lastupdate":"20231114T221320","username":"crew",)"
                   R"("activeFlight":"DLH400","flightplanSource":"1","profile":"p","profileStatus":"1"}]})";
        },
        "]}");
    run(state, text, decodeFlightList);
}

// A flight list of lean real flights, as the ground simulator writes them: each names its aircraft
// and its flight, without plan, position or states, so the most records real bytes give.
void BM_PayloadFlightListRealLean(benchmark::State& state) {
    const std::string text = reply(
        R"({"RangeInfo":{"From":"20231114T000000","To":"20231115T000000"},"LastUpdate":"20231114T221320","Flights":[)",
        [](std::size_t i) {
            return R"({"tailnumber":"OH-SM)" + std::to_string(i % 1000) + R"(","UniqueFlight":)" + uniqueFlight(i) +
                   R"(,"flightId":"F)" + std::to_string(i) + R"(","timestamp":"20231114T221320"})";
        },
        "]}");
    run(state, text, decodeFlightList);
}

// The smallest flights that still hold a member, as many as the bound on flights alone would let
// pass: their bytes do not pay for them, so the reply is refused.
void BM_PayloadFlightListMostTinyFlights(benchmark::State& state) {
    std::string text = R"({"Flights":[)";
    for (std::size_t i = 0; i < 100000; ++i) {
        text += i > 0 ? R"(,{"tailnumber":""})" : R"({"tailnumber":""})";
    }
    run(state, text + "]}", decodeFlightList);
}

// As many flights as 4 MB pays for, each holding a member and otherwise only what no decoder reads:
// the most records a reply of this size can still give.
void BM_PayloadFlightListMostPaidFlights(benchmark::State& state) {
    const std::size_t each = zuz::com::PayloadBounds::bytesPerEntry;
    const std::string flight = R"({"tailnumber":"","p":")" + std::string(each - 25, 'x') + R"("})";
    std::string text = R"({"Flights":[)";
    for (std::size_t i = 0; i < kReplyBytes / each; ++i) {
        if (i > 0) text += ',';
        text += flight;
    }
    run(state, text + "]}", decodeFlightList);
}

// The same size of flights that hold nothing: each lacks its unique flight.
void BM_PayloadFlightListEmptyFlights(benchmark::State& state) {
    run(state, reply(R"({"RangeInfo":{},"Flights":[)", [](std::size_t) { return "{}"; }, "]}"), decodeFlightList);
}

// A flight-plan list of real items, each with its plan.
void BM_PayloadFlightPlanListReal(benchmark::State& state) {
    const std::string plan = base64("(FPL-DLH400-IS -A320/M-SDE2E3FGIJ1RWY/LB1 -EDDF2213 -N0450F350 " +
                                    std::string(300, 'X') + " -LEMD0215 -PBN/A1B1)");
    const std::string text = reply(
        R"({"FlightListInfo":{"Icao":"DLH","Tails":"DAIPA"},"RangeUpdateInfo":{"ReqRange":{},"LastRange":{}},)"
        R"("FlightList":[)",
        [&plan](std::size_t i) {
            return R"({"UniqueFlight":)" + uniqueFlight(i) + R"(,"Up2Date":true,"FlightPlan":")" + plan + R"("})";
        },
        "]}");
    run(state, text, decodeFlightPlanListReq);
}

// The same size of items that lack everything: two lines each before.
void BM_PayloadFlightPlanListEmptyItems(benchmark::State& state) {
    run(state,
        reply(R"({"FlightListInfo":{"Icao":"DLH","Tails":"DAIPA"},"RangeUpdateInfo":{"ReqRange":{},"LastRange":{}},)"
              R"("FlightList":[)",
              [](std::size_t) { return "{}"; }, "]}"),
        decodeFlightPlanListReq);
}

// As many empty elements as the bound on each list's count alone lets pass: their bytes pay for
// few of them, so these are refused; the same within what their bytes pay for gives no record.
void BM_PayloadFlightListMostFlights(benchmark::State& state) {
    run(state, emptyObjects(R"({"Flights":[)", 100000, "]}"), decodeFlightList);
}

void BM_PayloadFlightListMostPositions(benchmark::State& state) {
    run(state, emptyObjects(R"({"Flights":[{"position":[)", 1000000, "]}]}"), decodeFlightList);
}

void BM_PayloadFlightListMostNotifications(benchmark::State& state) {
    run(state, emptyObjects(R"({"Flights":[{"ListOfStatusNotifications":[{"List":[)", 249999, "]}]}]}"),
        decodeFlightList);
}

void BM_PayloadFlightPlanListMostItems(benchmark::State& state) {
    run(state, emptyObjects(R"({"FlightList":[)", 100000, "]}"), decodeFlightPlanListReq);
}

void BM_PayloadAocProfilesMost(benchmark::State& state) {
    run(state, emptyObjects(R"({"AocProfiles":{"List":[)", 100000, "]}}"), [](const std::string& text) {
        static zuz::com::AocFlightProfiles profiles;
        profiles = zuz::com::AocFlightProfiles();
        benchmark::DoNotOptimize(zuz::com::DecodeAocProfileList(text, profiles));
    });
}

// A reply whose root is an array: told in one line.
void BM_PayloadRootNoObject(benchmark::State& state) {
    run(state, reply("[", [](std::size_t) { return "0"; }, "]"), decodeFlightList);
}

// A flight list whose root holds, beside its one flight, 4 MB of a member no decoder reads.
void BM_PayloadFlightListUnreadMember(benchmark::State& state) {
    run(state, reply(R"({"Flights":[{"tailnumber":"DAIPA"}],"Pad":[)", [](std::size_t) { return "0"; }, "]}"),
        decodeFlightList);
}

// The same beside the items of a flight-plan list.
void BM_PayloadFlightPlanListUnreadMember(benchmark::State& state) {
    run(state, reply(R"({"FlightList":[{"Up2Date":true}],"Pad":[)", [](std::size_t) { return "0"; }, "]}"),
        decodeFlightPlanListReq);
}

}  // namespace

BENCHMARK(BM_PayloadFlightListReal)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PayloadFlightListRealLean)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PayloadFlightListEmptyFlights)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PayloadFlightPlanListReal)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PayloadFlightPlanListEmptyItems)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PayloadRootNoObject)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PayloadFlightListUnreadMember)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PayloadFlightPlanListUnreadMember)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PayloadFlightListMostFlights)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PayloadFlightListMostTinyFlights)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PayloadFlightListMostPaidFlights)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PayloadFlightListMostPositions)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PayloadFlightListMostNotifications)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PayloadFlightPlanListMostItems)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PayloadAocProfilesMost)->Unit(benchmark::kMillisecond);
