/*
 * Builds an SQLite navigation database from fixed sample rows, seeded random rows or both, and can
 * wrap the finished file as a compressed reply. generateDatabase deletes the old file, then
 * creates the tables, fills them through prepared statements and adds the indexes, all in one
 * transaction. An Insert works on the connection owned by Database and has to be destroyed before
 * it. The INSERT texts name no columns, so the bind calls must follow the column order in kTables.
 */
#include "tools/navdb/NavDbGenerator.h"

#include "tools/navdb/SampleNavData.h"

#include <sqlite3.h>
#include <zlib.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

namespace navdb {

namespace {

// Column order is a contract, since rows are bound by position. A moved or added column needs the
// same change in the code that binds it and in the question marks of its INSERT. In the cruising
// table course_to comes third and course_from last.
const std::array<const char*, 6> kTables = {
    "CREATE TABLE `lido_atr_airports` (`airport_ident` TEXT, `ata_iata_designator` TEXT, `airport_name` TEXT, "
    "`latitude` REAL, `longitude` REAL, `l_longest_rway` REAL, `l_snd_longest_rway` REAL, `longest_rway_ident` TEXT, "
    "`snd_longest_rway_ident` TEXT, `airport_elevation` REAL, `tz_name` TEXT, `ils_category` TEXT, "
    "`gls_category` TEXT, `ifr_capability` TEXT);",
    "CREATE TABLE `lido_atr_enroute_waypoints` (`waypoint_ident` TEXT, `waypoint_icao` TEXT, `waypoint_latitude` "
    "REAL, `waypoint_longitude` REAL, `waypoint_type` TEXT, `waypoint_usage` TEXT, `waypoint_name_format_ind` TEXT, "
    "`waypoint_visibility` INTEGER);",
    "CREATE TABLE `lido_atr_navaids` (`navaid_ident` TEXT, `navaid_icao_code` TEXT, `navaid_class` TEXT, "
    "`navaid_latitude` REAL, `navaid_longitude` REAL, `navaid_area_code` TEXT, `navaid_merit` TEXT, "
    "`navaid_visibility` INTEGER);",
    "CREATE TABLE `lido_atr_enroute_airway_leg` (`route_ident` TEXT, `segment_ident` TEXT, `sequence_number` "
    "INTEGER, `fix_ident` TEXT, `fix_icao_code` TEXT, `direction_restriction` TEXT, `fix_section` TEXT, "
    "`fix_subsection` TEXT, `cruise_table_ident` TEXT, `outbound_mag_crs` TEXT, `route_distance_from` TEXT, "
    "`inbound_mag_crs` TEXT, `area_code` TEXT, `min_altitude` TEXT, `max_altitude` TEXT, `fix_mag_variation` "
    "INTEGER);",
    "CREATE TABLE `lido_atr_cruising_table` (`cruise_tbl_seq_num` TEXT, `cruise_table_ident` TEXT, `course_to` "
    "INTEGER, `mag_true` TEXT, `cruise_level_from` TEXT, `vert_separation` TEXT, `cruise_level_to` TEXT, "
    "`cruise_level_from1` TEXT, `vert_separation1` TEXT, `cruise_level_to1` TEXT, `cruise_level_from2` TEXT, "
    "`vert_separation2` TEXT, `cruise_level_to2` TEXT, `cruise_level_from3` TEXT, `vert_separation3` TEXT, "
    "`cruise_level_to3` TEXT, `course_from` INTEGER);",
    "CREATE TABLE `validity` (`airac_cycle` INTEGER, `valid_from` TEXT, `valid_to` TEXT, `market_segment` TEXT);",
};

const std::array<const char*, 11> kIndexes = {
    "CREATE INDEX `lido_atr_airports_latitude` ON `lido_atr_airports` (`latitude`);",
    "CREATE INDEX `lido_atr_airports_longitude` ON `lido_atr_airports` (`longitude`);",
    "CREATE INDEX `lido_atr_airports_IATA` ON `lido_atr_airports` (`ata_iata_designator`);",
    "CREATE INDEX `lido_atr_airports_ident` ON `lido_atr_airports` (`airport_ident`);",
    "CREATE INDEX `lido_atr_airports_name` ON `lido_atr_airports` (`airport_name`);",
    "CREATE INDEX `lido_atr_waypoints_ident` ON `lido_atr_enroute_waypoints` (`waypoint_ident`);",
    "CREATE INDEX `lido_atr_navaids_ident` ON `lido_atr_navaids` (`navaid_ident`);",
    "CREATE INDEX `lido_atr_route_ident` ON `lido_atr_enroute_airway_leg` (`route_ident`);",
    "CREATE INDEX `lido_atr_fix_ident` ON `lido_atr_enroute_airway_leg` (`fix_ident`);",
    "CREATE INDEX `lido_atr_cruise_table_ident` ON `lido_atr_enroute_airway_leg` (`cruise_table_ident`);",
    "CREATE INDEX `lido_atr_cruising_table_ident` ON `lido_atr_cruising_table` (`cruise_table_ident`);",
};

const std::array<const char*, 24> kNameWords = {
    "NORTH",  "SOUTH",   "RIVER",  "LAKE",   "HILL",   "VALLEY", "PORT",   "SAINT",
    "GRAND",  "FIELD",   "BAY",    "MOUNT",  "CREEK",  "FOREST", "HARBOR", "ISLAND",
    "SPRING", "MEADOW",  "CASTLE", "BRIDGE", "STONE",  "FALLS",  "CROSS",  "HAVEN"};

class Database {
public:
    explicit Database(const std::string& path) {
        // Tables left in an old file would make the CREATE TABLE statements fail. A missing file
        // is no error here.
        std::remove(path.c_str());
        if (sqlite3_open(path.c_str(), &mDb) != SQLITE_OK) {
            // The error text belongs to the handle, so it is copied before the close. The close is
            // needed here because the destructor does not run when a constructor throws.
            const std::string message = sqlite3_errmsg(mDb);
            sqlite3_close(mDb);
            throw std::runtime_error("cannot create " + path + ": " + message);
        }
    }
    ~Database() { sqlite3_close(mDb); }
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    void run(const char* sqlText) {
        char* error = nullptr;
        if (sqlite3_exec(mDb, sqlText, nullptr, nullptr, &error) != SQLITE_OK) {
            const std::string message = error != nullptr ? error : "unknown error";
            sqlite3_free(error);
            throw std::runtime_error(std::string("SQL failed: ") + sqlText + ": " + message);
        }
    }
    sqlite3* handle() { return mDb; }

private:
    sqlite3* mDb = nullptr;
};

/// One prepared insert; values are bound in column order with their declared storage class.
class Insert {
public:
    Insert(Database& db, const char* sqlText) : mDb(db.handle()) {
        if (sqlite3_prepare_v2(mDb, sqlText, -1, &mStatement, nullptr) != SQLITE_OK) {
            throw std::runtime_error(std::string("cannot prepare ") + sqlText + ": " + sqlite3_errmsg(mDb));
        }
    }
    ~Insert() { sqlite3_finalize(mStatement); }
    Insert(const Insert&) = delete;
    Insert& operator=(const Insert&) = delete;

