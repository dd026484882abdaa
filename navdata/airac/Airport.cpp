/*
 * Answers airport queries through the statements of one registered SQL client. A text search picks
 * its statement by the byte length of the text, takes a scan variant when the name index cannot
 * serve it, and binds the parameters to match. Lookups by identifier turn a row into a
 * NavPointInfo with the same conversion that fills the cache in loadAll, whereas the box search
 * yields just an identifier. A statement that cannot be had ends in an AirportError.
 */
#include "navdata/airac/Airport.h"

#include "navdata/airac/AiracDataManagerError.h"
#include "navdata/airac/LiteralSearchText.h"
#include "navdata/sql/ISqlClient.h"
#include "navdata/sql/ISqlServer.h"

#include <algorithm>

namespace nav {

namespace {

// Reads the row the statement stands on, so next() must have returned true before the call.
NavPointInfo readAirport(sql::ISqlStatement& row) {
    NavPointInfo info;
    info.ident = row.getText("airport_ident");
    info.label = row.getText("airport_name");
    info.position = LatLon(row.getDouble("latitude"), row.getDouble("longitude"));
    info.elevation = row.getDouble("airport_elevation");
    info.category =
        airportCategory(row.getText("ils_category"), row.getText("gls_category"), row.getText("ifr_capability"));
    return info;
}

// Maps an indexed search to its counterpart without the name index. SearchShort must not come
// here: it would fall to the default and become a name scan.
int scanStatement(int searchStatement) {
    switch (searchStatement) {
    case AirportClbk::SearchThree:
        return AirportClbk::SearchThreeScan;
    case AirportClbk::SearchFour:
        return AirportClbk::SearchFourScan;
    default:
        return AirportClbk::SearchNameScan;
    }
}

void bindCaseFreePrefix(sql::ISqlStatement& statement, const std::string& text) {
    const CaseFreePrefixRange range = caseFreePrefixRange(text);
    bindRange(statement, "$prefix", range.low, range.high);
}

// Binds one range for each upper and lower case spelling of the text, so that "lo" also finds
// "LO". The statement has a fixed number of ranges, hence the check before the loop and the
// filling of those left over.
void bindShortSearch(sql::ISqlStatement& statement, const std::string& text) {
    const std::vector<std::string> spellings = asciiCaseVariants(text);
    if (spellings.size() > AirportClbk::kShortSearchSpellings) {
        throw AirportError("A search of " + std::to_string(text.size()) + " bytes is not a short search");
    }
    for (std::size_t i = 0; i < AirportClbk::kShortSearchSpellings; ++i) {
        const std::string name = "$ident_" + std::to_string(i + 1);
        if (i < spellings.size()) {
            bindRange(statement, name, spellings[i], prefixEnd(spellings[i]));
        } else {
            bindRange(statement, name, "", std::string());  // no further spelling: an empty range
        }
    }
    bindCaseFreePrefix(statement, text);
}

// The value of indexed must be the one the statement was chosen by: the phrase is bound for the
// indexed statements alone, the folded text for both kinds.
void bindName(sql::ISqlStatement& statement, const std::string& text, bool indexed) {
    if (indexed) {
        statement.bindText("$name_phrase", fullTextPhrase(text));
    }
    statement.bindText("$name_folded", asciiLower(text));
}

// Adds or takes off a single turn, which is enough for a centre within -180 to 180 and a half
// extent below 180. For example, 170 + 20 = 190 becomes -170.
double intoLongitudeRange(double longitude) {
    if (longitude < -180.0) {
        return longitude + 360.0;
    }
    if (longitude > 180.0) {
        return longitude - 360.0;
    }
    return longitude;
}

}  // namespace

// The order of the tests decides: "N" for IFR gives 5 even with ILS category "3", and GLS "1"
// gives 1 even where the ILS is only "1". Whatever matches no test, empty texts included, gives 4.
int airportCategory(const std::string& ilsCategory, const std::string& glsCategory, const std::string& ifrCapability) {
    if (ifrCapability == "N") {
        return 5;
    }
    if (ilsCategory == "3" || glsCategory == "1") {
        return 1;
    }
    if (ilsCategory == "2") {
        return 2;
    }
    if (ilsCategory == "1") {
        return 3;
    }
    return 4;
}

// The length is in bytes, not characters, so a letter encoded in several bytes can move a text to
// the next statement.
int airportSearchStatement(std::size_t textLength) {
    switch (textLength) {
    case 0:
        throw AirportError("Invalid identifier length");
    case 1:
    case 2:
        return AirportClbk::SearchShort;
    case 3:
        return AirportClbk::SearchThree;
    case 4:
        return AirportClbk::SearchFour;
    default:
        return AirportClbk::SearchName;
    }
}

Airport::Airport(sql::ISqlServer& masterDb) : mServer(masterDb), mCallbacks(std::make_unique<AirportClbk>()) {
    mClient = mServer.registerClient("AirportClbk", *mCallbacks, true);
}

Airport::~Airport() {
    // The client was registered with a reference to the callbacks, so it is released before they
    // are destroyed.
    mServer.releaseClient(mClient);
    mCallbacks.reset();
    dropCache();
}

std::unique_ptr<sql::ISqlStatement> Airport::statement(int id, bool search) {
    auto handle = search ? mClient->getSearchStatement(id) : mClient->getStatement(id);
    if (!handle) {
        // Only reached when the problem hook did not throw; keep the callers' contract.
        throw AirportError("Statement " + std::to_string(id) + " of AirportClbk is not available");
    }
    return handle;
}

void Airport::searchByText(const std::string& text, std::vector<SearchResultEntry>& results) {
    // Returns early because airportSearchStatement throws on length 0; an empty search simply
    // finds nothing.
    if (text.empty()) {
        return;
    }
    const int id = airportSearchStatement(text.size());
    const bool indexed = mCallbacks->nameIndexReady() && trigramSearchable(text);
    // The switch below still goes by id, not by the scan variant, so both variants of a search
    // share one binding branch and differ only in the indexed flag.
    auto st = statement(id == AirportClbk::SearchShort || indexed ? id : scanStatement(id), true);
    switch (id) {
    case AirportClbk::SearchShort:
        bindShortSearch(*st, text);
        break;
    case AirportClbk::SearchThree:
        st->bindText("$ata_iata_designator", text);
        bindCaseFreePrefix(*st, text);
        bindName(*st, text, indexed);
        break;
    case AirportClbk::SearchFour:
        st->bindText("$airport_ident", text);
        bindName(*st, text, indexed);
        break;
    default:
        bindName(*st, text, indexed);
        break;
    }
    while (st->next()) {
        results.push_back({st->getText("airport_name"), st->getText("ata_iata_designator"), st->getText("airport_ident")});
    }
}

bool Airport::findByIdentAndLabel(const std::string& ident, const std::string& label, NavPointInfo& info) {
    auto st = statement(AirportClbk::ByIdentAndName);
    st->bindText("$airport_ident", ident);
    st->bindText("$airport_name", label);
    if (!st->next()) {
        return false;
    }
    info = readAirport(*st);
    return true;
}

bool Airport::findByIdent(const std::string& ident, NavPointInfo& info) {
    auto st = statement(AirportClbk::ByIdent);
    st->bindText("$airport_ident", ident);
    if (!st->next()) {
        return false;
    }
    info = readAirport(*st);
    return true;
}

bool Airport::findAllByIdent(const std::string& ident, std::vector<NavPointInfo>& points) {
    auto st = statement(AirportClbk::AllByIdent);
    st->bindText("$airport_ident", ident);
    while (st->next()) {
        points.push_back(readAirport(*st));
    }
    return !points.empty();
}

void Airport::loadAll() {
    reloadCache([this](std::vector<NavPointInfo>& cache) {
        {
            // The block ends the count statement before the query for the rows begins. The count
            // only sizes the reservation, with a negative value taken as 0.
            auto count = statement(AirportClbk::Count);
            if (!count->next()) {
                throw AirportError("Failed to obtain size of Airports table");
            }
            cache.reserve(static_cast<std::size_t>(std::max(0, count->getInt(0))));
        }
        auto all = statement(AirportClbk::AllByRunway);
        while (all->next()) {
            cache.push_back(readAirport(*all));
        }
    });
}

bool Airport::firstInBox(double latLow, double latHigh, double lonLow, double lonHigh, std::string& ident) {
    auto st = statement(AirportClbk::InBox);
    st->bindDouble("$latitudeLow", latLow);
    st->bindDouble("$latitudeHigh", latHigh);
    st->bindDouble("$longitudeLow", lonLow);
    st->bindDouble("$longitudeHigh", lonHigh);
    if (!st->next()) {
        return false;
    }
    ident = st->getText("airport_ident");
    return true;
}

bool Airport::findAirportInBox(const LatLon& centre, const LatLon& halfExtents, std::string& ident) {
    const double latLow = centre.latitude - halfExtents.latitude;
    const double latHigh = centre.latitude + halfExtents.latitude;
    // A box this wide covers every longitude. Wrapped instead, centre 0 with half extent 200 would
    // give 160 and -160, and only the strip around the 180 degree meridian would be searched.
    if (halfExtents.longitude >= 180.0) {
        return firstInBox(latLow, latHigh, -180.0, 180.0, ident);
    }
    const double lonLow = intoLongitudeRange(centre.longitude - halfExtents.longitude);
    const double lonHigh = intoLongitudeRange(centre.longitude + halfExtents.longitude);
    // Wrapping keeps the order unless the box crosses the meridian: centre 175 with half extent 10
    // gives 165 and -175, searched as 165 to 180 and, only if that finds nothing, -180 to -175.
    if (lonLow <= lonHigh) {
        return firstInBox(latLow, latHigh, lonLow, lonHigh, ident);
    }
    // The box crosses the 180 degree meridian: its two parts lie at both ends of the range.
    return firstInBox(latLow, latHigh, lonLow, 180.0, ident) || firstInBox(latLow, latHigh, -180.0, lonHigh, ident);
}

}  // namespace nav
