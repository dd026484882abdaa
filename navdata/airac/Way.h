#pragma once

#include "navdata/airac/IWay.h"
#include "navdata/airac/WayClbk.h"

#include <memory>

namespace sql {
class ISqlClient;
class ISqlServer;
}  // namespace sql

namespace nav {

/// Airway queries over the airway legs of the navigation master database.
class Way final : public IWay {
public:
    explicit Way(sql::ISqlServer& masterDb);
    ~Way();
    Way(const Way&) = delete;
    Way& operator=(const Way&) = delete;

    void getLegsOfRoute(const std::string& routeIdent, std::vector<AirwayLeg>& legs) override;
    void getRoutesThroughFixes(std::vector<FixAirways>& fixes) override;

private:
    sql::ISqlClient* mClient = nullptr;
    sql::ISqlServer& mServer;
    std::unique_ptr<WayClbk> mCallbacks;
};

}  // namespace nav
