#pragma once

#include "navdata/airac/DatabaseUtilityClbk.h"
#include "navdata/airac/IDatabaseUtility.h"

#include <memory>

namespace sql {
class ISqlClient;
class ISqlServer;
}  // namespace sql

namespace nav {

/// Reads the data type and validity of the served database through its client, and of any
/// other database file through a private connection.
class DatabaseUtility final : public IDatabaseUtility {
public:
    explicit DatabaseUtility(sql::ISqlServer& masterDb);
    ~DatabaseUtility() override;
    DatabaseUtility(const DatabaseUtility&) = delete;
    DatabaseUtility& operator=(const DatabaseUtility&) = delete;

    std::string getDatabaseType(const std::string& path) override;
    AiracValidity getValidity(const std::string& path) override;

    /// Midnight UTC at the start of a "%Y-%m-%d" date (anything after the date is ignored).
    static AiracValidity::TimePoint parseValidityDate(const std::string& text);

private:
    sql::ISqlClient* mClient = nullptr;
    sql::ISqlServer& mServer;
    std::unique_ptr<DatabaseUtilityClbk> mCallbacks;
};

}  // namespace nav
