// The demo ground's airport reports of one station agree with each other and with the
// season, and each SIGMET names the FIR it is drawn in.
#include "framework/time/DateTimeText.h"
#include "flightplan/geodesy/TileIds.h"
#include "tools/groundsim/lib/TextProductFiles.h"
#include "tools/navdb/SampleNavData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace demotextweathertest {
namespace {

using groundsim::TextProductFiles;

/// The tile over southern England and northern France, and the one over Fiji.
constexpr const char* kEuropeTile = "26-6";
constexpr const char* kFijiTile = "23-0";

struct Reported {
    int direction = -1;
    int knots = -1;
    int temperature = 99;
    int dewPoint = 99;
};

int celsius(const std::string& text) {
    return text[0] == 'M' ? -std::stoi(text.substr(1)) : std::stoi(text);
}

/// The first match of the pattern in the station's record of the file; an empty match when none.
std::smatch recordOf(const std::string& file, const std::string& station, const std::regex& pattern,
                     std::string& holder) {
    std::istringstream records(file);
    std::smatch match;
    while (std::getline(records, holder, '#')) {
        if (holder.find(' ' + station + ' ') != std::string::npos && std::regex_search(holder, match, pattern)) {
            return match;
        }
    }
    return {};
}

Reported metarOf(const std::string& tile, const std::string& station, std::int64_t time) {
    static const std::regex pattern(R"(METAR (\w{4}) \d{6}Z (\d{3})(\d{2})KT .* (M?\d{2})/(M?\d{2}) Q\d{4})");
    std::string holder;
    const std::string file = TextProductFiles::content("Metarsi", tile, time);
    const std::smatch m = recordOf(file, station, pattern, holder);
    if (m.empty()) {
        ADD_FAILURE() << "no METAR of " << station << " in\n" << file;
        return {};
    }
    return {std::stoi(m[2]), std::stoi(m[3]), celsius(m[4]), celsius(m[5])};
}

Reported tafOf(const std::string& tile, const std::string& station, std::int64_t time) {
    static const std::regex pattern(R"(\d{6}Z \d{4}/\d{4} (\d{3})(\d{2})KT)");
    std::string holder;
    const std::smatch m = recordOf(TextProductFiles::content("Tafsi", tile, time), station, pattern, holder);
    if (m.empty()) {
        ADD_FAILURE() << "no TAF of " << station;
        return {};
    }
    return {std::stoi(m[1]), std::stoi(m[2])};
}

Reported datisOf(const std::string& tile, const std::string& station, std::int64_t time, int& runway) {
    static const std::regex pattern(R"(RWY (\d{2}) IN USE WIND (\d{3})/(\d{2})KT .* T(M?\d{2}) DP(M?\d{2}))");
    std::string holder;
    const std::smatch m = recordOf(TextProductFiles::content("DATISTi", tile, time), station, pattern, holder);
    if (m.empty()) {
        ADD_FAILURE() << "no D-ATIS of " << station;
        return {};
    }
    runway = std::stoi(m[1]);
    return {std::stoi(m[2]), std::stoi(m[3]), celsius(m[4]), celsius(m[5])};
}

TEST(DemoTextWeatherTest, AStationsReportsAgreeWithEachOtherAndTheSeason) {
    const struct {
        const char* tile;
        const char* station;
        const char* time;
        int coldest;
        int warmest;
    } cases[] = {
        {kEuropeTile, "EGLL", "20261215T010700", -8, 11},   // a December night in London
        {kEuropeTile, "EGLL", "20260715T140000", 14, 32},   // a July afternoon there
        {"LFPG", "LFPG", "20261215T120000", -6, 13},        // asked for by name
        {kFijiTile, "NFFN", "20261215T020000", 20, 35},     // southern summer
        {kFijiTile, "NFFN", "20260715T020000", 16, 32},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.station) + " " + c.time);
        const std::int64_t time = parseIsoDateTime(c.time, false);
        const Reported metar = metarOf(c.tile, c.station, time);
        const Reported taf = tafOf(c.tile, c.station, time);
        int runway = 0;
        const Reported datis = datisOf(c.tile, c.station, time, runway);
        EXPECT_GE(metar.temperature, c.coldest);
        EXPECT_LE(metar.temperature, c.warmest);
        EXPECT_LE(metar.dewPoint, metar.temperature);
        EXPECT_EQ(taf.direction, metar.direction) << "the forecast starts from the weather reported";
        EXPECT_EQ(taf.knots, metar.knots);
        EXPECT_EQ(datis.direction, metar.direction);
        EXPECT_EQ(datis.knots, metar.knots);
        EXPECT_EQ(datis.temperature, metar.temperature);
        EXPECT_EQ(datis.dewPoint, metar.dewPoint);
        // Landing into the wind: the runway's heading is within 90 degrees of it.
        int off = std::abs(runway * 10 - metar.direction) % 360;
        EXPECT_LE(std::min(off, 360 - off), 90) << "runway " << runway << ", wind " << metar.direction;
    }
    // The winter and summer of one place differ as seasons do.
    const std::int64_t december = parseIsoDateTime("20261215T120000", false);
    const std::int64_t july = parseIsoDateTime("20260715T120000", false);
    EXPECT_GT(metarOf(kEuropeTile, "EGLL", july).temperature, metarOf(kEuropeTile, "EGLL", december).temperature + 6);
    EXPECT_GT(metarOf(kFijiTile, "NFFN", december).temperature, metarOf(kFijiTile, "NFFN", july).temperature);
    // Reports an hour apart change a little, not at random.
    const Reported now = metarOf(kEuropeTile, "EGLL", december);
    const Reported later = metarOf(kEuropeTile, "EGLL", december + 3600);
    int turn = std::abs(later.direction - now.direction) % 360;
    EXPECT_LE(std::min(turn, 360 - turn), 40);
    EXPECT_LE(std::abs(later.knots - now.knots), 6);
}

