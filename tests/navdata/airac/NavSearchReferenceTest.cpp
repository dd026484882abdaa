// Every search against a brute-force reading of the table: the user's text is literal, only
// ASCII letters fold, and results, their order and their limits are those of the statements the
// searches have always had (checked against those statements on an untouched copy of the file).

#include "navdata/airac/Airport.h"
#include "navdata/airac/Navaid.h"
#include "navdata/airac/PointTableQuery.h"
#include "navdata/airac/Waypoint.h"
#include "tests/navdata/airac/NavDatabaseFixture.h"

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <set>
#include <sstream>
#include <tuple>

namespace nav {
namespace {

using namespace std::string_literals;
using Line = std::tuple<std::string, std::string, std::string>;
using Lines = std::vector<Line>;
using Text = std::optional<std::string>;

// Rows that make the literal, case and order rules visible: wildcard characters in identifiers,
// designators and names, mixed case, letters outside ASCII, duplicates, missing values.
const char* const kAwkwardRows = R"(
INSERT INTO lido_atr_airports (airport_ident, ata_iata_designator, airport_name, latitude, longitude,
    l_longest_rway, l_snd_longest_rway, airport_elevation, ils_category, gls_category, ifr_capability) VALUES
  ('qab1', 'qb', 'lowercase ident field', 1, 1, 100, 100, 0, '', '', 'Y'),
  ('QaB2', 'Qq', 'MiXeD CaSe Field', 1, 2, 100, 100, 0, '', '', 'Y'),
  ('PCT1', 'P%T', '100% _SURE\ FIELD', 1, 3, 100, 100, 0, '', '', 'Y'),
  ('UND_', '_AB', 'UNDER_SCORE', 1, 4, 100, 100, 0, '', '', 'Y'),
  ('BSL\', '\ZZ', 'BACK\SLASH', 1, 5, 100, 100, 0, '', '', 'Y'),
  ('ECOL', 'ECL', 'ÉCOLE AÉRIENNE', 1, 6, 100, 100, 0, '', '', 'Y'),
  ('ecol', 'ecl', 'école aérienne', 1, 7, 100, 100, 0, '', '', 'Y'),
  ('DUPL', 'DP1', 'DUPLICATE ONE', 1, 8, 100, 100, 0, '', '', 'Y'),
  ('DUPL', 'DP2', 'DUPLICATE TWO', 1, 9, 100, 100, 0, '', '', 'Y'),
  ('EGLL', 'LH2', 'SECOND HEATHROW ROW', 1, 10, 100, 100, 0, '', '', 'Y'),
  (NULL, 'NUL', 'ORPHAN FIELD', 1, 11, 100, 100, 0, '', '', 'Y'),
  ('NONM', 'NNM', NULL, 1, 12, 100, 100, 0, '', '', 'Y'),
  ('OHAR', 'ORQ', 'O"HARE "QUOTED"', 1, 13, 100, 100, 0, '', '', 'Y'),
  ('A@XY', 'A@X', 'AT SIGN', 1, 14, 100, 100, 0, '', '', 'Y'),
  ('A_XY', 'A_X', 'UNDERSCORE AFTER A', 1, 15, 100, 100, 0, '', '', 'Y'),
  ('A[XY', 'A[X', 'BRACKET', 1, 16, 100, 100, 0, '', '', 'Y'),
  ('ZZ%%', 'Z%%', 'PERCENT PERCENT', 1, 17, 100, 100, 0, '', '', 'Y');
INSERT INTO lido_atr_enroute_waypoints VALUES
  ('lfxyz', 'LF', 45.1, 1.1, 'WU', 'B', '', 1),
  ('W%XYZ', 'ZZ', 45.2, 1.2, 'WU', 'B', '', 1),
  ('W_ABC', 'ZZ', 45.3, 1.3, 'WU', 'B', '', 1),
  ('W\ABC', 'ZZ', 45.4, 1.4, 'WU', 'B', '', 1),
  ('WAB_C', 'ZZ', 45.5, 1.5, 'WU', 'B', '', 0),
  ('A@BCD', 'ZZ', 45.6, 1.6, 'WU', 'B', '', 1),
  ('A_BCD', 'ZZ', 45.7, 1.7, 'WU', 'B', '', 1),
  ('VAAAA', 'ZZ', 45.8, 1.8, 'WU', 'B', '', 1),
  (NULL, 'ZZ', 45.9, 1.9, 'WU', 'B', '', 1);
INSERT INTO lido_atr_navaids VALUES
  ('t%x', 'ZZ', 'VDH', 10.1, 20.1, 'EUR', 'H', 1),
  ('T_X', 'ZZ', 'VDH', 10.2, 20.2, 'EUR', 'H', 1),
  ('TRA', 'ZZ', 'VDH', 10.3, 20.3, 'EUR', 'H', 1),
  ('tra', 'ZZ', 'VDH', 10.4, 20.4, 'EUR', 'H', 1),
  ('\N', 'ZZ', 'VDH', 10.5, 20.5, 'EUR', 'H', 1);
)";

/// A connection of the test's own to a database file.
class RawDatabase {
public:
    explicit RawDatabase(const std::filesystem::path& file) {
        if (sqlite3_open(file.c_str(), &mDb) != SQLITE_OK) {
            throw std::runtime_error("cannot open " + file.string());
        }
    }
    // rows() finalizes its statement before it returns, so none is left open to make SQLite refuse
    // the close.
    ~RawDatabase() { sqlite3_close(mDb); }
    // A copy would close the same handle a second time.
    RawDatabase(const RawDatabase&) = delete;
    RawDatabase& operator=(const RawDatabase&) = delete;

