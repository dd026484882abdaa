/*
 * Serves point queries from a real SQLite database generated afresh for each object. The
 * constructor does all the setup in a fixed order: write the file, activate the server on it,
 * create the three point readers, then fill their caches. Queries afterwards pick a reader by kind
 * and pass the call on, while airway, fix and procedure queries find nothing.
 */
#pragma once

#include "navdata/airac/Airport.h"
#include "navdata/airac/IAiracDataManager.h"
#include "navdata/airac/Navaid.h"
#include "navdata/airac/Waypoint.h"
#include "navdata/sql/SqlLiteServer.h"
#include "tests/support/TempDir.h"
#include "tools/navdb/NavDbGenerator.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace kivtest {

/// The point queries of the navigation data over the generator's sample
/// database in a temporary folder, with the point caches loaded as the
/// navigation data service loads them.
class GeneratedNavData final : public nav::IAiracDataManager {
public:
    // The server asks this callback for its folder, and the callback reads mDir, which is why mDir
    // is declared ahead of mServer.
    GeneratedNavData() : mServer([this](int) { return mDir.str(); }) {
        navdb::generateDatabase((mDir / "nav.sqlite3").string(), navdb::GeneratorOptions{});
        zuz::ServiceProperties properties;
        // Must match the file name generated above, since the folder comes separately from the
        // callback.
        properties["db_file_name"] = std::string("nav.sqlite3");
        if (!mServer.activate(properties)) {
            throw std::runtime_error("cannot serve the generated navigation database");
        }
        mAirports = std::make_unique<nav::Airport>(mServer);
        mWaypoints = std::make_unique<nav::Waypoint>(mServer);
        mNavaids = std::make_unique<nav::Navaid>(mServer);
        // getCachedNavPoints reads only the caches, so they are loaded before the object is handed
        // to a test.
        for (nav::INavPoint* points : all()) {
            points->loadAll();
        }
    }

    bool findNavPoint(const std::string& ident, nav::NavPointInfo& info, const std::vector<int>& kinds) override {
        // The order of kinds is the priority: an identifier shared by a waypoint and a navaid
        // resolves to whichever kind is listed first. Kinds without a reader are skipped.
        for (const int kind : kinds) {
            nav::INavPoint* points = ofKind(kind);
            if (points != nullptr && points->findByIdent(ident, info)) {
                return true;
            }
        }
        return false;
    }
    void getAirwayLegs(const std::string&, std::vector<nav::AirwayLeg>&) override {}
    bool findFixBySection(const std::string&, const std::string&, const std::string&, nav::NavPointInfo&) override {
        return false;
    }
    bool findAllFixesByIdent(const std::string&, std::vector<nav::NavPointInfo>&) override { return false; }
    bool findArrivalProcedure(const std::string&, std::vector<std::string>&) override { return false; }
    bool findDepartureProcedure(const std::string&, std::vector<std::string>&) override { return false; }
    void getCachedNavPoints(int category, std::vector<nav::NavPointInfo>& points,
                            const std::vector<int>& kinds) override {
        for (const int kind : kinds) {
            if (nav::INavPoint* found = ofKind(kind)) {
                found->getCachedByCategory(category, points);
            }
        }
    }

    // The pointer stays owned by this object; null means the kind has no reader here.
    nav::INavPoint* ofKind(int kind) const {
        switch (kind) {
            case nav::kAirport: return mAirports.get();
            case nav::kWaypoint: return mWaypoints.get();
            case nav::kNavaid: return mNavaids.get();
            default: return nullptr;
        }
    }

private:
    std::vector<nav::INavPoint*> all() const { return {mAirports.get(), mWaypoints.get(), mNavaids.get()}; }

    // Members are destroyed in reverse order, so the readers go before the server they were built
    // on, and the server before the folder with its database file.
    TempDir mDir;
    sql::SqlLiteServer mServer;
    std::unique_ptr<nav::Airport> mAirports;
    std::unique_ptr<nav::Waypoint> mWaypoints;
    std::unique_ptr<nav::Navaid> mNavaids;
};

}  // namespace kivtest
