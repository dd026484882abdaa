// How long the ARINC 633 reader holds its caller: a document with far too many attributes on
// one element is refused by the look at its markup (libxml2 alone takes about two minutes
// over it), and the worst documents still read, at the plan size limit, next to a long route
// of the same size. Documents in an encoding no plan is written in, a look that once went to
// the text's end at every unended document type, and far more waypoints than a plan may hold
// are refused, at the plan size limit too.

#include "flightplan/manager/FlightPlanLimit.h"
#include "flightplan/parsers/a633/A633Parser.h"
#include "flightplan/parsers/a633/XmlMarkupLimit.h"
#include "flightplan/records/TFlightPlanElements.h"

#include <benchmark/benchmark.h>

#include <iconv.h>

#include <cstdint>
#include <string>

namespace {

using zuz::fplparser::a633::XmlMarkupLimit;

std::string attributes(std::size_t count, const std::string& name, const std::string& value = "") {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        text += " " + name + std::to_string(i) + "=\"" + value + "\"";
    }
    return text;
}

/// The header, then `element` repeated up to the plan size limit.
std::string filledPlan(const std::string& root, const std::string& element) {
    std::string text = root + "<M633SupplementaryHeader/><Waypoints>";
    const std::string end = "</Waypoints></FlightPlan>";
    while (text.size() + element.size() + end.size() <= fpln::kMaxFlightPlanBytes) {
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

void BM_A633RefusesOneElementWithHundredThousandAttributes(benchmark::State& state) {
    parse(state, "<FlightPlan><M633SupplementaryHeader" + attributes(100000, "a") + "/></FlightPlan>", 0);
}
BENCHMARK(BM_A633RefusesOneElementWithHundredThousandAttributes)->Unit(benchmark::kMillisecond);

const std::string kWaypoint =
    R"(<Waypoint waypointId="WPT" waypointName="WPT" countryICAOCode="ED" waypointLongName="WAYPOINT">)"
    R"(<Coordinates latitude="180000" longitude="-36000"/><Airway type="Airway">UL9</Airway></Waypoint>)";

void BM_A633ReadsALongRoute(benchmark::State& state) {
    parse(state, filledPlan(R"(<FlightPlan xmlns="http://aeec.aviation-ia.net/633">)", kWaypoint), -1);
}
BENCHMARK(BM_A633ReadsALongRoute)->Unit(benchmark::kMillisecond);

void BM_A633ReadsElementsWithTheMostAttributes(benchmark::State& state) {
    const std::string element = "<Waypoint" + attributes(XmlMarkupLimit::kMaxAttributesPerElement, "a") + "/>";
    parse(state, filledPlan("<FlightPlan>", element), -1);
}
BENCHMARK(BM_A633ReadsElementsWithTheMostAttributes)->Unit(benchmark::kMillisecond);

void BM_A633ReadsUnderTheMostNamespaces(benchmark::State& state) {
    const std::string root = "<FlightPlan" + attributes(XmlMarkupLimit::kMaxNamespacesInScope, "xmlns:p", "urn:x") + ">";
    parse(state, filledPlan(root, kWaypoint), -1);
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

}  // namespace