TEST(DemoTextWeatherTest, EveryAirportOfTheDemoMapHasItsMetarTafAndDatisInItsTilesFiles) {
    const std::int64_t time = parseIsoDateTime("20261215T120000", false);
    for (const navdb::SampleAirport& airport : navdb::sampleAirports()) {
        SCOPED_TRACE(airport.ident);
        int column = 0;
        int row = 0;
        zuz::com::tileIndexesOfPosition(airport.latitude, airport.longitude, column, row);
        const std::string tile = "2" + std::to_string(row) + "-" + std::to_string(column);
        const Reported metar = metarOf(tile, airport.ident, time);
        const Reported taf = tafOf(tile, airport.ident, time);
        int runway = 0;
        const Reported datis = datisOf(tile, airport.ident, time, runway);
        EXPECT_EQ(taf.direction, metar.direction);
        EXPECT_EQ(datis.direction, metar.direction);
        EXPECT_EQ(datis.temperature, metar.temperature);
    }
}

/// The D-ATIS names a runway the airport has: one end of its main runway, whichever the wind favours.
TEST(DemoTextWeatherTest, TheDatisOfAnAirportNamesAnEndOfItsMainRunway) {
    const struct {
        const char* station;
        int low;
    } cases[] = {{"EGLL", 9}, {"EDDF", 7}, {"EFHK", 4}, {"ESSA", 1}, {"LKPR", 6}, {"EKCH", 4}};
    const std::int64_t time = parseIsoDateTime("20261215T120000", false);
    for (const auto& c : cases) {
        const auto airport =
            std::ranges::find(navdb::sampleAirports(), std::string(c.station), &navdb::SampleAirport::ident);
        ASSERT_NE(airport, navdb::sampleAirports().end()) << c.station;
        int runway = 0;
        datisOf(airport->ident, airport->ident, time, runway);
        EXPECT_TRUE(runway == c.low || runway == c.low + 18) << c.station << " runway " << runway;
    }
}

struct DrawnSigmet {
    std::string fir;
    std::vector<std::pair<double, double>> points;  // longitude, latitude
};

std::vector<DrawnSigmet> sigmetsOf(const std::string& tile, std::int64_t time) {
    std::vector<DrawnSigmet> sigmets;
    std::istringstream pieces(TextProductFiles::content("Sigmetsi", tile, time));
    std::string piece;
    while (std::getline(pieces, piece, '#')) {
        if (piece.empty()) {
            continue;
        }
        std::istringstream lines(piece);
        std::string line;
        std::getline(lines, line);  // end of validity
        std::getline(lines, line);
        DrawnSigmet sigmet;
        const int count = std::stoi(line);
        for (int i = 0; i < count && std::getline(lines, line); ++i) {
            std::istringstream point(line);
            double longitude = 0.0;
            double latitude = 0.0;
            point >> longitude >> latitude;
            sigmet.points.emplace_back(longitude, latitude);
        }
        std::getline(lines, line);
        sigmet.fir = line.substr(0, line.find(' '));
        sigmets.push_back(sigmet);
    }
    return sigmets;
}