    // Runs several statements separated by semicolons in one call, which the three inserts of
    // kAwkwardRows need. It takes no bound values and drops any result rows.
    void run(const char* sqlText) {
        char* error = nullptr;
        if (sqlite3_exec(mDb, sqlText, nullptr, nullptr, &error) != SQLITE_OK) {
            // The message belongs to SQLite and has to be copied before it is freed.
            const std::string message = error != nullptr ? error : "";
            sqlite3_free(error);
            throw std::runtime_error(message);
        }
    }

    /// The rows of a query with texts bound to ?1, ?2, ..., every column read as text.
    std::vector<std::vector<Text>> rows(const std::string& sqlText, const std::vector<std::string>& values = {}) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(mDb, sqlText.c_str(), -1, &st, nullptr) != SQLITE_OK) {
            throw std::runtime_error(sqlite3_errmsg(mDb));
        }
        // Parameters count from 1, the vector from 0. The size is passed along, so a text with a
        // NUL inside is bound whole, and SQLITE_TRANSIENT makes SQLite keep its own copy.
        for (std::size_t i = 0; i < values.size(); ++i) {
            sqlite3_bind_text(st, static_cast<int>(i + 1), values[i].data(), static_cast<int>(values[i].size()),
                              SQLITE_TRANSIENT);
        }
        std::vector<std::vector<Text>> result;
        while (sqlite3_step(st) == SQLITE_ROW) {
            std::vector<Text> row;
            for (int c = 0; c < sqlite3_column_count(st); ++c) {
                // A null pointer stands for SQL NULL and becomes an empty optional, which stays
                // distinct from an empty text. Numbers arrive converted, so a visibility of 1
                // reads as "1".
                const auto* text = sqlite3_column_text(st, c);
                row.push_back(text == nullptr ? Text{} : Text{reinterpret_cast<const char*>(text)});
            }
            result.push_back(std::move(row));
        }
        sqlite3_finalize(st);
        return result;
    }

private:
    sqlite3* mDb = nullptr;
};

// Folds A to Z and nothing else, as SQLite's LIKE does by default. The bytes of a UTF-8 letter lie
// above that range, so É (C3 89) stays as it is and never equals é (C3 A9).
std::string fold(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c + ('a' - 'A'));
        }
    }
    return text;
}

Text fold(const Text& value) {
    return value ? Text{fold(*value)} : Text{};
}

