#include "tools/groundsim/lib/TextProductFiles.h"

#include "flightplan/geodesy/TileIds.h"
#include "tools/groundsim/lib/StationWeather.h"
#include "tools/navdb/SampleNavData.h"
#include "weather/records/WxProductTables.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <ctime>
#include <iomanip>
#include <sstream>
#include <vector>

namespace groundsim {

namespace {

enum class Kind { Metar, Taf, Datis, Sigmet, Pirep, Other };

Kind kindOf(const std::string& product) {
    const auto has = [&](const char* word) { return product.find(word) != std::string::npos; };
    if (has("Taf") || has("TAF")) return Kind::Taf;
    if (has("DATIS")) return Kind::Datis;
    if (has("Metar") || has("METAR")) return Kind::Metar;
    if (has("Sigmet") || has("SIGMET")) return Kind::Sigmet;
    if (has("PIREP")) return Kind::Pirep;
    return Kind::Other;
}

/// Deterministic choices from a seed text.
class Dice {
public:
    explicit Dice(const std::string& seed) {
        for (const char c : seed) {
            mState = (mState ^ static_cast<unsigned char>(c)) * 16777619u;
        }
    }
    /// A number from 0 to n - 1.
    int below(int n) {
        mState = mState * 1664525u + 1013904223u;
        return static_cast<int>((mState >> 8) % static_cast<std::uint32_t>(n));
    }
    int between(int low, int high) { return low + below(high - low + 1); }

private:
    std::uint32_t mState = 2166136261u;
};

struct Station {
    std::string ident;
    double latitude = 0.0;
    double longitude = 0.0;
};

/// The area the records of a file describe: a coverage tile.
struct Area {
    int column = 0;
    int row = 0;
    double south() const { return -80.0 + 20.0 * row; }
    double west() const { return -186.0 + 30.0 * column; }
    double centreLatitude() const { return south() + 10.0; }
    double longitudeAt(double fraction) const {
        double longitude = west() + 30.0 * fraction;
        return longitude < -180.0 ? longitude + 360.0 : longitude;
    }
    /// The ident of a made-up station at the centre: four letters that name no real place
    /// (no ICAO region starts with "X").
    std::string stationIdent() const {
        return std::string("X") + static_cast<char>('A' + row) + static_cast<char>('A' + column) + 'A';
    }
};

Area areaOf(const std::string& tileOrItem) {
    Area area;
    if (zuz::com::TileIdToTileIndexes(tileOrItem.c_str(), area.column, area.row) &&
        zuz::com::isTileInGrid(area.column, area.row)) {
        return area;
    }
    double latitude = 0.0;
    double longitude = 0.0;
    for (const navdb::SampleAirport& airport : navdb::sampleAirports()) {
        if (airport.ident == tileOrItem) {
            latitude = airport.latitude;
            longitude = airport.longitude;
            break;
        }
    }
    zuz::com::tileIndexesOfPosition(latitude, longitude, area.column, area.row);
    return area;
}

/// Every sample airport inside the area, as the demo's map draws each of them with its
/// reports, or one made-up station at its centre.
std::vector<Station> stationsOf(const Area& area) {
    std::vector<Station> stations;
    for (const navdb::SampleAirport& airport : navdb::sampleAirports()) {
        int column = 0;
        int row = 0;
        zuz::com::tileIndexesOfPosition(airport.latitude, airport.longitude, column, row);
        if (column == area.column && row == area.row) {
            stations.push_back({airport.ident, airport.latitude, airport.longitude});
        }
    }
    if (stations.empty()) {
        stations.push_back({area.stationIdent(), area.centreLatitude(), area.longitudeAt(0.5)});
    }
    return stations;
}

std::string utcText(std::int64_t time, const char* format) {
    const std::time_t seconds = static_cast<std::time_t>(time);
    std::tm fields{};
    gmtime_r(&seconds, &fields);
    std::ostringstream out;
    out << std::put_time(&fields, format);
    return out.str();
}

/// The record time: ten digits YYMMDDhhmm.
std::string recordTime(std::int64_t time) {
    return utcText(time, "%y%m%d%H%M");
}

std::string padded(int value, int width) {
    std::ostringstream out;
    out << std::setw(width) << std::setfill('0') << value;
    return out.str();
}

std::string cloudGroup(int coverPercent, int baseHundreds) {
    if (coverPercent == 0) return "NSC";
    const char* amount = coverPercent <= 25 ? "FEW" : coverPercent <= 50 ? "SCT" : coverPercent <= 87 ? "BKN" : "OVC";
    return amount + padded(baseHundreds, 3);
}

/// The main runway of a sample airport, as the lower of its two numbers; 09 for a made-up station.
int mainRunway(const std::string& ident) {
    const auto& airports = navdb::sampleAirports();
    const auto airport = std::ranges::find(airports, ident, &navdb::SampleAirport::ident);
    return airport != airports.end() ? airport->mainRunway : 9;
}

/// The end of the main runway that faces the wind most.
int runwayInUse(const std::string& ident, int windDirection) {
    const int low = mainRunway(ident);
    int difference = std::abs(windDirection - low * 10) % 360;
    difference = std::min(difference, 360 - difference);
    return difference <= 90 ? low : low + 18;
}

std::string temperatureText(int celsius) {
    return (celsius < 0 ? "M" : "") + padded(std::abs(celsius), 2);
}

StationWeather weatherOf(const Station& station, std::int64_t time) {
    return StationWeather::at(station.ident, station.latitude, station.longitude, time);
}

/// Decoded values in front of the report: visibility (m), wind (degrees, m/s), cloud base
/// (hundreds of feet) and cover (percent), then the report itself.
std::string metarRecord(const Station& station, std::int64_t issue) {
    const StationWeather w = weatherOf(station, issue);
    std::ostringstream out;
    out << recordTime(issue) << ' ' << station.ident << ' ' << w.visibilityMetres << ' ' << w.windDirection << ' '
        << w.windMetresPerSecond << ' ' << w.cloudBase << ' ' << padded(w.cloudCoverPercent, 3) << '\n'
        << "METAR " << station.ident << ' ' << utcText(issue, "%d%H%M") << "Z " << padded(w.windDirection, 3)
        << padded(w.windKnots, 2) << "KT " << padded(w.visibilityMetres, 4) << ' '
        << cloudGroup(w.cloudCoverPercent, w.cloudBase) << ' ' << temperatureText(w.temperature) << '/'
        << temperatureText(w.dewPoint) << " Q" << padded(w.qnh, 4) << '\n';
    return out.str();
}

/// A forecast valid for 24 hours from its issue, with the validity group ddhh/ddhh; it
/// starts from the weather its station reports at the issue and turns to the weather of
/// twelve hours later.
std::string tafRecord(const Station& station, std::int64_t issue) {
    const StationWeather now = weatherOf(station, issue);
    const std::int64_t change = issue + 12 * 3600;
    const StationWeather later = weatherOf(station, change);
    std::ostringstream out;
    out << recordTime(issue) << ' ' << station.ident << ' ' << utcText(issue, "%d%H%M") << "Z "
        << utcText(issue, "%d%H") << '/' << utcText(issue + 24 * 3600, "%d%H") << ' ' << padded(now.windDirection, 3)
        << padded(now.windKnots, 2) << "KT " << padded(now.visibilityMetres, 4) << ' '
        << cloudGroup(now.cloudCoverPercent, now.cloudBase) << " BECMG " << utcText(change, "%d%H") << '/'
        << utcText(change + 2 * 3600, "%d%H") << ' ' << padded(later.windDirection, 3) << padded(later.windKnots, 2)
        << "KT\n";
    return out.str();
}

std::string datisRecord(const Station& station, std::int64_t issue, Dice& dice) {
    const StationWeather w = weatherOf(station, issue);
    std::ostringstream out;
    out << recordTime(issue) << ' ' << station.ident << " ATIS " << static_cast<char>('A' + dice.below(26)) << ' '
        << utcText(issue, "%H%M") << "Z RWY " << padded(runwayInUse(station.ident, w.windDirection), 2)
        << " IN USE WIND " << padded(w.windDirection, 3) << '/' << padded(w.windKnots, 2) << "KT VIS "
        << (w.visibilityMetres >= 9999 ? std::string("10KM") : std::to_string(w.visibilityMetres) + "M") << " T"
        << temperatureText(w.temperature) << " DP" << temperatureText(w.dewPoint) << " Q" << padded(w.qnh, 4) << '\n';
    return out.str();
}

/// A FIR's SIGMETs follow each other every four hours from midnight UTC, numbered 1 to 6 in
/// the day, so that one is valid at a time and every delivery of those hours carries the same.
constexpr std::int64_t kSigmetHours = 4;

/// The FIR's SIGMET valid at the time: its end of validity, its area as longitude and
/// latitude lines, then the warning text. The area lies inside the FIR the text names.
std::string sigmetRecord(const TextProductFiles::Fir& fir, std::int64_t time) {
    const std::int64_t issue = time - ((time % (kSigmetHours * 3600)) + kSigmetHours * 3600) % (kSigmetHours * 3600);
    Dice dice(std::string(fir.ident) + "|" + std::to_string(issue));
    static constexpr std::array<const char*, 7> kPhenomena = {"SEV TURB", "SEV ICE", "EMBD TS", "FRQ TS",
                                                              "MOD ICE",  "MTW",     "SEV CAT"};
    const std::int64_t end = issue + kSigmetHours * 3600;
    const double height = fir.north - fir.south;
    const double width = fir.east - fir.west;
    const double south = fir.south + height * dice.between(0, 40) / 100.0;
    const double north = south + height * dice.between(25, 55) / 100.0;
    const double west = fir.west + width * dice.between(0, 40) / 100.0;
    const double east = west + width * dice.between(25, 55) / 100.0;
    std::ostringstream out;
    out << std::fixed << std::setprecision(2);
    out << recordTime(end) << '\n' << 4 << '\n';
    out << west << ' ' << south << '\n' << east << ' ' << south << '\n' << east << ' ' << north << '\n'
        << west << ' ' << north << '\n';
    const int base = dice.between(10, 30) * 10;
    const int number = static_cast<int>((issue % 86400 + 86400) % 86400 / (kSigmetHours * 3600)) + 1;
    out << fir.ident << " SIGMET " << number << " VALID " << utcText(issue, "%d%H%M") << '/'
        << utcText(end, "%d%H%M") << ' ' << fir.ident << "-\n"
        << fir.ident << ' ' << fir.name << " FIR " << kPhenomena[static_cast<std::size_t>(dice.below(7))]
        << " FCST WI AREA MOV E 10KT NC\n"
        << "END.FL" << base << "-FL" << base + 100 << '\n';
    return out.str();
}

/// The report time, position, turbulence and icing intensities, flight level and aircraft
/// type, then the report.
std::string pirepRecord(const Station& near, std::int64_t time, Dice& dice) {
    static constexpr std::array<const char*, 4> kTypes = {"B738", "A320", "A359", "E190"};
    const int turbulence = dice.between(3, 8);
    const int icing = dice.below(3) == 0 ? 0 : dice.between(3, 8);
    const int level = dice.between(10, 40) * 10;
    const char* type = kTypes[static_cast<std::size_t>(dice.below(4))];
    const double latitude = std::clamp(near.latitude + dice.between(-100, 100) / 100.0, -89.0, 89.0);
    const double longitude = near.longitude + dice.between(-100, 100) / 100.0;
    std::ostringstream out;
    out << recordTime(time) << ' ' << std::fixed << std::setprecision(4) << latitude << ' ' << longitude << ' '
        << turbulence << ' ' << (icing == 0 ? std::string() : std::to_string(icing)) << ' ' << level << ' ' << type
        << " ROUTINE REPORT\n"
        << "UA /OV " << near.ident << "/TM " << utcText(time, "%H%M") << "/FL" << padded(level, 3) << "/TP " << type
        << "/TB " << turbulence << (icing == 0 ? std::string() : "/IC " + std::to_string(icing)) << '\n';
    return out.str();
}

}  // namespace

const std::vector<TextProductFiles::Fir>& TextProductFiles::firs() {
    // Boxes drawn inside the real regions, clear of every border with a neighbour, so that a
    // warning never covers a place that another FIR serves.
    static const std::vector<Fir> kFirs = {
        {"EGTT", "LONDON", 50.5, -5.0, 54.5, 1.5},       {"EISN", "SHANNON", 51.6, -10.5, 53.9, -6.5},
        {"LFFF", "PARIS", 48.3, 1.5, 50.0, 3.5},         {"EBBU", "BRUSSELS", 50.5, 3.8, 51.1, 5.6},
        {"EHAA", "AMSTERDAM", 51.7, 4.0, 53.3, 5.9},     {"EDGG", "LANGEN", 49.3, 7.3, 50.8, 9.0},
        {"LSAS", "SWITZERLAND", 46.5, 7.2, 47.4, 9.5},   {"LOVV", "WIEN", 47.1, 13.5, 48.2, 15.8},
        {"BIRD", "REYKJAVIK", 62.0, -28.0, 67.0, -12.0}, {"CZQX", "GANDER", 46.0, -59.0, 55.0, -50.0},
        {"CZYZ", "TORONTO", 43.75, -81.5, 46.5, -77.5},  {"KZBW", "BOSTON", 41.8, -73.0, 44.7, -69.8},
        {"KZNY", "NEW YORK", 39.7, -75.3, 41.0, -73.0},  {"NFFF", "NADI", -22.0, 172.0, -12.0, 179.5},
        {"NZZC", "NEW ZEALAND", -47.0, 166.5, -34.5, 178.5}, {"PAZA", "ANCHORAGE", 58.0, -168.0, 68.0, -145.0},
    };
    return kFirs;
}

bool TextProductFiles::isTextProduct(const std::string& product) {
    return isTextProductName(product) && kindOf(product) != Kind::Other;
}

std::string TextProductFiles::fileStem(const std::string& product) {
    switch (kindOf(product)) {
        case Kind::Taf:
            return "tafs";
        case Kind::Datis:
            return "datis";
        default:
            return product;
    }
}

std::string TextProductFiles::content(const std::string& product, const std::string& tileOrItem,
                                      std::int64_t issueTime) {
    const Kind kind = kindOf(product);
    Dice dice(product + "|" + tileOrItem + "|" + std::to_string(issueTime));
    const Area area = areaOf(tileOrItem);
    std::vector<Station> stations;
    // A fragment named by an airport holds that airport's reports.
    for (const navdb::SampleAirport& airport : navdb::sampleAirports()) {
        if (airport.ident == tileOrItem) {
            stations.push_back({airport.ident, airport.latitude, airport.longitude});
        }
    }
    if (stations.empty()) {
        stations = stationsOf(area);
    }
    std::string file;
    switch (kind) {
        case Kind::Metar:
        case Kind::Taf:
        case Kind::Datis:
            // The text in front of the first '#' is no record.
            file = product + " " + tileOrItem + " " + recordTime(issueTime) + "\n";
            for (const Station& station : stations) {
                file += '#';
                file += kind == Kind::Metar ? metarRecord(station, issueTime)
                        : kind == Kind::Taf ? tafRecord(station, issueTime)
                                            : datisRecord(station, issueTime, dice);
            }
            break;
        case Kind::Sigmet:
            // Each FIR is warned of in the file of the tile that holds its centre.
            for (const Fir& fir : firs()) {
                int column = 0;
                int row = 0;
                zuz::com::tileIndexesOfPosition((fir.south + fir.north) / 2, (fir.west + fir.east) / 2, column, row);
                if (column == area.column && row == area.row) {
                    file += '#' + sigmetRecord(fir, issueTime);
                }
            }
            break;
        case Kind::Pirep:
            for (std::size_t i = 0; i < 3; ++i) {
                const Station& near = stations[i % stations.size()];
                file += '#' + pirepRecord(near, issueTime - static_cast<std::int64_t>(i) * 600, dice);
            }
            break;
        case Kind::Other:
            break;
    }
    return file;
}

}  // namespace groundsim
