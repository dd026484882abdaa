/*
 * Runs the point searches and look-ups over one database table whose columns, parameter names and
 * statement ids come from the spec held by the callbacks. Each query obtains a statement through
 * one checked helper, binds its values and steps through the rows; look-ups and the cache load
 * turn rows into points with the same reader. Text searches use the search connection and return
 * bare positions and idents instead.
 */
#include "navdata/airac/PointTableQuery.h"

#include "navdata/airac/AiracDataManagerError.h"
#include "navdata/airac/LiteralSearchText.h"
#include "navdata/sql/ISqlClient.h"
#include "navdata/sql/ISqlServer.h"

#include <algorithm>

#include <iomanip>
#include <sstream>

namespace nav {

// Trailing zeros are kept: 51.4775 becomes "51.477500".
std::string doubleToFixedString(double value) {
    std::ostringstream text;
    text << std::fixed << std::setprecision(6) << value;
    return text.str();
}

// mSpec refers to what the callbacks own, so mCallbacks must stay declared before mSpec in the
// class: members are initialised in that order.
PointTableQuery::PointTableQuery(sql::ISqlServer& masterDb, const std::string& clientName,
                                 std::unique_ptr<PointTableClbk> callbacks)
    : mServer(masterDb), mCallbacks(std::move(callbacks)), mSpec(mCallbacks->spec()) {
    mClient = mServer.registerClient(clientName, *mCallbacks, true);
}

PointTableQuery::~PointTableQuery() {
    // The client was registered with a reference to the callbacks, so it is released before they
    // are destroyed.
    mServer.releaseClient(mClient);
    mCallbacks.reset();
    dropCache();
}

std::unique_ptr<sql::ISqlStatement> PointTableQuery::statement(int id, bool search) {
    auto handle = search ? mClient->getSearchStatement(id) : mClient->getStatement(id);
    if (!handle) {
        const std::string problem = "Statement " + std::to_string(id) + " is not available";
        mCallbacks->onProblem(problem);
        // Thrown even if onProblem returns, so callers can use the handle without a null check.
        throw AiracDataManagerError(problem);
    }
    return handle;
}

NavPointInfo PointTableQuery::readPoint(sql::ISqlStatement& row) const {
    NavPointInfo info;
    info.ident = row.getText(mSpec.identColumn);
    info.label = row.getText(mSpec.labelColumn);
    info.position = LatLon(row.getDouble(mSpec.latitudeColumn), row.getDouble(mSpec.longitudeColumn));
    info.category = mSpec.category(row.getText(mSpec.categoryColumn));
    info.elevation = 0.0;
    return info;
}

std::unique_ptr<sql::ISqlStatement> PointTableQuery::searchStatement(const std::string& text) {
    const bool ascii =
        std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    // Size counts bytes, hence the ASCII test: a two-byte UTF-8 letter such as "é" must not pass
    // for two letters. "LO" can take the two-letter statement, while "LON" and an empty text go to
    // the prefix range.
    if (ascii && (text.size() == 1 || text.size() == 2)) {
        const auto byLetters = text.size() == 1 ? PointTableSpec::SearchOneLetter : PointTableSpec::SearchTwoLetters;
        if (mSpec.statements[byLetters] != nullptr) {
            auto st = statement(byLetters, true);
            // substr counts characters, which are bytes in ASCII.
            st->bindText("$letters", asciiLower(text));
            return st;
        }
    }
    auto st = statement(PointTableSpec::Search, true);
    const CaseFreePrefixRange range = caseFreePrefixRange(text);
    bindRange(*st, "$prefix", range.low, range.high);
    return st;
}

void PointTableQuery::searchByText(const std::string& text, std::vector<SearchResultEntry>& results) {
    auto st = searchStatement(text);
    while (st->next()) {
        // Longitude comes before latitude in a result entry.
        results.push_back({doubleToFixedString(st->getDouble(mSpec.longitudeColumn)),
                           doubleToFixedString(st->getDouble(mSpec.latitudeColumn)), st->getText(mSpec.identColumn)});
    }
}

bool PointTableQuery::findByIdentAndLabel(const std::string& ident, const std::string& label, NavPointInfo& info) {
    auto st = statement(PointTableSpec::ByIdentAndLabel);
    st->bindText(mSpec.identParameter, ident);
    st->bindText(mSpec.labelParameter, label);
    // Without a row, info keeps what the caller had in it; with several, the first one decides.
    if (!st->next()) {
        return false;
    }
    info = readPoint(*st);
    return true;
}

bool PointTableQuery::findByIdent(const std::string& ident, NavPointInfo& info) {
    auto st = statement(PointTableSpec::ByIdent);
    st->bindText(mSpec.identParameter, ident);
    if (!st->next()) {
        return false;
    }
    info = readPoint(*st);
    return true;
}

bool PointTableQuery::findAllByIdent(const std::string& ident, std::vector<NavPointInfo>& points) {
    auto st = statement(PointTableSpec::AllByIdent);
    st->bindText(mSpec.identParameter, ident);
    while (st->next()) {
        points.push_back(readPoint(*st));
    }
    // Tests the whole vector, to which rows are appended, so pass it empty if the result is to
    // mean that this ident was found.
    return !points.empty();
}

void PointTableQuery::loadAll() {
    reloadCache([this](std::vector<NavPointInfo>& cache) {
        {
            auto count = statement(PointTableSpec::CountVisible);
            if (!count->next()) {
                mCallbacks->onProblem(mSpec.countFailure);
                throw AiracDataManagerError(mSpec.countFailure);
            }
            // The count just sizes the cache, and a negative one is taken as 0; the rows read
            // below decide what it holds.
            cache.reserve(static_cast<std::size_t>(std::max(0, count->getInt(0))));
        }
        auto all = statement(PointTableSpec::AllVisible);
        while (all->next()) {
            cache.push_back(readPoint(*all));
        }
    });
}

}  // namespace nav
