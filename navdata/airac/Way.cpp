/*
 * Answers which legs make up an airway and which airways pass through given fixes. Both queries
 * take a prepared statement from the registered client, bind an ident and append the rows to the
 * caller's containers, keeping what was there.
 */
#include "navdata/airac/Way.h"

#include "navdata/airac/AiracDataManagerError.h"
#include "navdata/sql/ISqlClient.h"
#include "navdata/sql/ISqlServer.h"

namespace nav {

Way::Way(sql::ISqlServer& masterDb) : mServer(masterDb), mCallbacks(std::make_unique<WayClbk>()) {
    mClient = mServer.registerClient("WayClbk", *mCallbacks, true);
}

Way::~Way() {
    // Released while the callbacks it refers to still exist.
    mServer.releaseClient(mClient);
}

void Way::getLegsOfRoute(const std::string& routeIdent, std::vector<AirwayLeg>& legs) {
    auto st = mClient->getStatement(WayClbk::LegsOfRoute);
    if (!st) {
        throw WayError("Statement of airway legs is not available");
    }
    st->bindText("$route_ident", routeIdent);
    while (st->next()) {
        AirwayLeg leg;
        leg.sequenceNumber = st->getInt("sequence_number");
        leg.fixIdent = st->getText("fix_ident");
        leg.fixIcaoCode = st->getText("fix_icao_code");
        const std::string restriction = st->getText("direction_restriction");
        // front() is undefined on an empty string, so a leg without a restriction gets the null
        // character instead.
        leg.directionRestriction = restriction.empty() ? '\0' : restriction.front();
        leg.fixSection = st->getText("fix_section");
        legs.push_back(std::move(leg));
    }
}

void Way::getRoutesThroughFixes(std::vector<FixAirways>& fixes) {
    // One query per fix; a fix on no airway adds nothing to its list.
    for (FixAirways& fix : fixes) {
        auto st = mClient->getStatement(WayClbk::RoutesThroughFix);
        if (!st) {
            throw WayError("Statement of airways through a fix is not available");
        }
        st->bindText("$fix_ident", fix.fixIdent);
        while (st->next()) {
            fix.routeIdents.push_back(st->getText("route_ident"));
        }
    }
}

}  // namespace nav