/// Whether a stored value, folded, begins with or contains a folded text.
bool beginsWith(const Text& folded, const std::string& foldedText) {
    // A stored value shorter than the text compares unequal, so "LF" does not begin with "LFX". A
    // missing value matches nothing, as NULL does in SQL.
    return folded && folded->compare(0, foldedText.size(), foldedText) == 0;
}

bool contains(const Text& folded, const std::string& foldedText) {
    return folded && folded->find(foldedText) != std::string::npos;
}

// Compares with case, as = does in SQL: "nul" does not equal the designator 'NUL'.
bool equals(const Text& value, const std::string& text) {
    return value && *value == text;
}

/// SQLite's order of texts: a missing value first, then by bytes.
bool identBefore(const Text& a, const Text& b) {
    // Two missing values are equivalent, neither before the other, which the sort needs for a
    // valid ordering.
    return b && (!a || *a < *b);
}

// Built from three texts; the folded copies follow from the default initializers. They must stay
// declared after the texts they read, because members are initialized in order of declaration.
// Folding once here spares doing it again for each search.
struct AirportRow {
    Text ident, iata, name;
    Text foldedIdent = fold(ident), foldedIata = fold(iata), foldedName = fold(name);
};

// Coordinates are kept as the formatted texts a search result shows, so that they can be compared
// directly.
struct PointRow {
    Text ident;
    std::string latitude, longitude;
    bool visible;
    Text foldedIdent = fold(ident);
};

// Reduces results to title, subtitle and ident. Comparing the vectors then checks order and number
// of the results as well as their contents.
Lines linesOf(const std::vector<SearchResultEntry>& entries) {
    Lines lines;
    for (const auto& e : entries) {
        lines.emplace_back(e.title, e.subtitle, e.ident);
    }
    return lines;
}

// Makes a search text readable in a failure message: é comes out as \xc3\xa9 and NUL as \x0. The
// cast to unsigned char matters where char is signed, since a negative value would print as
// ffffffc3.
std::string shown(const std::string& text) {
    std::ostringstream out;
    out << '"';
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte >= 0x7F) {
            out << "\\x" << std::hex << static_cast<int>(byte) << std::dec;
        } else {
            out << c;
        }
    }
    out << '"';
    return out.str();
}

// Holds the searches to a reference computed in memory. SetUp reads the tables into airportRows,
// waypointRows and navaidRows, searchTexts() derives the texts from those rows, and
// expectedAirports() and expectedPoints() work out what each search should return. The parameter
// says whether the index on airport names can be built.
class NavSearchReferenceTest : public kivtest::NavDatabaseFixture, public ::testing::WithParamInterface<bool> {
protected:
    // Replaces the base SetUp, which would serve the file at once. Here the rows must be added and
    // read, and the copy made, before the server opens the file.
    void SetUp() override {
        navdb::GeneratorOptions options;
        options.syntheticAirports = static_cast<int>(kSyntheticAirports);
        options.syntheticWaypoints = static_cast<int>(kSyntheticWaypoints);
        navdb::generateDatabase((dir / "nav.sqlite3").string(), options);
        {
            // The block closes this connection before the file is copied and served.
            RawDatabase raw(dir / "nav.sqlite3");
            // Counted before the awkward rows go in, so each count is also the index of the first
            // awkward row in the vectors read below.
            airportsBeforeAwkward = std::stoul(*raw.rows("SELECT COUNT(*) FROM lido_atr_airports")[0][0]);
            waypointsBeforeAwkward = std::stoul(*raw.rows("SELECT COUNT(*) FROM lido_atr_enroute_waypoints")[0][0]);
            raw.run(kAwkwardRows);
            if (!nameIndexAllowed()) {
                // A name that the index needs is taken: the database refuses the index.
                raw.run("CREATE VIEW kiv_airport_name_trigrams AS SELECT 1;");
            }
            // Table order matters to the reference: airports with equal identifiers keep it, and
            // waypoints are not sorted at all.
            for (const auto& r : raw.rows("SELECT airport_ident, ata_iata_designator, airport_name FROM "
                                          "lido_atr_airports ORDER BY rowid")) {
                airportRows.push_back(AirportRow{r[0], r[1], r[2]});
            }
            readPoints(raw, "SELECT waypoint_ident, waypoint_latitude, waypoint_longitude, waypoint_visibility FROM "
                            "lido_atr_enroute_waypoints ORDER BY rowid",
                       waypointRows);
            readPoints(raw, "SELECT navaid_ident, navaid_latitude, navaid_longitude, navaid_visibility FROM "
                            "lido_atr_navaids ORDER BY rowid",
                       navaidRows);
        }
        // Taken before the server opens its file, so nothing the server does there can reach the
        // copy. The awkward rows are in both.
        std::filesystem::copy_file(dir / "nav.sqlite3", dir / "untouched.sqlite3");
        open("nav.sqlite3");
    }

