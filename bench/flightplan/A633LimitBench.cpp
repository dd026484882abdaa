// How long the ARINC 633 reader holds its caller, and how much memory it takes, at the plan
// size limit. Documents that once held it for minutes or took gigabytes are refused by the look
// at their markup or by the reader, before the work: far too many attributes on one element,
// an encoding no plan is written in, an unended document type, more waypoints or more nodes
// than any plan holds, a plan id longer than any plan's, more xml:id than a few, a reference to
// an entity of no plan's, characters XML does not allow. The rows `BM_A633AgainstARealRoute`
// set each against real-style routes of the same size, as a ratio of CPU time and of peak
// memory: the real plans the reader must read, the documents refused, and the worst that are
// still read.

#include "flightplan/manager/FlightPlanLimit.h"
#include "flightplan/parsers/a633/A633Parser.h"
#include "flightplan/parsers/a633/KeptText.h"
#include "flightplan/parsers/a633/XmlMarkupLimit.h"
#include "flightplan/records/TFlightPlanElements.h"

#include "tests/flightplan/parsers/A633RealRoutes.h"
#include "tests/support/BenchRunOnce.h"
#include "tests/support/ResidentPeak.h"

#include <benchmark/benchmark.h>

#include <iconv.h>
#include <time.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using zuz::fplparser::a633::KeptText;
using zuz::fplparser::a633::XmlMarkupLimit;

std::string attributes(std::size_t count, const std::string& name, const std::string& value = "") {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        text += " " + name + std::to_string(i) + "=\"" + value + "\"";
    }
    return text;
}

std::string repeatedText(const std::string& part, std::size_t times) {
    std::string text;
    text.reserve(part.size() * times);
    for (std::size_t i = 0; i < times; ++i) {
        text += part;
    }
    return text;
}

/// The header, then `element` repeated up to the plan size limit, or `most` times.
std::string filledPlan(const std::string& root, const std::string& element,
                       std::size_t most = static_cast<std::size_t>(-1)) {
    std::string text = root + "<M633SupplementaryHeader/><Waypoints>";
    const std::string end = "</Waypoints></FlightPlan>";
    for (std::size_t i = 0; i < most && text.size() + element.size() + end.size() <= fpln::kMaxFlightPlanBytes; ++i) {
        text += element;
    }
    return text + end;
}

