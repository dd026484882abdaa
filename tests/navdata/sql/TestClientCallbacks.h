/*
 * Stands in for a real database client in the server tests. The server pulls SQL text and the
 * table layout from it and pushes events back, which end up in public counters and lists. Tests
 * read those directly, and can add statements or make problem reports throw.
 */
#pragma once

#include "navdata/sql/ISqlClient.h"
#include "navdata/sql/ServerCallbacks.h"

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace kivtest {

/// Callbacks of a client that keeps one table "items"; records what the server asks of it.
class TestClientCallbacks : public sql::ServerCallbacks {
public:
    // An unknown number gives an empty string, which the server reports as missing SQL.
    std::string getStatementSql(int statementId) override {
        const auto found = statements.find(statementId);
        return found == statements.end() ? std::string() : found->second;
    }
    void migrate(int targetVersion, sql::ISqlClient&) override { migrations.push_back(targetVersion); }
    int getVersion() override { return version; }
    void createTables(sql::ISqlClient& client) override {
        ++createCount;
        client.execute("CREATE TABLE IF NOT EXISTS items (id INTEGER, name TEXT, weight REAL, data BLOB, "
                       "code VARCHAR(20), odd varchar(8))");
    }
    void onOpened(sql::ISqlClient&) override { ++openedCount; }
    void onProblem(const std::string& problem) override {
        // The text is stored before the throw, so a test can still inspect it after catching the
        // exception.
        problems.push_back(problem);
        if (throwOnProblem) {
            throw std::runtime_error(problem);
        }
    }

    int version = 0;
    int createCount = 0;
    int openedCount = 0;
    bool throwOnProblem = false;
    std::vector<int> migrations;
    std::vector<std::string> problems;
    std::map<int, std::string> statements = {
        {0, "INSERT INTO items(id, name, weight, data, code, odd) VALUES($id, $name, $weight, $data, $code, $odd)"},
        {1, "SELECT id, name, weight, data, code, odd FROM items WHERE id = $id"},
        {2, "SELECT COUNT(*) AS total FROM items"},
        {3, "SELEKT nonsense"},
    };
};

}  // namespace kivtest
