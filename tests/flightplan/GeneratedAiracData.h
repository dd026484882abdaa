/*
 * Runs airport, waypoint, navaid and airway queries over a SQLite file and offers them through the
 * look-up interface that the parser asks. addNavRows writes extra rows into such a file; a
 * GeneratedAiracData opens folder and file through its own server and hands that server to four
 * query objects. The point and airway look-ups count themselves and pass the question on, with the
 * order of the tables deciding which point wins. Procedure look-ups find nothing.
 */
#pragma once

// Navigation look-ups for parser tests and benchmarks: the real point and airway queries over a
// generated navigation database, standing in for the AIRAC data manager.

#include "navdata/airac/Airport.h"
#include "navdata/airac/IAiracDataManager.h"
#include "navdata/airac/Navaid.h"
#include "navdata/airac/Way.h"
#include "navdata/airac/Waypoint.h"
#include "navdata/sql/SqlLiteServer.h"

#include <sqlite3.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace kivtest {

/// Rows beyond the generator's sample world: a few Czech points for the messages of the tests.
struct ExtraNavRows {
    // Serves three tables; for airports the icao field is not written.
    struct Point {
        std::string ident;
        std::string icao;
        double latitude;
        double longitude;
    };
    // One fix on an airway, placed by the route name and the sequence number; an airway of three
    // fixes takes three rows.
    struct Leg {
        std::string route;
        int sequence;
        std::string fix;
        std::string icao;
        std::string restriction;
        std::string section;
    };
    std::vector<Point> airports;
    std::vector<Point> waypoints;
    std::vector<Point> navaids;
    std::vector<Leg> legs;
};

/// Appends the rows to a generated database, with bound values.
inline void addNavRows(const std::string& path, const ExtraNavRows& rows) {
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) {
        // sqlite3_open usually yields a handle even when it fails, so it has to be closed before
        // the throw.
        sqlite3_close(db);
        throw std::runtime_error("cannot open " + path);
    }
    // Runs one insert: prepare, bind, a single step, finalize. An insert gives no rows, so a step
    // result other than SQLITE_DONE is an error; the statement is finalized before that check so
    // the throw does not leave it behind.
    auto run = [db](const char* sql, const std::function<void(sqlite3_stmt*)>& bind) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
            throw std::runtime_error(sqlite3_errmsg(db));
        }
        bind(st);
        const int rc = sqlite3_step(st);
        sqlite3_finalize(st);
        if (rc != SQLITE_DONE) {
            throw std::runtime_error(sqlite3_errmsg(db));
        }
    };
    auto text = [](sqlite3_stmt* st, int index, const std::string& value) {
        // SQLITE_TRANSIENT makes SQLite copy the text, which is needed because a value such as the
        // airport name is a temporary that is gone before the statement is stepped. The -1 reads
        // up to the terminating zero.
        sqlite3_bind_text(st, index, value.c_str(), -1, SQLITE_TRANSIENT);
    };
    // One transaction around the inserts spares a commit for each row, and with synchronous off
    // SQLite does not wait for the disk.
    sqlite3_exec(db, "PRAGMA synchronous = OFF; BEGIN;", nullptr, nullptr, nullptr);
    for (const auto& a : rows.airports) {
        run("INSERT INTO `lido_atr_airports` (`airport_ident`, `ata_iata_designator`, `airport_name`, `latitude`, "
            "`longitude`, `ifr_capability`) VALUES (?, '', ?, ?, ?, 'Y')",
            [&](sqlite3_stmt* st) {
                text(st, 1, a.ident);
                text(st, 2, a.ident + " AIRPORT");
                sqlite3_bind_double(st, 3, a.latitude);
                sqlite3_bind_double(st, 4, a.longitude);
            });
    }
    for (const auto& w : rows.waypoints) {
        // Without a column list the eight values must match the table's columns in number and
        // order; the navaid insert below depends on this too.
        run("INSERT INTO `lido_atr_enroute_waypoints` VALUES (?, ?, ?, ?, 'WU', 'B', '', 1)", [&](sqlite3_stmt* st) {
            text(st, 1, w.ident);
            text(st, 2, w.icao);
            sqlite3_bind_double(st, 3, w.latitude);
            sqlite3_bind_double(st, 4, w.longitude);
        });
    }
    for (const auto& n : rows.navaids) {
        run("INSERT INTO `lido_atr_navaids` VALUES (?, ?, 'VDH', ?, ?, 'EUR', 'H', 1)", [&](sqlite3_stmt* st) {
            text(st, 1, n.ident);
            text(st, 2, n.icao);
            sqlite3_bind_double(st, 3, n.latitude);
            sqlite3_bind_double(st, 4, n.longitude);
        });
    }
    for (const auto& l : rows.legs) {
        run("INSERT INTO `lido_atr_enroute_airway_leg` (`route_ident`, `segment_ident`, `sequence_number`, "
            "`fix_ident`, `fix_icao_code`, `direction_restriction`, `fix_section`) VALUES (?, '1', ?, ?, ?, ?, ?)",
            [&](sqlite3_stmt* st) {
                text(st, 1, l.route);
                sqlite3_bind_int(st, 2, l.sequence);
                text(st, 3, l.fix);
                text(st, 4, l.icao);
                text(st, 5, l.restriction);
                text(st, 6, l.section);
            });
    }
    sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