    Insert& text(const std::string& value) {
        // SQLite numbers parameters from 1, hence the increment first. SQLITE_TRANSIENT makes it
        // copy the text, so callers may pass temporaries.
        sqlite3_bind_text(mStatement, ++mIndex, value.c_str(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Insert& real(double value) {
        sqlite3_bind_double(mStatement, ++mIndex, value);
        return *this;
    }
    Insert& integer(int value) {
        sqlite3_bind_int(mStatement, ++mIndex, value);
        return *this;
    }
    // Ends one row's chain of bind calls and prepares the next. Clearing the bindings makes a
    // column left unbound NULL instead of the previous row's value, and the index restarts so that
    // the next bind hits the first column.
    void row() {
        if (sqlite3_step(mStatement) != SQLITE_DONE) {
            throw std::runtime_error(std::string("insert failed: ") + sqlite3_errmsg(mDb));
        }
        sqlite3_reset(mStatement);
        sqlite3_clear_bindings(mStatement);
        mIndex = 0;
    }

private:
    sqlite3* mDb;
    sqlite3_stmt* mStatement = nullptr;
    int mIndex = 0;
};

// Writes value in base 26 with the lowest digit last and adds what is left to first. For 7919,
// count 4 and 'V' the remainders are 15, 18 and 11 with 0 left, giving VLSP. Value must not be
// negative or so large that the leading letter passes Z.
std::string lettersOf(long long value, int count, char first) {
    std::string ident(static_cast<std::size_t>(count), 'A');
    for (int i = count - 1; i > 0; --i) {
        ident[static_cast<std::size_t>(i)] = static_cast<char>('A' + value % 26);
        value /= 26;
    }
    ident[0] = static_cast<char>(first + value);
    return ident;
}

// Filled by position in braces with five doubles side by side, so two swapped values still
// compile.
struct AirportRow {
    std::string ident, iata, name;
    double latitude, longitude, longest, second, elevation;
    std::string timeZone, ils, gls, ifr;
};

void insertAirport(Insert& insert, const AirportRow& a) {
    insert.text(a.ident).text(a.iata).text(a.name).real(a.latitude).real(a.longitude).real(a.longest).real(a.second);
    insert.text("09L").text("27R").real(a.elevation).text(a.timeZone).text(a.ils).text(a.gls).text(a.ifr).row();
}

void insertWaypoint(Insert& insert, const SamplePoint& p) {
    insert.text(p.ident).text(p.icaoCode).real(p.latitude).real(p.longitude).text(p.type).text("B").text("").integer(
        p.visibility);
    insert.row();
}

// Takes the same struct as insertWaypoint but binds the type third, as navaid_class; the waypoint
// table has it fifth.
void insertNavaid(Insert& insert, const SamplePoint& p) {
    insert.text(p.ident).text(p.icaoCode).text(p.type).real(p.latitude).real(p.longitude).text("EUR").text("H");
    insert.integer(p.visibility).row();
}

// Binds 16 columns. Subsection, both courses, distance and area code are constants, so area_code
// is EUR even for legs with cruise table NA.
void insertLeg(Insert& insert, const SampleLeg& l) {
    insert.text(l.routeIdent).text(l.segmentIdent).integer(l.sequenceNumber).text(l.fixIdent).text(l.fixIcaoCode);
    insert.text(l.directionRestriction).text(l.fixSection).text("A").text(l.cruiseTableIdent).text("0900");
    insert.text("0120").text("0900").text("EUR").text(l.minAltitude).text(l.maxAltitude).integer(l.magneticVariation);
    insert.row();
}

void writeSample(Database& db, const GeneratorOptions& options, Insert& airports, Insert& waypoints, Insert& navaids,
                 Insert& legs) {
    for (const SampleAirport& a : sampleAirports()) {
        // Outside "ba" the stored value is replaced by Y, so EGKA is N only in a "ba" database.
        const std::string ifr = options.kind == "ba" ? a.ifrCapability : std::string("Y");
        insertAirport(airports, {a.ident, a.iata, a.name, a.latitude, a.longitude, a.longestRunway,
                                 a.secondLongestRunway, a.elevation, a.timeZone, a.ilsCategory, a.glsCategory, ifr});
    }
    for (const SamplePoint& p : sampleWaypoints()) {
        insertWaypoint(waypoints, p);
    }
    for (const SamplePoint& p : sampleNavaids()) {
        insertNavaid(navaids, p);
    }
    for (const SampleLeg& l : sampleAirwayLegs()) {
        insertLeg(legs, l);
    }
    Insert cruise(db,
                  "INSERT INTO `lido_atr_cruising_table` VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    for (const SampleCruiseRow& r : sampleCruiseRows()) {
        cruise.text(r.sequence).text(r.tableIdent).integer(r.courseTo).text(r.magTrue);
        // Each row must bring exactly twelve levels: with 4 values before and 1 after they fill
        // the 17 columns. A shorter list would put courseFrom into a level column.
        for (const std::string& level : r.levels) {
            cruise.text(level);
        }
        cruise.integer(r.courseFrom).row();
    }
}

// One generator feeds all values, so equal options give equal rows with the same standard library.
// An added or removed draw changes the values drawn after it. Counts of zero or less add nothing.
void writeSynthetic(const GeneratorOptions& options, Insert& airports, Insert& waypoints, Insert& legs) {
    std::mt19937 random(options.seed);
    std::uniform_real_distribution<double> latitude(-60.0, 72.0);
    std::uniform_real_distribution<double> longitude(-180.0, 180.0);
    std::uniform_int_distribution<int> percent(0, 99);
    const std::array<const char*, 4> ils = {"", "1", "2", "3"};
    const std::array<const char*, 6> types = {"WU", "WO", "RU", "RO", "W", "C"};

    for (int i = 0; i < options.syntheticAirports; ++i) {
        const std::string ident = syntheticAirportIdent(i);
        const std::string name = std::string(kNameWords[static_cast<std::size_t>(percent(random)) % kNameWords.size()]) +
                                 " " + kNameWords[static_cast<std::size_t>(i) % kNameWords.size()] + " " + ident;
        // The test stops early for "at", so only "ba" spends a draw here and the two kinds diverge
        // for the same seed. About one "ba" airport in ten gets N.
        const bool ifr = options.kind != "ba" || percent(random) >= 10;
        // Values in braces are evaluated left to right, which fixes the order of the draws. The
        // IATA number steps by 7, which shares no factor with 17576, so codes repeat only after
        // 17576 airports; index 1 gives AAH.
        insertAirport(airports, {ident, lettersOf((i * 7L) % 17576, 3, 'A'), name, latitude(random),
                                 longitude(random), 500.0 + percent(random) * 40, 300.0 + percent(random) * 20,
                                 percent(random) * 30.0, "UTC", ils[static_cast<std::size_t>(percent(random) % 4)],
                                 percent(random) < 10 ? "1" : "", ifr ? "Y" : "N"});
    }
    for (int i = 0; i < options.syntheticWaypoints; ++i) {
        insertWaypoint(waypoints, {syntheticWaypointIdent(i), lettersOf(percent(random) % 26 * 26 + i % 26, 2, 'A'),
                                   latitude(random), longitude(random),
                                   types[static_cast<std::size_t>(percent(random)) % types.size()],
                                   percent(random) < 95 ? 1 : 0});
    }
    // A distribution needs a range that is not empty, so the count is at least 1. Without
    // waypoints the distribution stays unused and legs take NIGIT.
    const int waypointCount = std::max(options.syntheticWaypoints, 1);
    std::uniform_int_distribution<int> anyWaypoint(0, waypointCount - 1);
    // Rounds up: 45 legs at 20 per route give (45 + 19) / 20 = 3 routes, of 20, 20 and 5 legs.
    const int routes = (options.syntheticAirwayLegs + kSyntheticLegsPerRoute - 1) / kSyntheticLegsPerRoute;
    int written = 0;
    for (int r = 0; r < routes; ++r) {
        const int count = std::min(kSyntheticLegsPerRoute, options.syntheticAirwayLegs - written);
        // A full first route is stored as 10, 20 up to 200, the second as 200 down to 10, so
        // readers must sort by sequence_number.
        for (int k = 0; k < count; ++k) {
            // Every other airway is stored back to front.
            const int sequence = (r % 2 == 0 ? k + 1 : count - k) * 10;
            const std::string fix = options.syntheticWaypoints > 0 ? syntheticWaypointIdent(anyWaypoint(random))
                                                                   : std::string("NIGIT");
            insertLeg(legs, {syntheticRouteIdent(r), "1", sequence, fix, "ZZ", "", "E", "EU", "FL100", "FL460", 0});
        }
        written += count;
    }
}

}  // namespace

// 7919 shares no factor with 5 * 17576 = 87880, so indexes 0 to 87879 give distinct identifiers
// before they repeat. Index 0 is VAAA, index 1 VLSP.
std::string syntheticAirportIdent(int index) {
    // A permutation of the identifiers starting V to Z, which the sample world does not use.
    return lettersOf((static_cast<long long>(index) * 7919) % (5LL * 17576), 4, 'V');
}

// Covers 5 * 456976 = 2284880 identifiers before repeating; index 1 is VFYYB. The product needs
// long long, as it exceeds a 32-bit int from index 20506.
std::string syntheticWaypointIdent(int index) {
    return lettersOf((static_cast<long long>(index) * 104729) % (5LL * 456976), 5, 'V');
}

std::string syntheticRouteIdent(int index) {
    return "UZ" + std::to_string(index + 1);
}

void generateDatabase(const std::string& path, const GeneratorOptions& options) {
    // Checked before Database is constructed, because that constructor deletes the existing file.
    if (options.kind != "at" && options.kind != "ba") {
        throw std::runtime_error("unknown database kind " + options.kind);
    }
    Database db(path);
    // Both settings come before BEGIN because SQLite does not change them inside a transaction.
    // They trade rollback and durability for speed, so a failed run's file must be generated
    // again.
    db.run("PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF; BEGIN;");
    for (const char* table : kTables) {
        db.run(table);
    }
    {
        // The block finalizes these statements before the indexes and the commit. sqlite3_close
        // would refuse to close a connection that still has open statements.
        Insert airports(db, "INSERT INTO `lido_atr_airports` VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        Insert waypoints(db, "INSERT INTO `lido_atr_enroute_waypoints` VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
        Insert navaids(db, "INSERT INTO `lido_atr_navaids` VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
        Insert legs(db, "INSERT INTO `lido_atr_enroute_airway_leg` VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                        "?, ?)");
        if (options.sample) {
            writeSample(db, options, airports, waypoints, navaids, legs);
        }
        writeSynthetic(options, airports, waypoints, legs);

        Insert validity(db, "INSERT INTO `validity` VALUES (?, ?, ?, ?)");
        validity.integer(options.cycle).text(options.validFrom).text(options.validTo).text(options.marketSegment).row();
    }
    for (const char* index : kIndexes) {
        db.run(index);
    }
    db.run("COMMIT;");
}

// Compresses the buffer in one call: with at least deflateBound bytes of room, a single deflate
// with Z_FINISH can complete, so a result other than Z_STREAM_END is an error. Empty input still
// gives a header and trailer.
std::vector<char> compressBytes(const std::vector<char>& bytes, PayloadFormat format) {
    z_stream stream{};
    // 15 window bits give a zlib header, 31 a gzip one.
    const int windowBits = format == PayloadFormat::Gzip ? 31 : 15;
    if (deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        throw std::runtime_error("deflateInit2 failed");
    }
    std::vector<char> out(deflateBound(&stream, static_cast<uLong>(bytes.size())) + 64);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    if (result != Z_STREAM_END) {
        throw std::runtime_error("deflate failed");
    }
    return out;
}

std::vector<char> readFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + path);
    }
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The first byte stays uncompressed, so a reader removes it before inflating. Code 2 with zlib
// starts 0x02 0x78, with gzip 0x02 0x1F 0x8B. The database must be complete and closed by now.
std::vector<char> downloadReplyPayload(signed char responseCode, const std::string& databasePath,
                                       PayloadFormat format) {
    std::vector<char> payload{static_cast<char>(responseCode)};
    const std::vector<char> compressed = compressBytes(readFileBytes(databasePath), format);
    payload.insert(payload.end(), compressed.begin(), compressed.end());
    return payload;
}

}  // namespace navdb