TEST(DemoTextWeatherTest, EachSigmetNamesTheFirItIsDrawnIn) {
    const std::int64_t time = parseIsoDateTime("20261215T010000", false);
    std::vector<std::string> named;
    for (int row = 0; row < 8; ++row) {
        for (int column = 0; column < 12; ++column) {
            const std::string tile = "2" + std::to_string(row) + "-" + std::to_string(column);
            for (const DrawnSigmet& sigmet : sigmetsOf(tile, time)) {
                SCOPED_TRACE(tile + " " + sigmet.fir);
                const TextProductFiles::Fir* fir = nullptr;
                for (const TextProductFiles::Fir& known : TextProductFiles::firs()) {
                    fir = sigmet.fir == known.ident ? &known : fir;
                }
                ASSERT_NE(fir, nullptr) << "no FIR of that name";
                ASSERT_EQ(sigmet.points.size(), 4u);
                for (const auto& [longitude, latitude] : sigmet.points) {
                    EXPECT_GE(latitude, fir->south);
                    EXPECT_LE(latitude, fir->north);
                    EXPECT_GE(longitude, fir->west);
                    EXPECT_LE(longitude, fir->east);
                }
                named.push_back(sigmet.fir);
            }
        }
    }
    EXPECT_EQ(named.size(), TextProductFiles::firs().size()) << "each FIR warned of once";
    // Drawn over its own FIR, never over a place that a neighbour serves.
    const struct {
        const char* fir;
        const char* place;
        double latitude;
        double longitude;
    } outside[] = {
        {"LOVV", "Bavaria at 48.7 N 10 E", 48.7, 10.0}, {"LOVV", "Munich", 48.14, 11.58},
        {"LOVV", "Passau", 48.57, 13.43},               {"LOVV", "Freilassing", 47.84, 12.98},
        {"LOVV", "Ceske Budejovice", 48.97, 14.47},     {"LOVV", "Sopron", 47.68, 16.59},
        {"LOVV", "Maribor", 46.55, 15.65},              {"LOVV", "Bolzano", 46.50, 11.35},
        {"EBBU", "Lille", 50.63, 3.06},                 {"EBBU", "Maubeuge", 50.28, 3.97},
        {"EBBU", "Givet", 50.14, 4.82},                 {"EBBU", "Sedan", 49.70, 4.94},
        {"EBBU", "Charleville-Mezieres", 49.77, 4.72},  {"EBBU", "Maastricht", 50.85, 5.69},
        {"EBBU", "Aachen", 50.78, 6.08},                {"EBBU", "Breda", 51.59, 4.78},
        {"EHAA", "Kleve", 51.79, 6.14},                 {"EHAA", "Gronau", 52.21, 7.02},
        {"EHAA", "Emden", 53.37, 7.20},                 {"EHAA", "Antwerp", 51.22, 4.40},
        {"EDGG", "Wissembourg", 49.04, 7.94},           {"EDGG", "Forbach", 49.19, 6.90},
        {"EDGG", "Luxembourg", 49.61, 6.13},            {"EDGG", "Strasbourg", 48.58, 7.75},
        {"LSAS", "Evian", 46.40, 6.59},                 {"LSAS", "Montbeliard", 47.51, 6.80},
        {"LSAS", "Pontarlier", 46.90, 6.35},            {"LSAS", "Domodossola", 46.12, 8.29},
        {"LSAS", "Chiavenna", 46.32, 9.40},             {"LSAS", "Konstanz", 47.66, 9.18},
        {"LSAS", "Mulhouse", 47.75, 7.34},              {"LSAS", "Bregenz", 47.50, 9.75},
        {"LFFF", "Reims", 49.25, 4.03},                 {"LFFF", "Le Mans", 48.00, 0.20},
        {"EISN", "Belfast", 54.60, -5.93},              {"EISN", "Newry", 54.18, -6.34},
        {"EISN", "Enniskillen", 54.35, -7.64},          {"EISN", "Holyhead", 53.31, -4.63},
        {"EGTT", "Calais", 50.95, 1.85},                {"EGTT", "Dublin", 53.35, -6.26},
        {"CZYZ", "Buffalo", 42.89, -78.88},             {"CZYZ", "Rochester", 43.16, -77.61},
        {"CZYZ", "Flint", 43.01, -83.69},               {"CZYZ", "Watertown", 43.97, -75.91},
        {"KZBW", "Montreal", 45.50, -73.57},            {"KZBW", "Sherbrooke", 45.40, -71.89},
        {"KZNY", "Baltimore", 39.29, -76.61},           {"KZNY", "Boston", 42.36, -71.06},
        {"CZQX", "Sydney, Nova Scotia", 46.14, -60.19}, {"CZQX", "Halifax", 44.65, -63.57},
    };
    for (const auto& o : outside) {
        for (const TextProductFiles::Fir& fir : TextProductFiles::firs()) {
            if (fir.ident != std::string(o.fir)) continue;
            const bool within = o.latitude >= fir.south && o.latitude <= fir.north && o.longitude >= fir.west &&
                                o.longitude <= fir.east;
            EXPECT_FALSE(within) << o.fir << " reaches " << o.place;
        }
    }
    // Deliveries of the same four hours carry the same SIGMETs, so that they do not pile up;
    // the next four hours bring the next ones.
    const std::string first = TextProductFiles::content("Sigmetsi", kEuropeTile, time);
    EXPECT_EQ(TextProductFiles::content("Sigmetsi", kEuropeTile, time + 2 * 3600), first);
    EXPECT_NE(first.find("LFFF SIGMET 1 VALID 150000/150400 LFFF-"), std::string::npos) << first;
    const std::string next = TextProductFiles::content("Sigmetsi", kEuropeTile, time + 3 * 3600);
    EXPECT_NE(next.find("LFFF SIGMET 2 VALID 150400/150800 LFFF-"), std::string::npos) << next;
    // The SIGMET over northern France is Paris's.
    bool paris = false;
    for (const DrawnSigmet& sigmet : sigmetsOf(kEuropeTile, time)) {
        paris = paris || sigmet.fir == "LFFF";
    }
    EXPECT_TRUE(paris);
}

}  // namespace
}  // namespace demotextweathertest