    bool nameIndexAllowed() const { return GetParam(); }

    /// Whether row i is one of the many generated rows, which come after the sample world and
    /// before the awkward rows.
    static bool generated(std::size_t i, std::size_t rowsBeforeAwkward, std::size_t synthetic) {
        // The synthetic count is added on the left instead of subtracted on the right, where an
        // unsigned difference could wrap around. With 1010 rows before the awkward ones and 1000
        // synthetic, rows 10 to 1009 are generated.
        return i + synthetic >= rowsBeforeAwkward && i < rowsBeforeAwkward;
    }

    // Appends to points in the order of the query, which must yield ident, latitude, longitude and
    // visibility. The coordinates may not be NULL, since they are read without a check; a missing
    // ident is kept, and a missing visibility counts as hidden.
    static void readPoints(RawDatabase& raw, const char* sqlText, std::vector<PointRow>& points) {
        for (const auto& r : raw.rows(sqlText)) {
            points.push_back(PointRow{r[0], doubleToFixedString(std::stod(*r[1])),
                                      doubleToFixedString(std::stod(*r[2])), r[3] == Text{"1"}});
        }
    }

    // Filters the rows by a rule that depends on the length of the text, then sorts by ident, then
    // cuts. An empty text would take the default branch and match each row that has a name.
    Lines expectedAirports(const std::string& text) const {
        const std::string folded = fold(text);
        std::vector<AirportRow> hits;
        for (const auto& row : airportRows) {
            bool hit = false;
            // The length is in bytes, not characters: a lone É has two and is treated as a prefix,
            // while "éc" has three and is looked for in names as well.
            switch (text.size()) {
            case 1:
            case 2:
                hit = beginsWith(row.foldedIata, folded) || beginsWith(row.foldedIdent, folded);
                break;
            case 3:
                // The designator must match with its case, the other two ignore it: "egl" finds
                // EGLL by its identifier, but "nul" does not find the designator 'NUL'.
                hit = equals(row.iata, text) || beginsWith(row.foldedIdent, folded) || contains(row.foldedName, folded);
                break;
            case 4:
                // With four bytes the identifier must match exactly, so "egll" does not find EGLL
                // by identifier although "egl" does.
                hit = equals(row.ident, text) || contains(row.foldedName, folded);
                break;
            default:
                hit = contains(row.foldedName, folded);
                break;
            }
            if (hit) {
                hits.push_back(row);
            }
        }
        // The sort has to be stable: both DUPL rows compare equal and must stay in table order,
        // DUPLICATE ONE before DUPLICATE TWO.
        std::stable_sort(hits.begin(), hits.end(),
                         [](const AirportRow& a, const AirportRow& b) { return identBefore(a.ident, b.ident); });
        // Cut after sorting, so that the 100 lowest identifiers remain and not the first 100 of
        // the table. Longer texts have no limit.
        if (text.size() <= 2 && hits.size() > 100) {
            hits.resize(100);
        }
        Lines lines;
        for (const auto& h : hits) {
            lines.emplace_back(h.name.value_or(""), h.iata.value_or(""), h.ident.value_or(""));
        }
        return lines;
    }

