#pragma once

#include "navdata/airac/AirportClbk.h"
#include "navdata/airac/IAirport.h"
#include "navdata/airac/NavPoint.h"

#include <memory>

namespace sql {
class ISqlClient;
class ISqlServer;
class ISqlStatement;
}  // namespace sql

namespace nav {

/// Category 1 to 5 of an airport from its ILS and GLS categories and IFR capability.
int airportCategory(const std::string& ilsCategory, const std::string& glsCategory, const std::string& ifrCapability);

/// The airport search statement for a typed text of the given length in bytes.
int airportSearchStatement(std::size_t textLength);

/// Airport queries over `lido_atr_airports` of the navigation master database.
class Airport final : public NavPoint, public IAirport {
public:
    explicit Airport(sql::ISqlServer& masterDb);
    ~Airport() override;
    Airport(const Airport&) = delete;
    Airport& operator=(const Airport&) = delete;

    void searchByText(const std::string& text, std::vector<SearchResultEntry>& results) override;
    bool findByIdentAndLabel(const std::string& ident, const std::string& label, NavPointInfo& info) override;
    bool findByIdent(const std::string& ident, NavPointInfo& info) override;
    bool findAllByIdent(const std::string& ident, std::vector<NavPointInfo>& points) override;
    void loadAll() override;
    bool findAirportInBox(const LatLon& centre, const LatLon& halfExtents, std::string& ident) override;

private:
    /// On the search connection when search is set.
    std::unique_ptr<sql::ISqlStatement> statement(int id, bool search = false);
    bool firstInBox(double latLow, double latHigh, double lonLow, double lonHigh, std::string& ident);

    sql::ISqlClient* mClient = nullptr;
    sql::ISqlServer& mServer;
    std::unique_ptr<AirportClbk> mCallbacks;
};

}  // namespace nav
