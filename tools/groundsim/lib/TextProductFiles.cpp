#include "tools/groundsim/lib/TextProductFiles.h"

#include "flightplan/geodesy/TileIds.h"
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
    std::string firIdent() const {
        return std::string("Z") + static_cast<char>('A' + row) + static_cast<char>('A' + column) + 'F';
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

/// Up to three sample airports inside the area, or one made-up station at its centre.
std::vector<Station> stationsOf(const Area& area) {
    std::vector<Station> stations;
    for (const navdb::SampleAirport& airport : navdb::sampleAirports()) {
        int column = 0;
        int row = 0;
        zuz::com::tileIndexesOfPosition(airport.latitude, airport.longitude, column, row);
        if (column == area.column && row == area.row && stations.size() < 3) {
            stations.push_back({airport.ident, airport.latitude, airport.longitude});
        }
    }
    if (stations.empty()) {
        std::string ident = area.firIdent();
        ident.back() = 'A';
        stations.push_back({ident, area.centreLatitude(), area.longitudeAt(0.5)});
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

/// Decoded values in front of the report: visibility (m), wind (degrees, m/s), cloud base
/// (hundreds of feet) and cover (percent), then the report itself.
std::string metarRecord(const Station& station, std::int64_t issue, Dice& dice) {
    static constexpr std::array<int, 4> kVisibilities = {9999, 6000, 3000, 700};
    static constexpr std::array<int, 5> kCovers = {0, 20, 40, 70, 100};
    const int visibility = kVisibilities[static_cast<std::size_t>(dice.below(4))];
    const int direction = dice.between(1, 36) * 10;
    const int speed = dice.between(1, 15);
    const int base = dice.between(3, 50);
    const int cover = kCovers[static_cast<std::size_t>(dice.below(5))];
    const int knots = static_cast<int>(speed * 1.943844 + 0.5);  // as Kiv converts the header
    std::ostringstream out;
    out << recordTime(issue) << ' ' << station.ident << ' ' << visibility << ' ' << direction << ' ' << speed << ' '
        << base << ' ' << padded(cover, 3) << '\n'
        << "METAR " << station.ident << ' ' << utcText(issue, "%d%H%M") << "Z " << padded(direction, 3)
        << padded(knots, 2) << "KT " << padded(visibility, 4) << ' ' << cloudGroup(cover, base) << " 18/12 Q1015\n";
    return out.str();
}

/// A forecast valid for 24 hours from its issue, with the validity group ddhh/ddhh.
std::string tafRecord(const Station& station, std::int64_t issue, Dice& dice) {
    const int direction = dice.between(1, 36) * 10;
    const int knots = dice.between(3, 25);
    std::ostringstream out;
    out << recordTime(issue) << ' ' << station.ident << ' ' << utcText(issue, "%d%H%M") << "Z "
        << utcText(issue, "%d%H") << '/' << utcText(issue + 24 * 3600, "%d%H") << ' ' << padded(direction, 3)
        << padded(knots, 2) << "KT 9999 " << cloudGroup(dice.between(0, 100), dice.between(10, 40)) << '\n';
    return out.str();
}

std::string datisRecord(const Station& station, std::int64_t issue, Dice& dice) {
    std::ostringstream out;
    out << recordTime(issue) << ' ' << station.ident << " ATIS " << static_cast<char>('A' + dice.below(26)) << ' '
        << utcText(issue, "%H%M") << "Z RWY " << padded(dice.between(1, 36), 2) << " IN USE WIND "
        << padded(dice.between(1, 36) * 10, 3) << '/' << dice.between(2, 20) << "KT VIS 10KM\n";
    return out.str();
}

/// Valid for four hours from the issue: the end of validity, the area as longitude and
/// latitude lines, then the warning text.
std::string sigmetRecord(const Area& area, int number, std::int64_t issue, Dice& dice) {
    static constexpr std::array<const char*, 7> kPhenomena = {"SEV TURB", "SEV ICE", "EMBD TS", "FRQ TS",
                                                              "MOD ICE",  "MTW",     "SEV CAT"};
    const std::int64_t end = issue + 4 * 3600;
    const double south = area.south() + dice.between(2, 8);
    const double north = south + dice.between(3, 8);
    const double west = dice.between(2, 12);
    const double east = west + dice.between(4, 12);
    const std::string fir = area.firIdent();
    std::ostringstream out;
    out << std::fixed << std::setprecision(2);
    out << recordTime(end) << '\n' << 4 << '\n';
    out << area.longitudeAt(west / 30.0) << ' ' << south << '\n'
        << area.longitudeAt(east / 30.0) << ' ' << south << '\n'
        << area.longitudeAt(east / 30.0) << ' ' << north << '\n'
        << area.longitudeAt(west / 30.0) << ' ' << north << '\n';
    const int base = dice.between(10, 30) * 10;
    out << fir << " SIGMET " << number << " VALID " << utcText(issue, "%d%H%M") << '/' << utcText(end, "%d%H%M") << ' '
        << fir << "-\n"
        << fir << " FIR " << kPhenomena[static_cast<std::size_t>(dice.below(7))] << " FCST WI AREA MOV E 10KT NC\n"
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
    const std::vector<Station> stations = stationsOf(area);
    std::string file;
    switch (kind) {
        case Kind::Metar:
        case Kind::Taf:
        case Kind::Datis:
            // The text in front of the first '#' is no record.
            file = product + " " + tileOrItem + " " + recordTime(issueTime) + "\n";
            for (const Station& station : stations) {
                file += '#';
                file += kind == Kind::Metar ? metarRecord(station, issueTime, dice)
                        : kind == Kind::Taf ? tafRecord(station, issueTime, dice)
                                            : datisRecord(station, issueTime, dice);
            }
            break;
        case Kind::Sigmet:
            for (int n = 1; n <= 2; ++n) {
                file += '#' + sigmetRecord(area, n, issueTime, dice);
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