    // Visible points whose ident begins with the text, at most 100. Navaids are sorted by ident;
    // waypoints stay in table order, which then also decides which of them fall within the limit.
    static Lines expectedPoints(const std::vector<PointRow>& rows, const std::string& text, bool sorted) {
        const std::string folded = fold(text);
        std::vector<PointRow> hits;
        // Hidden points are dropped before the cut and so take up no place among the 100.
        std::copy_if(rows.begin(), rows.end(), std::back_inserter(hits),
                     [&](const PointRow& p) { return p.visible && beginsWith(p.foldedIdent, folded); });
        if (sorted) {
            std::stable_sort(hits.begin(), hits.end(),
                             [](const PointRow& a, const PointRow& b) { return identBefore(a.ident, b.ident); });
        }
        if (hits.size() > 100) {
            hits.resize(100);
        }
        Lines lines;
        for (const auto& h : hits) {
            // Longitude is the title and comes first, latitude is the subtitle.
            lines.emplace_back(h.longitude, h.latitude, h.ident.value_or(""));
        }
        return lines;
    }

    /// Idents found by the statements the searches had before, with the user's text put into LIKE
    /// patterns as it was, on the file as generated.
    std::vector<std::string> identsBefore(RawDatabase& untouched, const std::string& table, const std::string& text) {
        // The length of the text picks the airport statement, by the same cases as
        // expectedAirports(). Since % and _ act as wildcards here, the caller has to leave out
        // texts that contain them.
        std::vector<std::vector<Text>> rows;
        const std::string airportColumns = "SELECT airport_ident FROM lido_atr_airports WHERE ";
        if (table == "airports") {
            switch (text.size()) {
            case 1:
            case 2:
                rows = untouched.rows(airportColumns + "ata_iata_designator LIKE ?1 OR airport_ident LIKE ?2 ORDER BY "
                                                       "airport_ident ASC LIMIT 100",
                                      {text + "%", text + "%"});
                break;
            case 3:
                // In SQLite = respects case while LIKE ignores it for ASCII letters, which is why
                // the reference compares the designator exactly but folds the prefix and the name.
                rows = untouched.rows(airportColumns + "ata_iata_designator = ?1 OR airport_ident LIKE ?2 OR "
                                                       "airport_name LIKE ?3 ORDER BY airport_ident ASC",
                                      {text, text + "%", "%" + text + "%"});
                break;
            case 4:
                rows = untouched.rows(
                    airportColumns + "airport_ident = ?1 OR airport_name LIKE ?2 ORDER BY airport_ident ASC",
                    {text, "%" + text + "%"});
                break;
            default:
                rows = untouched.rows(airportColumns + "airport_name LIKE ?1 ORDER BY airport_ident ASC",
                                      {"%" + text + "%"});
                break;
            }
        } else if (table == "waypoints") {
            // Without ORDER BY the rows come in the order SQLite meets them, and the limit keeps
            // the first 100 of those.
            rows = untouched.rows("SELECT waypoint_ident FROM lido_atr_enroute_waypoints WHERE waypoint_visibility = 1 "
                                  "AND waypoint_ident LIKE ?1 LIMIT 100",
                                  {text + "%"});
        } else {
            rows = untouched.rows("SELECT navaid_ident FROM lido_atr_navaids WHERE navaid_visibility = 1 AND "
                                  "navaid_ident LIKE ?1 ORDER BY navaid_ident ASC LIMIT 100",
                                  {text + "%"});
        }
        std::vector<std::string> idents;
        for (const auto& r : rows) {
            // A missing ident becomes an empty text, as it does in the reference, so the two sides
            // can be compared.
            idents.push_back(r[0].value_or(""));
        }
        return idents;
    }

