#pragma once

#include "navdata/sql/ServerCallbacks.h"
#include "services/dispatcher/DispatcherFlightRecords.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace sql {
class ISqlServer;
class ISqlStatement;
}

namespace dispatcher {

/// The local copy of the dispatcher's flight numbers, kept in a served database
/// so that the list is there again after a restart.
class FlightNumbersDB final : public sql::ServerCallbacks {
public:
    enum Statement { StoreEntry = 0, RemoveEntry = 1, ReadAll = 2, StoreLastUpdate = 3, ReadLastUpdate = 4 };

    /// The server may be null; the store then keeps nothing.
    explicit FlightNumbersDB(sql::ISqlServer* server);
    ~FlightNumbersDB() override;
    FlightNumbersDB(const FlightNumbersDB&) = delete;
    FlightNumbersDB& operator=(const FlightNumbersDB&) = delete;

    void store(const FlightPlanEntry& entry);
    void remove(const std::string& key);
    std::vector<FlightPlanEntry> readAll();
    void setLastUpdate(std::int64_t lastUpdate);
    /// 0 when none was stored.
    std::int64_t getLastUpdate();

    std::string getStatementSql(int statementId) override;
    void createTables(sql::ISqlClient& client) override;
    void onProblem(const std::string& problem) override;

private:
    /// The statement, reset, holding the database lock while it lives; null when unavailable.
    std::unique_ptr<sql::ISqlStatement> prepared(int statementId);

    sql::ISqlServer* mServer;
    sql::ISqlClient* mClient = nullptr;
};

}  // namespace dispatcher