void parse(benchmark::State& state, const std::string& text, int expected) {
    zuz::fplparser::A633Parser parser;
    for (auto _ : state) {
        TFlightPlanElements plan;
        if (parser.Parse(text, plan) != expected) {
            state.SkipWithError("unexpected parse result");
            return;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

// ---- What a document costs next to a real route of the same size --------------------------
//
// Each row reads a document and a real-style route of the same size, one after the other, and
// reports the document's CPU time and peak memory as a share of the route's (`time_ratio`,
// `memory_ratio`). Peak memory is this process's resident peak during the one parse above what
// it held before (glibc's free memory given back first), so that it holds libxml2's tree, the
// reader's records and the decoded text, as a process reading one plan would.

using kivtest::a633::Layout;
using kivtest::a633::route;

/// A plan as planning systems write it, with `flightPlanId`, its route filled with waypoints of
/// all their planned values (about 1,400 bytes each) up to the plan size limit.
std::string realRoute(const std::string& flightPlanId = "LH400-EDDF-KJFK-20260305") {
    return route(kivtest::a633::kFullWaypoint, 0, Layout(), flightPlanId);
}

/// The route of more waypoints, elements and texts to a byte than any other real one: some
/// 1,000 bytes a waypoint, indented by one space.
std::string denseRoute() {
    Layout compact;
    compact.indent = " ";
    return route(kivtest::a633::kDenseWaypoint, 0, compact);
}

/// The costliest real plan within the size limit: as many lean waypoints (identifier, name,
/// country and position) as fit, about 23,500 of 178 bytes.
std::string leanRoute() {
    return route(kivtest::a633::kLeanWaypoint, 0);
}

/// The real route under the most namespaces an element may have around it, all declared at its root.
std::string routeWithNamespaces() {
    std::string route = realRoute();
    // With its default namespace and its id, the plan's root then holds the most of both.
    route.replace(route.find("<FlightPlan") + 11, 0,
                  attributes(XmlMarkupLimit::kMaxNamespacesInScope - 2, "xmlns:p", "urn:x"));
    route.resize(route.rfind("<Waypoint ", fpln::kMaxFlightPlanBytes - 100));
    return route + "</Waypoints></FlightPlan>";
}

struct Cost {
    double cpuMs = 0.0;
    double peakMb = 0.0;
};

double threadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

/// One parse of the text: CPU time and the peak resident memory it added; the result in `result`.
Cost costOf(const std::string& text, int& result) {
    const kivtest::ResidentPeak peak;
    const double start = threadCpuMs();
    {
        zuz::fplparser::A633Parser parser;
        TFlightPlanElements plan;
        result = parser.Parse(text, plan);
    }
    Cost cost;
    cost.cpuMs = threadCpuMs() - start;
    cost.peakMb = peak.grownMiB();
    return cost;
}

/// A real-style route the rows set each document against, read beside each reading of the
/// document; run once, only once for all rows (`best`).
struct Reference {
    const char* prefix;
    std::string text;
    Cost best{1e300, 1e300};
};

/// The routes the documents are set against: the real-style route of planned values (its ratios
/// unprefixed, as the rows have always had them), the dense one, and a lean one, about the
/// costliest real plan of the size.
std::vector<Reference>& references() {
    static std::vector<Reference> routes{{"", realRoute()}, {"dense_", denseRoute()}, {"lean_", leanRoute()}};
    return routes;
}

/// The document's cost as a share of each real route's, each the least of a few readings taken
/// in turn, so that a pause of the machine does not count for either.
void compareWithARealRoute(benchmark::State& state, const std::string& text, int expected) {
    if (text.size() > fpln::kMaxFlightPlanBytes) {
        state.SkipWithError("the document is over the plan size limit");
        return;
    }
    // Run once among the tests, each route is read once for all rows.
    const bool once = kivbench::runOnce();
    const int rounds = once ? 1 : 3;
    Cost best{1e300, 1e300};
    std::vector<Cost> routeBest(references().size(), Cost{1e300, 1e300});
    for (auto _ : state) {
        for (int round = 0; round < rounds; ++round) {
            for (std::size_t i = 0; i < references().size(); ++i) {
                Reference& reference = references()[i];
                Cost cost = reference.best;
                if (!once || cost.cpuMs >= 1e300) {
                    int result = 0;
                    cost = costOf(reference.text, result);
                    if (result != -1) {
                        state.SkipWithError("a real route was not read");
                        return;
                    }
                    reference.best = cost;
                }
                routeBest[i] =
                    Cost{std::min(routeBest[i].cpuMs, cost.cpuMs), std::min(routeBest[i].peakMb, cost.peakMb)};
            }
            int result = 0;
            const Cost cost = costOf(text, result);
            if (result != expected) {
                const std::string why = expected < 0 ? "the document was not read: " + XmlMarkupLimit::refusal(text)
                                                     : std::string("the document was read");
                state.SkipWithError(why.c_str());
                return;
            }
            best = Cost{std::min(best.cpuMs, cost.cpuMs), std::min(best.peakMb, cost.peakMb)};
        }
    }
    state.counters["bytes"] = static_cast<double>(text.size());
    state.counters["nodes"] = static_cast<double>(XmlMarkupLimit::nodes(text));
    state.counters["cpu_ms"] = best.cpuMs;
    state.counters["peak_MB"] = best.peakMb;
    for (std::size_t i = 0; i < references().size(); ++i) {
        const std::string prefix = references()[i].prefix;
        state.counters[prefix + "route_cpu_ms"] = routeBest[i].cpuMs;
        state.counters[prefix + "route_peak_MB"] = routeBest[i].peakMb;
        state.counters[prefix + "time_ratio"] = best.cpuMs / routeBest[i].cpuMs;
        state.counters[prefix + "memory_ratio"] = best.peakMb / routeBest[i].peakMb;
    }
}

void BM_A633RefusesOneElementWithHundredThousandAttributes(benchmark::State& state) {
    parse(state, "<FlightPlan><M633SupplementaryHeader" + attributes(100000, "a") + "/></FlightPlan>", 0);
}
BENCHMARK(BM_A633RefusesOneElementWithHundredThousandAttributes)->Unit(benchmark::kMillisecond);

const std::string kWaypoint =
    R"(<Waypoint waypointId="WPT" waypointName="WPT" countryICAOCode="ED" waypointLongName="WAYPOINT">)"
    R"(<Coordinates latitude="180000" longitude="-36000"/><Airway type="Airway">UL9</Airway></Waypoint>)";

void BM_A633ReadsALongRoute(benchmark::State& state) {
    parse(state, realRoute(), -1);
}
BENCHMARK(BM_A633ReadsALongRoute)->Unit(benchmark::kMillisecond);

/// About 22,000 lean waypoints without whitespace, of an identifier, names, a position and an
/// airway: as many nodes to a byte as a real route holds.
void BM_A633ReadsARouteOfLeanWaypoints(benchmark::State& state) {
    parse(state, filledPlan(R"(<FlightPlan xmlns="http://aeec.aviation-ia.net/633">)", kWaypoint), -1);
}
BENCHMARK(BM_A633ReadsARouteOfLeanWaypoints)->Unit(benchmark::kMillisecond);

void BM_A633ReadsElementsWithTheMostAttributes(benchmark::State& state) {
    const std::size_t nodes = 1 + 2 * XmlMarkupLimit::kMaxAttributesPerElement + XmlMarkupLimit::kNodesPerWaypoint;
    const std::string element = "<Waypoint" + attributes(XmlMarkupLimit::kMaxAttributesPerElement, "a") + "/>";
    parse(state, filledPlan("<FlightPlan>", element, (XmlMarkupLimit::kMaxNodes - 16) / nodes), -1);
}
BENCHMARK(BM_A633ReadsElementsWithTheMostAttributes)->Unit(benchmark::kMillisecond);

void BM_A633ReadsUnderTheMostNamespaces(benchmark::State& state) {
    parse(state, routeWithNamespaces(), -1);
}
BENCHMARK(BM_A633ReadsUnderTheMostNamespaces)->Unit(benchmark::kMillisecond);

void BM_A633ReadsTheMostWaypointsAPlanMayHold(benchmark::State& state) {
    std::string waypoints;
    for (std::size_t i = 0; i < XmlMarkupLimit::kMaxWaypoints; ++i) {
        waypoints += "<Waypoint/>";
    }
    parse(state, "<FlightPlan><M633SupplementaryHeader/><Waypoints>" + waypoints + "</Waypoints></FlightPlan>", -1);
}
BENCHMARK(BM_A633ReadsTheMostWaypointsAPlanMayHold)->Unit(benchmark::kMillisecond);

void BM_A633RefusesAPlanOfEmptyWaypoints(benchmark::State& state) {
    parse(state, filledPlan("<FlightPlan>", "<Waypoint/>"), 0);
}
BENCHMARK(BM_A633RefusesAPlanOfEmptyWaypoints)->Unit(benchmark::kMillisecond);

void BM_A633RefusesEmptyWaypointsBetweenComments(benchmark::State& state) {
    parse(state, filledPlan("<FlightPlan>", "<Waypoint/><!---->"), 0);
}
BENCHMARK(BM_A633RefusesEmptyWaypointsBetweenComments)->Unit(benchmark::kMillisecond);

void BM_A633RefusesUnendedDocumentTypes(benchmark::State& state) {
    std::string text;
    while (text.size() + 9 <= fpln::kMaxFlightPlanBytes) {
        text += "<!DOCTYPE";
    }
    parse(state, text, 0);
}
BENCHMARK(BM_A633RefusesUnendedDocumentTypes)->Unit(benchmark::kMillisecond);

void BM_A633RefusesUtf16(benchmark::State& state) {
    const std::string utf8 = filledPlan("<FlightPlan>", "<Waypoint" + attributes(250, "a") + "/>");
    std::string text(utf8.size() * 2 + 2, '\0');
    iconv_t converter = iconv_open("UTF-16", "UTF-8");
    char* in = const_cast<char*>(utf8.data());
    std::size_t inLeft = utf8.size();
    char* out = text.data();
    std::size_t outLeft = text.size();
    iconv(converter, &in, &inLeft, &out, &outLeft);
    iconv_close(converter);
    text.resize(text.size() - outLeft);
    parse(state, text, 0);
}
BENCHMARK(BM_A633RefusesUtf16)->Unit(benchmark::kMillisecond);

/// `part` as many times as fit between `head` and `tail` within the plan size limit.
std::string filled(const std::string& head, const std::string& part, const std::string& tail) {
    std::string text = head;
    while (text.size() + part.size() + tail.size() <= fpln::kMaxFlightPlanBytes) {
        text += part;
    }
    return text + tail;
}

// The issue's documents, each within the limits the reader had before its nodes were counted.

const std::string kHeaderStart =
    R"(<?xml version="1.0"?><FlightPlan flightPlanId="B"><M633SupplementaryHeader><Aircraft aircraftRegistration="D"/>)";
const std::string kHeaderEnd = "</M633SupplementaryHeader><Waypoints><Waypoint/></Waypoints></FlightPlan>";

/// `depth` nested elements, each with `count` attributes in the `namespaces` declared at the root.
std::string prefixedNest(std::size_t depth, std::size_t namespaces, std::size_t count, std::string& root) {
    root = "<FlightPlan";
    for (std::size_t i = 0; i < namespaces; ++i) {
        root += " xmlns:p" + std::to_string(i) + "=\"urn:" + std::to_string(i) + "\"";
    }
    root += ">";
    std::string onEach;
    for (std::size_t i = 0; i < count; ++i) {
        onEach += " p" + std::to_string(i % namespaces) + ":a" + std::to_string(i) + "=\"\"";
    }
    return repeatedText("<e" + onEach + ">", depth) + repeatedText("</e>", depth);
}

std::string waypointOfChildren(std::size_t children) {
    return "<Waypoint>" + repeatedText("<a/>", children) + "</Waypoint>";
}

const std::string kPlanStart = "<FlightPlan><M633SupplementaryHeader/><Waypoints>";
const std::string kPlanEnd = "</Waypoints></FlightPlan>";

/// A plan id of `idBytes` over `waypoints` empty waypoints: the reader gives every waypoint and
/// airport the plan's id.
std::string longIdOverWaypoints(std::size_t idBytes, std::size_t waypoints) {
    return R"(<?xml version="1.0"?><FlightPlan flightPlanId=")" + std::string(idBytes, 'F') +
           R"("><M633SupplementaryHeader><Aircraft aircraftRegistration="D"/></M633SupplementaryHeader><Waypoints>)" +
           repeatedText("<Waypoint/>", waypoints) + "</Waypoints></FlightPlan>";
}

// The worst still read: as much of each as the node count lets through, then a comment up to
// the plan size limit, and one empty element of every name the reader looks for, so that no
// look-up ends at once because the document lacks its name.

const std::string kEveryName = [] {
    std::string names = "<Names>";
    for (const char* name : zuz::fplparser::A633Parser::kNamesLookedFor) {
        names += "<" + std::string(name) + "/>";
    }
    return names + "</Names>";
}();

/// `part` (of `partNodes` nodes) as many times as the node count leaves beside `usedNodes`, at
/// most `most` times and within the plan size limit, with room for the rest, then a comment up
/// to the plan size limit.
std::string atTheBound(const std::string& head, const std::string& part, std::size_t partNodes, const std::string& tail,
                       std::size_t usedNodes = 0, std::size_t most = static_cast<std::size_t>(-1)) {
    const std::string end = kEveryName + tail;
    const std::size_t fit = (fpln::kMaxFlightPlanBytes - head.size() - end.size()) / part.size();
    const std::size_t times = std::min({most, fit, (XmlMarkupLimit::kMaxNodes - usedNodes - 256) / partNodes});
    std::string text = head + repeatedText(part, times);
    const std::size_t room = fpln::kMaxFlightPlanBytes - std::min(fpln::kMaxFlightPlanBytes, text.size() + end.size());
    if (room >= 7) {
        text += "<!--" + std::string(room - 7, 'c') + "-->";
    }
    return text + end;
}

const char* const kWaypointLookUps[] = {"Altitude",
                                        "RemainingGroundDistance",
                                        "EstimatedAltitude",
                                        "MinimumSafeAltitude",
                                        "EstimatedMachNumber",
                                        "TrueAirSpeed",
                                        "FuelOnBoard",
                                        "RemainingFlightTime",
                                        "OutboundTrack",
                                        "CumulatedFlightTime",
                                        "TimeOverWaypoint",
                                        "COORD"};

/// Every element the reader looks for in a waypoint, one inside the other, around `children`
/// empty elements: each look-up of a `Value` in one of them goes through all inside it.
std::string nestedWaypoint(std::size_t children) {
    std::string open;
    std::string close;
    for (const char* name : kWaypointLookUps) {
        open += "<" + std::string(name) + ">";
        close = "</" + std::string(name) + ">" + close;
    }
    return "<Waypoint>" + open + repeatedText("<a/>", children) + close + "</Waypoint>";
}

/// Every airport the reader reads, one inside the other, around empty elements: each look-up of
/// an airport's codes goes through all of them.
std::string nestedAirports() {
    const std::string open =
        "<ContingencyPolicy><EnrouteAlternateAirport><ContingencySavingHeader><SuitableAirport>"
        "<AdequateAirport><DepartureAirport><ArrivalAirport>";
    const std::string close =
        "</ArrivalAirport></DepartureAirport></AdequateAirport></SuitableAirport>"
        "</ContingencySavingHeader></EnrouteAlternateAirport></ContingencyPolicy>";
    return atTheBound("<FlightPlan><M633SupplementaryHeader/>" + open, "<a/>", 1, close + "</FlightPlan>");
}

/// The longest id a plan may have, which the reader copies into every waypoint, over the most
/// waypoints a plan may hold.
std::string longestIdOverTheMostWaypoints() {
    const std::string id(KeptText::kMaxBytes, 'F');
    return "<FlightPlan flightPlanId=\"" + id + "\"><M633SupplementaryHeader/><Waypoints>" +
           repeatedText("<Waypoint/>", XmlMarkupLimit::kMaxWaypoints) + "</Waypoints>" + kEveryName + "</FlightPlan>";
}

/// `count` empty elements in the supplementary header, each with an `xml:id` of its own.
std::string xmlIdOnEveryElement(std::size_t count) {
    std::string elements;
    elements.reserve(count * 24);
    for (std::size_t i = 0; i < count; ++i) {
        elements += "<a xml:id=\"i" + std::to_string(i) + "\"/>";
    }
    return kHeaderStart + elements + kHeaderEnd;
}

/// As many `xml:id` as a document may hold, then empty elements with another attribute up to the
/// node bound.
std::string mostXmlIdsAtTheBound() {
    std::string ids;
    for (std::size_t i = 0; i < XmlMarkupLimit::kMaxXmlIds; ++i) {
        ids += "<a xml:id=\"i" + std::to_string(i) + "\"/>";
    }
    return atTheBound(kHeaderStart + ids, "<a xid=\"i\"/>", 3, kHeaderEnd, 3 * XmlMarkupLimit::kMaxXmlIds);
}

/// A plan whose route description is `count` references to `reference`, after `doctype`.
std::string referencesInTheRouteDescription(const std::string& doctype, const std::string& reference,
                                            std::size_t count) {
    const std::size_t declarationEnd = kHeaderStart.find("?>") + 2;
    return kHeaderStart.substr(0, declarationEnd) + doctype + kHeaderStart.substr(declarationEnd) +
           "</M633SupplementaryHeader><FlightPlanHeader><RouteDescription>" + repeatedText(reference, count) +
           "</RouteDescription></FlightPlanHeader><Waypoints><Waypoint/></Waypoints></FlightPlan>";
}

const std::string kExternalDtd = R"(<!DOCTYPE FlightPlan SYSTEM "x.dtd">)";

/// A plan whose route description is `part` as many times as fit within the plan size limit.
std::string routeDescriptionFilledWith(const std::string& part) {
    const std::size_t around = referencesInTheRouteDescription("", part, 0).size();
    return referencesInTheRouteDescription("", part, (fpln::kMaxFlightPlanBytes - around) / part.size());
}

struct Form {
    const char* name;
    std::string (*make)();
    int expected;
};

Layout laidOut(const char* newline, const char* indent, const char* prefix) {
    Layout layout;
    layout.newline = newline;
    layout.indent = indent;
    layout.prefix = prefix;
    return layout;
}

const Form kForms[] = {
    // Real plans, each read whole.
    {"RealRouteItself", [] { return realRoute(); }, -1},
    {"DenseRoute", &denseRoute, -1},
    {"Route2000", [] { return route(kivtest::a633::kFullWaypoint, 2000); }, -1},
    {"Route2000CrlfPrefixed", [] { return route(kivtest::a633::kFullWaypoint, 2000, laidOut("\r\n", "  ", "a633")); },
     -1},
    {"LeanRoute20000", [] { return route(kivtest::a633::kLeanWaypoint, 20000); }, -1},
    {"LeanRoute20000Crlf", [] { return route(kivtest::a633::kLeanWaypoint, 20000, laidOut("\r\n", "  ", "")); }, -1},
    {"LeanRoute20000Prefixed", [] { return route(kivtest::a633::kLeanWaypoint, 20000, laidOut("\n", "  ", "a633")); },
     -1},
    {"LeanRouteAtTheSizeLimit", &leanRoute, -1},
    {"LeanRouteAtTheWaypointLimit",
     [] { return route(kivtest::a633::kLeanWaypoint, XmlMarkupLimit::kMaxWaypoints, laidOut("", "", "")); }, -1},
    {"LeanRouteWithAirwaysAtTheSizeLimit",
     [] { return filledPlan(R"(<FlightPlan xmlns="http://aeec.aviation-ia.net/633">)", kWaypoint); }, -1},
    // Refused.
    {"EmptyElementsInTheHeader", [] { return filled(kHeaderStart, "<a/>", kHeaderEnd); }, 0},
    {"SpacedEmptyElementsInTheHeader", [] { return filled(kHeaderStart, "<a/> ", kHeaderEnd); }, 0},
    {"Depth250With256PrefixedAttributes",
     [] {
         std::string root;
         const std::string nest = prefixedNest(250, 256, 256, root);
         return filled(root + "<M633SupplementaryHeader/>", nest, "</FlightPlan>");
     },
     0},
    {"Waypoints23000With40Children", [] { return kPlanStart + repeatedText(waypointOfChildren(40), 23000) + kPlanEnd; },
     0},
    {"MostAttributesOnEveryElement", [] { return filled(kPlanStart, "<a" + attributes(256, "a") + "/>", kPlanEnd); },
     0},
    {"LongIdOverThousandWaypoints", [] { return longIdOverWaypoints(3500000, 1000); }, 0},
    {"RealRouteWithA100KbId", [] { return realRoute(std::string(100000, 'F')); }, 0},
    {"UnendedDocumentTypes", [] { return filled("", "<!DOCTYPE", ""); }, 0},
    // libxml2 enters every xml:id in a table of IDs, at a cost that grows faster than their count.
    {"XmlIdOnEveryElement", [] { return xmlIdOnEveryElement(199000); }, 0},
    // Under a named DTD it never loads, libxml2 builds a node of each undeclared reference.
    {"EntityReferencesUnderAnExternalDtd",
     [] { return referencesInTheRouteDescription(kExternalDtd, "&e;", 1300000); }, 0},
    {"EntityReferencesWithoutADoctype", [] { return referencesInTheRouteDescription("", "&e;", 1300000); }, 0},
    // Characters XML does not allow: libxml2 raises an error at each and reads on.
    {"ControlCharactersInTheRouteDescription", [] { return routeDescriptionFilledWith("\x01"); }, 0},
    {"ControlCharactersInAnAttribute", [] { return filled(kHeaderStart + "<a b=\"", "\x01", "\"/>" + kHeaderEnd); }, 0},
    {"NonCharactersInTheRouteDescription", [] { return routeDescriptionFilledWith("\xEF\xBF\xBE"); }, 0},
    {"ReferencesToAControlCharacter", [] { return routeDescriptionFilledWith("&#1;"); }, 0},
    {"ReferenceStartsWithoutAReference", [] { return routeDescriptionFilledWith("&#"); }, 0},
    // Read, at the bounds.
    {"EmptyElementsAtTheBound", [] { return atTheBound(kHeaderStart, "<a/>", 1, kHeaderEnd); }, -1},
    // Whitespace after an element is no node of the tree.
    {"SpacedEmptyElementsAtTheBound", [] { return atTheBound(kHeaderStart, "<a/> ", 1, kHeaderEnd); }, -1},
    {"EmptyLookedForElementsAtTheBound", [] { return atTheBound(kHeaderStart, "<Value/>", 1, kHeaderEnd); }, -1},
    {"CommentsAtTheBound",
     [] { return atTheBound(kHeaderStart, "<!--c-->", XmlMarkupLimit::kNodesPerMarkupText, kHeaderEnd); }, -1},
    {"InstructionsAtTheBound",
     [] { return atTheBound(kHeaderStart, "<?p c?>", XmlMarkupLimit::kNodesPerMarkupText, kHeaderEnd); }, -1},
    {"TextsBetweenElementsAtTheBound", [] { return atTheBound(kHeaderStart, "<a/>c", 2, kHeaderEnd); }, -1},
    {"DeepestPrefixedAttributesAtTheBound",
     [] {
         std::string root;
         // The root is one level; the nest takes the rest.
         const std::size_t depth = XmlMarkupLimit::kMaxDepth - 1;
         const std::size_t count = XmlMarkupLimit::kMaxAttributesPerElement;
         const std::string nest = prefixedNest(depth, XmlMarkupLimit::kMaxNamespacesInScope, count, root);
         return atTheBound(root + "<M633SupplementaryHeader/>", nest, depth * (1 + 2 * count), "</FlightPlan>");
     },
     -1},
    {"WaypointsOf40ChildrenAtTheBound",
     [] { return atTheBound(kPlanStart, waypointOfChildren(40), 41 + XmlMarkupLimit::kNodesPerWaypoint, kPlanEnd); },
     -1},
    {"MostAttributesAtTheBound",
     [] {
         return atTheBound(kPlanStart, "<a" + attributes(XmlMarkupLimit::kMaxAttributesPerElement, "a") + "/>",
                           1 + 2 * XmlMarkupLimit::kMaxAttributesPerElement, kPlanEnd);
     },
     -1},
    {"EmptyWaypointsAndElementsAtTheBound",
     [] {
         const std::size_t waypoints = XmlMarkupLimit::kMaxWaypoints - 1;
         return atTheBound(kPlanStart + repeatedText("<Waypoint/>", waypoints) + "</Waypoints>", "<a/>", 1,
                           "</FlightPlan>", waypoints * (1 + XmlMarkupLimit::kNodesPerWaypoint));
     },
     -1},
    {"TinyWaypointsAtTheBound",
     [] {
         return atTheBound(
             kPlanStart,
             R"(<Waypoint waypointId="W" waypointName="W"><Coordinates latitude="180000" longitude="-36000"/></Waypoint>)",
             2 + 2 * 4 + XmlMarkupLimit::kNodesPerWaypoint, kPlanEnd, 0, XmlMarkupLimit::kMaxWaypoints - 1);
     },
     -1},
    {"NestedWaypointLookUpsAtTheBound",
     [] { return atTheBound(kPlanStart, nestedWaypoint(40), 12 + 41 + XmlMarkupLimit::kNodesPerWaypoint, kPlanEnd); },
     -1},
    {"NestedAirportsAtTheBound", &nestedAirports, -1},
    {"LongestIdOverTheMostWaypoints", &longestIdOverTheMostWaypoints, -1},
    {"RealRouteWithTheLongestId", [] { return realRoute(std::string(KeptText::kMaxBytes, 'F')); }, -1},
    {"RealRouteUnderTheMostNamespaces", &routeWithNamespaces, -1},
    // The elements of `XmlIdOnEveryElement`, all but the few xml:id a document may hold with an
    // attribute libxml2 takes for no ID.
    {"MostXmlIdsAtTheBound", &mostXmlIdsAtTheBound, -1},
    // The references a plan may hold, read as the characters they stand for, in an element
    // the reader does not read (a route description holds at most a few kilobytes).
    {"PredefinedAndCharacterReferencesAtTheSizeLimit",
     [] {
         return filled(kHeaderStart + "<Remarks>", "&amp;&#38;", "</Remarks>" + kHeaderEnd);
     },
     -1},
};

void BM_A633AgainstARealRoute(benchmark::State& state, const Form& form) {
    compareWithARealRoute(state, form.make(), form.expected);
}

const bool kFormsRegistered = [] {
    for (const Form& form : kForms) {
        benchmark::RegisterBenchmark((std::string("BM_A633AgainstARealRoute/") + form.name).c_str(),
                                     BM_A633AgainstARealRoute, form)
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

}  // namespace