    /// Texts a user might type: parts of identifiers, designators and names in several cases,
    /// and texts made of wildcard, quote, non-ASCII and malformed characters.
    std::set<std::string> searchTexts() const {
        // A set drops texts that several rows yield and gives the same order on each run. Literals
        // such as "\xC3\xA9" "c" are split because a hex escape would otherwise take the c as a
        // further digit, and the s suffix keeps a NUL inside a text.
        std::set<std::string> texts = {
            "%",  "%%", "%%%", "%%%%", "_", "__", "___", "____", "\\", "\\\\", "%_\\", "a%", "%a", "_AB", "P%T",
            "100%", "% _S", "A@", "a@", "A@X", "a[", "A_", "W%", "W_", "W\\", "t%", "T_", "\\N", "\"", "O\"HARE",
            "\"QUOTED\"", "x\"y", "\xC3\x89", "\xC3\xA9", "\xC3\xA9" "c", "\xC3\x89" "COLE", "\xC3\xA9" "cole",
            "\xC3\x89" "cole", "A\xC3\x89R", "a\xC3\xA9r", "\xFF", "\xFF\xFF\xFF", "AB\0C"s, "EG\0"s, "   ", "NUL",
            "nul", "NONM", "ORPHAN", "DUPL", "dupl", "EGLL", "egll", "HEATHROW", "heathrow", "qab", "QAB", "Qab1",
            "ZZZZZZZZ", "Z", "ZZ%", "Z%%"};
        // Every other text in lower case as well: the searches ignore the case of ASCII letters.
        bool folded = false;
        // The flag lives outside the lambda and flips on each call, across rows and tables. For
        // DUPL with DP1, starting unfolded, the calls add D, d, DU, dp, DUP, dp1 and DUPL.
        auto addForms = [&texts, &folded](const std::string& text) {
            texts.insert(folded ? fold(text) : text);
            folded = !folded;
        };
        for (std::size_t i = 0; i < airportRows.size(); ++i) {
            // Of the 1000 generated airports only those at multiples of 101 supply texts, 9 or 10
            // of them, which keeps the number of searches down. Sample and awkward rows are not
            // skipped.
            if (generated(i, airportsBeforeAwkward, kSyntheticAirports) && i % 101 != 0) {
                continue;
            }
            const auto& row = airportRows[i];
            for (std::size_t length = 1; length <= 4; ++length) {
                if (row.ident && row.ident->size() >= length) {
                    addForms(row.ident->substr(0, length));
                }
                if (row.iata && row.iata->size() >= length) {
                    addForms(row.iata->substr(0, length));
                }
            }
            if (row.name) {
                const std::string& name = *row.name;
                // Cut between characters: a malformed text is compared by SQLite's reading of
                // UTF-8, not byte by byte.
                const auto continues = [&name](std::size_t at) {
                    // UTF-8 continuation bytes have the form 10xxxxxx. A position at the end of
                    // the name is a valid cut, hence the check on the size first.
                    return at < name.size() && (static_cast<unsigned char>(name[at]) & 0xC0) == 0x80;
                };
                // Pieces of 3, 4 and 7 bytes, one for each branch that looks into names.
                // 'DUPLICATE ONE' has 13 bytes and gives "DUP", "ATE " from position 6 and "ICATE
                // O" from position 4.
                for (const auto& [start, length] : {std::pair<std::size_t, std::size_t>{0, 3}, {name.size() / 2, 4},
                                                    {name.size() / 3, 7}}) {
                    if (start + length <= name.size() && !continues(start) && !continues(start + length)) {
                        addForms(name.substr(start, length));
                    }
                }
            }
        }
        for (std::size_t i = 0; i < waypointRows.size(); ++i) {
            // Leaves 6 or 7 of the 2000 generated waypoints.
            if (generated(i, waypointsBeforeAwkward, kSyntheticWaypoints) && i % 331 != 0) {
                continue;
            }
            if (const auto& ident = waypointRows[i].ident) {
                // Each prefix up to the whole ident, since waypoints are searched by prefix
                // whatever the length.
                for (std::size_t length = 1; length <= ident->size(); ++length) {
                    addForms(ident->substr(0, length));
                }
            }
        }
        for (const auto& row : navaidRows) {
            if (row.ident) {
                addForms(row.ident->substr(0, 1));
                addForms(*row.ident);
            }
        }
        return texts;
    }