/// The look-ups of the AIRAC data manager over a database file; counts the questions asked.
class GeneratedAiracData final : public nav::IAiracDataManager {
public:
    /// The folder ends with "/".
    GeneratedAiracData(const std::string& folder, const std::string& fileName)
        : mServer([folder](int) { return folder; }) {
        zuz::ServiceProperties properties;
        properties["db_file_name"] = fileName;
        if (!mServer.activate(properties)) {
            throw std::runtime_error("cannot serve " + folder + fileName);
        }
        mAirports = std::make_unique<nav::Airport>(mServer);
        mWaypoints = std::make_unique<nav::Waypoint>(mServer);
        mNavaids = std::make_unique<nav::Navaid>(mServer);
        mWay = std::make_unique<nav::Way>(mServer);
    }

    bool findNavPoint(const std::string& ident, nav::NavPointInfo& info, const std::vector<int>& kinds) override {
        ++lookups;
        // The order of the kinds is the order of preference: the first table that knows the ident
        // wins, and an unknown kind is skipped.
        for (const int kind : kinds) {
            // The casts give the branches one pointer type, which the conditional operator needs.
            nav::INavPoint* points = kind == nav::kAirport    ? static_cast<nav::INavPoint*>(mAirports.get())
                                     : kind == nav::kWaypoint ? static_cast<nav::INavPoint*>(mWaypoints.get())
                                     : kind == nav::kNavaid   ? static_cast<nav::INavPoint*>(mNavaids.get())
                                                              : nullptr;
            if (points != nullptr && points->findByIdent(ident, info)) {
                return true;
            }
        }
        return false;
    }

    void getAirwayLegs(const std::string& routeIdent, std::vector<nav::AirwayLeg>& legs) override {
        ++lookups;
        mWay->getLegsOfRoute(routeIdent, legs);
    }

    bool findFixBySection(const std::string& ident, const std::string& icaoCode, const std::string& section,
                          nav::NavPointInfo& info) override {
        ++lookups;
        // Section E looks among the waypoints and D among the navaids, an empty section tries both
        // with waypoints first, and another section finds nothing.
        if (section == "E") {
            return mWaypoints->findByIdentAndLabel(ident, icaoCode, info);
        }
        if (section == "D") {
            return mNavaids->findByIdentAndLabel(ident, icaoCode, info);
        }
        if (section.empty()) {
            return mWaypoints->findByIdentAndLabel(ident, icaoCode, info) ||
                   mNavaids->findByIdentAndLabel(ident, icaoCode, info);
        }
        return false;
    }

    bool findAllFixesByIdent(const std::string& ident, std::vector<nav::NavPointInfo>& points) override {
        ++lookups;
        // Later tables are asked only while nothing has been found, so an ident held by a waypoint
        // and a navaid returns just the waypoints.
        const bool found = mWaypoints->findAllByIdent(ident, points);
        return found || mNavaids->findAllByIdent(ident, points) || mAirports->findAllByIdent(ident, points);
    }

    bool findArrivalProcedure(const std::string&, std::vector<std::string>&) override { return false; }
    bool findDepartureProcedure(const std::string&, std::vector<std::string>&) override { return false; }

    // Atomic because a parser may ask from several threads at once.
    std::atomic<int> lookups{0};

private:
    // Declared before the query objects built on it, so it is destroyed after them.
    sql::SqlLiteServer mServer;
    std::unique_ptr<nav::Airport> mAirports;
    std::unique_ptr<nav::Waypoint> mWaypoints;
    std::unique_ptr<nav::Navaid> mNavaids;
    std::unique_ptr<nav::Way> mWay;
};

}  // namespace kivtest
