/*
 * Persists flight-number entries and the time of the last update through a client registered with
 * the SQL server. The object hands itself over as the callbacks that supply the SQL text, create
 * the tables and log problems. Each operation fetches its statement by number, binds the
 * parameters by name and runs it. The statement is a local variable in each of them, so the
 * database lock it holds ends with the call. Without a client, writes do nothing and reads give an
 * empty list or 0.
 */
#include "services/dispatcher/FlightNumbersDB.h"

#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"
#include "navdata/sql/ISqlClient.h"
#include "navdata/sql/ISqlServer.h"

namespace dispatcher {

namespace {

using zuz::modules::DISP;
// The one id used in last_update_time; since writing and reading share it, a new time replaces the
// old row instead of adding one.
const char* const kLastUpdateId = "Last";

}  // namespace

FlightNumbersDB::FlightNumbersDB(sql::ISqlServer* server) : mServer(server) {
    if (mServer != nullptr) {
        mClient = mServer->registerClient("FlightPlanNumbers", *this, true);
    }
}

// The server is not owned and is used here once more, so it must outlive this object.
FlightNumbersDB::~FlightNumbersDB() {
    if (mServer != nullptr && mClient != nullptr) {
        mServer->releaseClient(mClient);
    }
}

std::unique_ptr<sql::ISqlStatement> FlightNumbersDB::prepared(int statementId) {
    if (mClient == nullptr) {
        return nullptr;
    }
    auto statement = mClient->getStatement(statementId);
    if (statement) {
        // A cached statement may still stand on a row of its last use.
        statement->reset();
    }
    return statement;
}

void FlightNumbersDB::store(const FlightPlanEntry& entry) {
    auto statement = prepared(StoreEntry);
    if (!statement) {
        return;
    }
    // The parameter names must match those in the StoreEntry text below. The key is the table's
    // primary key, so storing it again replaces the whole row.
    statement->bindText("$flight_number_id", entry.key);
    statement->bindText("$uniq_fl_flightId", entry.uniqueFlight.FlightID);
    statement->bindText("$uniq_fl_departure_date", entry.uniqueFlight.DepartureDate);
    statement->bindText("$uniq_fl_departure_time", entry.uniqueFlight.DepartureTime);
    statement->bindText("$uniq_fl_departure_airport", entry.uniqueFlight.DepartureAirport);
    statement->bindText("$tail_number", entry.tailNumber);
    statement->bindInt64("$timestamp", entry.timestamp);
    statement->bindText("$raw_data", entry.rawData);
    statement->execute();
}

void FlightNumbersDB::remove(const std::string& key) {
    auto statement = prepared(RemoveEntry);
    if (!statement) {
        return;
    }
    statement->bindText("$id", key);
    statement->execute();
}

std::vector<FlightPlanEntry> FlightNumbersDB::readAll() {
    std::vector<FlightPlanEntry> rows;
    auto statement = prepared(ReadAll);
    if (!statement) {
        return rows;
    }
    while (statement->next()) {
        FlightPlanEntry entry;
        entry.uniqueFlight.FlightID = statement->getText("uniq_fl_flightId");
        entry.uniqueFlight.DepartureDate = statement->getText("uniq_fl_departure_date");
        entry.uniqueFlight.DepartureTime = statement->getText("uniq_fl_departure_time");
        entry.uniqueFlight.DepartureAirport = statement->getText("uniq_fl_departure_airport");
        entry.tailNumber = statement->getText("tail_number");
        // Column 0 is flight_number_id, because SELECT * returns columns in table order; a column
        // placed before it in createTables would be read as the key.
        entry.key = statement->getText(0);
        entry.timestamp = statement->getInt64("timestamp");
        entry.rawData = statement->getText("raw_data");
        rows.push_back(std::move(entry));
    }
    return rows;
}

void FlightNumbersDB::setLastUpdate(std::int64_t lastUpdate) {
    auto statement = prepared(StoreLastUpdate);
    if (!statement) {
        return;
    }
    statement->bindText("$id", kLastUpdateId);
    statement->bindInt64("$time", lastUpdate);
    statement->execute();
}

std::int64_t FlightNumbersDB::getLastUpdate() {
    auto statement = prepared(ReadLastUpdate);
    if (!statement) {
        return 0;
    }
    statement->bindText("$id", kLastUpdateId);
    // No row means no update was recorded yet; the 0 then becomes the starting point of the next
    // request.
    return statement->next() ? statement->getInt64("last_update") : 0;
}

std::string FlightNumbersDB::getStatementSql(int statementId) {
    switch (statementId) {
    case StoreEntry:
        return "INSERT OR REPLACE INTO flight_numbers(flight_number_id, uniq_fl_flightId, uniq_fl_departure_date, "
               "uniq_fl_departure_time, uniq_fl_departure_airport, tail_number, timestamp, raw_data) "
               "VALUES($flight_number_id, $uniq_fl_flightId, $uniq_fl_departure_date, $uniq_fl_departure_time, "
               "$uniq_fl_departure_airport, $tail_number, $timestamp, $raw_data)";
    case RemoveEntry:
        return "DELETE FROM flight_numbers WHERE flight_number_id = $id";
    case ReadAll:
        // No order is asked for, so callers must not rely on one; the list that takes these rows
        // is a map and sorts by key itself.
        return "SELECT * FROM flight_numbers";
    case StoreLastUpdate:
        return "INSERT OR REPLACE INTO last_update_time(id, last_update) VALUES($id, $time)";
    case ReadLastUpdate:
        return "SELECT last_update FROM last_update_time WHERE id = $id";
    // A number outside the Statement enum gets an empty text; a new statement needs both an enum
    // value and a case here.
    default:
        return std::string();
    }
}

void FlightNumbersDB::createTables(sql::ISqlClient& client) {
    // IF NOT EXISTS leaves a table from an earlier run as it is, so a column added here does not
    // appear in a database that already has the table.
    client.execute(
        "CREATE TABLE IF NOT EXISTS flight_numbers("
        "flight_number_id TEXT NOT NULL UNIQUE PRIMARY KEY, "
        "uniq_fl_flightId TEXT NOT NULL, "
        "uniq_fl_departure_date TEXT NOT NULL, "
        "uniq_fl_departure_time TEXT NOT NULL, "
        "uniq_fl_departure_airport TEXT NOT NULL, "
        "tail_number TEXT NOT NULL, "
        "timestamp BIGINT NOT NULL, "
        "raw_data TEXT NOT NULL)");
    client.execute(
        "CREATE TABLE IF NOT EXISTS last_update_time("
        "id TEXT NOT NULL UNIQUE PRIMARY KEY, "
        "last_update BIGINT NOT NULL)");
}

void FlightNumbersDB::onProblem(const std::string& problem) {
    ZUZ_LOG(zuz::LOG_ERROR, DISP, "FlightPlanNumbers Database: " << problem);
}

}  // namespace dispatcher