    // Used both to generate the rows and to find them again in generated(), so the two cannot
    // drift apart.
    static constexpr std::size_t kSyntheticAirports = 1000;
    static constexpr std::size_t kSyntheticWaypoints = 2000;
    std::size_t airportsBeforeAwkward = 0;
    std::size_t waypointsBeforeAwkward = 0;
    std::vector<AirportRow> airportRows;
    std::vector<PointRow> waypointRows;
    std::vector<PointRow> navaidRows;
};

// Runs each text through the three kinds of search and collects the differences, so that one run
// reports how many there are and names the first.
TEST_P(NavSearchReferenceTest, EverySearchFindsWhatTheTableHolds) {
    Airport airports(*server);
    Waypoint waypoints(*server);
    Navaid navaids(*server);
    std::vector<std::string> mismatches;
    std::size_t searches = 0;
    for (const std::string& text : searchTexts()) {
        std::vector<SearchResultEntry> found;
        airports.searchByText(text, found);
        if (linesOf(found) != expectedAirports(text)) {
            mismatches.push_back("airports " + shown(text));
        }
        // The vector is shared by the three searches and emptied in between, so each comparison
        // sees the results of its own search.
        found.clear();
        waypoints.searchByText(text, found);
        if (linesOf(found) != expectedPoints(waypointRows, text, false)) {
            mismatches.push_back("waypoints " + shown(text));
        }
        found.clear();
        navaids.searchByText(text, found);
        if (linesOf(found) != expectedPoints(navaidRows, text, true)) {
            mismatches.push_back("navaids " + shown(text));
        }
        ++searches;
    }
    // Guards against an empty pass: if the texts were no longer collected, the loop would find no
    // differences either.
    EXPECT_GT(searches, 300u);
    // The message is evaluated only when the expectation fails, and then there is a first element
    // to take.
    EXPECT_TRUE(mismatches.empty()) << mismatches.size() << " differ, first: " << mismatches.front();
}

/// Held to the statements before with the name index only: the scans without it are held to the
/// reference, which the indexed searches are shown to agree with here.
class NavSearchAsBeforeTest : public NavSearchReferenceTest {};

TEST_P(NavSearchAsBeforeTest, TextsWithoutWildcardsFindWhatTheyFoundBefore) {
    Airport airports(*server);
    Waypoint waypoints(*server);
    Navaid navaids(*server);
    RawDatabase untouched(dir / "untouched.sqlite3");
    std::vector<std::string> mismatches;
    for (const std::string& text : searchTexts()) {
        // In the old statements % and _ match other characters too, so results may rightly differ;
        // texts with the byte FF or a NUL are left out as well. The set is a std::string so that
        // the appended NUL counts as a character to look for. A backslash stays in, as LIKE has no
        // escape character unless one is declared.
        if (text.find_first_of("%_\xFF"s + '\0') != std::string::npos) {
            continue;
        }
        // The second member selects the old statement in identsBefore() and also names the kind in
        // a mismatch.
        const std::pair<INavPoint*, std::string> kinds[] = {
            {&airports, "airports"}, {&waypoints, "waypoints"}, {&navaids, "navaids"}};
        for (const auto& [kind, table] : kinds) {
            std::vector<SearchResultEntry> found;
            kind->searchByText(text, found);
            std::vector<std::string> idents;
            for (const auto& entry : found) {
                idents.push_back(entry.ident);
            }
            // Identifiers alone are compared, but with their order and number; titles and
            // subtitles are covered by the reference test.
            if (idents != identsBefore(untouched, table, text)) {
                mismatches.push_back(table + " " + shown(text));
            }
        }
    }
    EXPECT_TRUE(mismatches.empty()) << mismatches.size() << " differ, first: " << mismatches.front();
}

