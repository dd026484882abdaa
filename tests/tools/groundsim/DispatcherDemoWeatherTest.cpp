// The dispatcher demo of scripts/run: its first download, over the coverage the script seeds, brings the METAR and
// the TAF of every airport of the demo ground's flights, so that a dispatcher who taps one finds its weather.
#include "flightplan/geodesy/TileIds.h"
#include "messaging/message/Message.h"
#include "messaging/payloads/DispatcherPayloads.h"
#include "messaging/payloads/JsonMembers.h"
#include "messaging/payloads/WxDescriptorCodec.h"
#include "tests/support/FakeTime.h"
#include "tests/support/TestPaths.h"
#include "tools/groundsim/lib/DispatcherFlights.h"
#include "tools/groundsim/lib/ReplyGenerator.h"
#include "tools/groundsim/lib/WeatherPackage.h"
#include "tools/navdb/SampleNavData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace dispatcherdemoweathertest {
namespace {

constexpr std::int64_t kNow = 1797081290;

/// The tiles of the settings scripts/run leaves in the demo's home.
std::vector<std::string> seededCoverage() {
    std::ifstream script(kivtest::sourceDir() + "/scripts/run");
    const std::string text((std::istreambuf_iterator<char>(script)), std::istreambuf_iterator<char>());
    std::smatch coverage;
    if (!std::regex_search(text, coverage, std::regex("<Coverage>([^<]*)</Coverage>"))) {
        return {};
    }
    std::vector<std::string> tiles;
    zuz::com::splitCommaList(coverage[1].str(), tiles);
    return tiles;
}

/// The departure and arrival airports of the demo ground's flights.
std::set<std::string> flightAirports() {
    zuz::com::FlightList list;
    EXPECT_TRUE(zuz::com::DecodeFlightList(groundsim::DispatcherFlights(kNow).flightsReply(), list));
    std::set<std::string> airports;
    for (const zuz::com::FlightRecord& flight : list.flights) {
        airports.insert(flight.flightPlan.uniqueFlight.DepartureAirport);
        const std::string& plan = flight.flightPlan.raw;
        const std::string open = "<ArrivalAirport><AirportICAOCode>";
        const std::size_t from = plan.find(open);
        if (from != std::string::npos) {
            const std::size_t start = from + open.size();
            airports.insert(plan.substr(start, plan.find('<', start) - start));
        }
    }
    return airports;
}

/// The files of each text product that the ground's frame replies to the request bring, run together.
std::map<std::string, std::string> answeredText(const WxDescriptor& request) {
    zuz::com::JsonDocument document;
    document.SetObject();
    zuz::com::EncodeWxDescriptor(request, document);
    auto* meta = new zuz::com::Message::AbstractMetaData();
    meta->mHeaders = {{"responsePolicy", "frame"}};
    const zuz::com::Message message(6, zuz::com::JsonToString(document), meta, false);
    std::map<std::string, std::string> files;
    for (const groundsim::Reply& reply : groundsim::ReplyGenerator().repliesTo(message)) {
        std::vector<std::pair<std::string, std::string>> entries;
        EXPECT_TRUE(groundsim::readPackageEntries(reply.payload, entries));
        for (const auto& [name, content] : entries) {
            files[name.substr(0, name.find('/'))] += content + "#";
        }
    }
    return files;
}

/// Whether a record of the file ('#' between records) names the station and matches the pattern.
bool hasRecord(const std::string& file, const std::string& station, const std::regex& pattern) {
    std::istringstream records(file);
    for (std::string record; std::getline(records, record, '#');) {
        if (record.find(' ' + station + ' ') != std::string::npos && std::regex_search(record, pattern)) {
            return true;
        }
    }
    return false;
}

TEST(DispatcherDemoWeatherTest, EveryAirportOfTheFlightsHasItsMetarAndTafAtTheFirstLook) {
    const kivtest::FakeTime time(kNow);
    const std::vector<std::string> coverage = seededCoverage();
    ASSERT_FALSE(coverage.empty()) << "scripts/run seeds no coverage";
    const std::set<std::string> airports = flightAirports();
    ASSERT_GE(airports.size(), 5u);

    // Each airport lies in a tile of the coverage.
    for (const std::string& ident : airports) {
        const auto airport = std::ranges::find(navdb::sampleAirports(), ident, &navdb::SampleAirport::ident);
        ASSERT_NE(airport, navdb::sampleAirports().end()) << ident << " is not in the demo's navigation data";
        int column = 0;
        int row = 0;
        zuz::com::tileIndexesOfPosition(airport->latitude, airport->longitude, column, row);
        EXPECT_NE(std::ranges::find(coverage, zuz::com::tileIdText(column, row)), coverage.end())
            << ident << " lies in " << zuz::com::tileIdText(column, row) << ", outside the seeded coverage";
    }

    // The first download's airport reports over that coverage hold a METAR and a TAF of each.
    WxDescriptor request;
    for (const char* product : {"Metarsi", "Tafsi"}) {
        WxFrame& frame = request[product][WxTimeRange(kNow - 7200, kNow)][WxTimeRange(kNow - 7200, kNow)];
        for (const std::string& tile : coverage) {
            frame.tiles[tile];
        }
    }
    const std::map<std::string, std::string> files = answeredText(request);
    static const std::regex metar(R"(METAR \w{4} \d{6}Z)");
    static const std::regex taf(R"(\d{6}Z \d{4}/\d{4})");
    for (const std::string& ident : airports) {
        EXPECT_TRUE(hasRecord(files.count("Metarsi") != 0 ? files.at("Metarsi") : "", ident, metar))
            << "no METAR of " << ident;
        EXPECT_TRUE(hasRecord(files.count("Tafsi") != 0 ? files.at("Tafsi") : "", ident, taf)) << "no TAF of " << ident;
    }
}

}  // namespace
}  // namespace dispatcherdemoweathertest