TEST_P(NavSearchReferenceTest, WildcardsMatchOnlyThemselves) {
    Airport airports(*server);
    Waypoint waypoints(*server);
    Navaid navaids(*server);
    auto idents = [](INavPoint& kind, const std::string& text) {
        std::vector<SearchResultEntry> found;
        kind.searchByText(text, found);
        std::vector<std::string> result;
        for (const auto& entry : found) {
            result.push_back(entry.ident);
        }
        return result;
    };
    using V = std::vector<std::string>;
    EXPECT_EQ(idents(airports, "%"), V{});  // one or two letters search identifiers and designators only
    EXPECT_EQ(idents(airports, "%%"), V{});
    EXPECT_EQ(idents(airports, "%%%"), V{});  // no limit on this search: a wildcard would list every airport
    // Found through its designator '_AB'; the underscore in the identifier itself is at the end
    // and would not match as a prefix.
    EXPECT_EQ(idents(airports, "_"), (V{"UND_"}));
    EXPECT_EQ(idents(airports, "\\"), (V{"BSL\\"}));
    EXPECT_EQ(idents(airports, "0% _"), (V{"PCT1"}));
    EXPECT_EQ(idents(airports, "R_S"), (V{"UND_"}));
    EXPECT_EQ(idents(airports, "K\\S"), (V{"BSL\\"}));
    // 'A[XY' and 'A_XY' lie close by in byte order and must stay out, which tests the upper end of
    // the prefix range.
    EXPECT_EQ(idents(airports, "A@"), (V{"A@XY"}));
    EXPECT_EQ(idents(airports, "A_"), (V{"A_XY"}));
    // As a wildcard the percent sign would bring in W_ABC and W\ABC too.
    EXPECT_EQ(idents(waypoints, "W%"), (V{"W%XYZ"}));
    EXPECT_EQ(idents(waypoints, "W_"), (V{"W_ABC"}));
    EXPECT_EQ(idents(waypoints, "W\\"), (V{"W\\ABC"}));
    EXPECT_EQ(idents(waypoints, "%"), V{});
    EXPECT_EQ(idents(navaids, "T%"), (V{"t%x"}));
    // 'T_X' has its underscore in second place, so no navaid begins with one.
    EXPECT_EQ(idents(navaids, "_"), V{});
    // The prefix ignores case but the order does not: capitals sort before small letters. One TRA
    // is an awkward row, the other was in the generated data already.
    EXPECT_EQ(idents(navaids, "tr"), (V{"TRA", "TRA", "tra"}));
}

TEST_P(NavSearchReferenceTest, OnlyAsciiLettersIgnoreTheirCase) {
    Airport airports(*server);
    auto idents = [&airports](const std::string& text) {
        std::vector<SearchResultEntry> found;
        airports.searchByText(text, found);
        std::vector<std::string> result;
        for (const auto& entry : found) {
            result.push_back(entry.ident);
        }
        return result;
    };
    using V = std::vector<std::string>;
    // The ASCII letters fold while the first letter must match byte for byte, so these two find
    // ECOL and not ecol, whose name begins with é.
    EXPECT_EQ(idents("\xC3\x89" "COLE"), (V{"ECOL"}));    // ÉCOLE
    EXPECT_EQ(idents("\xC3\x89" "cole"), (V{"ECOL"}));    // École
    EXPECT_EQ(idents("\xC3\xA9" "COLE"), (V{"ecol"}));    // éCOLE
    EXPECT_EQ(idents("a\xC3\xA9rienne"), (V{"ecol"}));
    EXPECT_EQ(idents("mixed case"), (V{"QaB2"}));
    // QaB2 comes first because 'Q' (0x51) is below 'q' (0x71) in byte order.
    EXPECT_EQ(idents("qAB"), (V{"QaB2", "qab1"}));         // identifier prefixes ignore case
    EXPECT_EQ(idents("Kennedy"), (V{"KJFK"}));
}

INSTANTIATE_TEST_SUITE_P(WithNameIndex, NavSearchAsBeforeTest, ::testing::Values(true));
// Runs the reference tests twice, with the index refused and with it allowed, expecting the same
// results from both.
INSTANTIATE_TEST_SUITE_P(WithAndWithoutNameIndex, NavSearchReferenceTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names.
                             return info.param ? "NameIndex" : "NameIndexRefused";
                         });

}  // namespace
}  // namespace nav
