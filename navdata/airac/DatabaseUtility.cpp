/*
 * Reads the data type and the validity period from a navigation database. The path decides the
 * way: the served database is asked through the client registered with the server, another file
 * through a short-lived SQLite connection. Both ways take their SQL from the same callbacks
 * object, so a changed statement affects both. An absent row is thrown as DatabaseUtilityError,
 * while SQLite failures on the private connection mostly surface as DatabaseFileKeeperError.
 */
#include "navdata/airac/DatabaseUtility.h"

#include "navdata/airac/AiracDataManagerError.h"
#include "navdata/sql/ISqlClient.h"
#include "navdata/sql/ISqlServer.h"

#include <boost/filesystem.hpp>
#include <sqlite3.h>

#include <ctime>
#include <memory>
#include <iomanip>
#include <sstream>

namespace nav {

namespace {

const char* const kNoTypeRow = "Unexpectedly no rows returned when asking for Airac database type";
const char* const kNoValidityRow = "Unexpectedly no rows returned when asking for Airac validity";

/// One statement on a database file that is not the served one, over a private connection.
class DirectQuery {
public:
    // The file must exist beforehand because sqlite3_open would otherwise create an empty database
    // at the path. After construction the statement is prepared but not yet run; step has to
    // return SQLITE_ROW before text or integer is read.
    DirectQuery(const std::string& path, const std::string& sqlText) {
        boost::system::error_code error;
        if (!boost::filesystem::exists(path, error)) {
            throw DatabaseFileKeeperError("File does not exist: " + path);
        }
        sqlite3* db = nullptr;
        const int opened = sqlite3_open(path.c_str(), &db);
        mDb.reset(db);  // closed on every way out, also when the constructor throws
        check(opened);
        sqlite3_stmt* statement = nullptr;
        const int prepared =
            sqlite3_prepare_v2(db, sqlText.c_str(), static_cast<int>(sqlText.size()), &statement, nullptr);
        mStatement.reset(statement);
        check(prepared);
    }
    DirectQuery(const DirectQuery&) = delete;
    DirectQuery& operator=(const DirectQuery&) = delete;

    int step() { return sqlite3_step(mStatement.get()); }
    std::string text(int column) {
        // SQLite owns this text and may free it at the next step, so it is copied into a string;
        // SQL NULL becomes an empty string.
        const auto* value = reinterpret_cast<const char*>(sqlite3_column_text(mStatement.get(), column));
        return value == nullptr ? std::string() : std::string(value);
    }
    int integer(int column) { return sqlite3_column_int(mStatement.get(), column); }

private:
    static void check(int result) {
        if (result == SQLITE_OK || result == SQLITE_ROW || result == SQLITE_DONE) {
            return;
        }
        const char* text = sqlite3_errstr(result);
        if (text == nullptr || *text == '\0') {
            throw DatabaseFileKeeperError("SqlLite unknown error.");
        }
        throw DatabaseFileKeeperError(std::string("SqlLite error: ") + text);
    }

    // Declared in this order so that the statement is finalized before the connection closes.
    std::unique_ptr<sqlite3, int (*)(sqlite3*)> mDb{nullptr, sqlite3_close};
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> mStatement{nullptr, sqlite3_finalize};
};

// Zero or one distinct capability gives "at", two or more give "ba". COUNT(DISTINCT) skips NULL,
// so a table holding only NULL counts as zero.
std::string typeOfCount(int distinctCapabilities) {
    return distinctCapabilities <= 1 ? "at" : "ba";
}

}  // namespace

DatabaseUtility::DatabaseUtility(sql::ISqlServer& masterDb)
    : mServer(masterDb), mCallbacks(std::make_unique<DatabaseUtilityClbk>()) {
    // Registered in the body, when both the server reference and the callbacks object exist.
    mClient = mServer.registerClient("DatabaseUtilityClbk", *mCallbacks, true);
}

DatabaseUtility::~DatabaseUtility() {
    // Runs before the members are destroyed, so the callbacks object still exists while the client
    // is released.
    mServer.releaseClient(mClient);
}

std::string DatabaseUtility::getDatabaseType(const std::string& path) {
    // Compared as text: another spelling of the served file's path, such as one through a link,
    // takes the private connection.
    if (path == mServer.getDatabasePath()) {
        auto st = mClient->getStatement(DatabaseUtilityClbk::DatabaseType);
        if (!st || !st->next()) {
            throw DatabaseUtilityError(kNoTypeRow);
        }
        return typeOfCount(st->getInt(0));
    }
    DirectQuery query(path, mCallbacks->getStatementSql(DatabaseUtilityClbk::DatabaseType));
    const int result = query.step();
    if (result == SQLITE_ROW) {
        return typeOfCount(query.integer(0));
    }
    if (result == SQLITE_DONE) {
        throw DatabaseUtilityError(kNoTypeRow);
    }
    const char* text = sqlite3_errstr(result);
    throw DatabaseFileKeeperError(text != nullptr && *text != '\0' ? std::string("SqlLite error: ") + text
                                                                   : std::string("SqlLite unknown error."));
}

AiracValidity DatabaseUtility::getValidity(const std::string& path) {
    boost::system::error_code error;
    // Checked ahead of both ways, so a missing file is a DatabaseUtilityError here, where
    // getDatabaseType throws DirectQuery's DatabaseFileKeeperError for a path other than the
    // served one.
    if (!boost::filesystem::exists(path, error)) {
        throw DatabaseUtilityError("Database doesn't exist");
    }
    std::string cycle;
    std::string validFrom;
    std::string validTo;
    if (path == mServer.getDatabasePath()) {
        auto st = mClient->getStatement(DatabaseUtilityClbk::Validity);
        if (!st || !st->next()) {
            throw DatabaseUtilityError(kNoValidityRow);
        }
        validTo = st->getText("valid_to");
        validFrom = st->getText("valid_from");
        cycle = std::to_string(st->getInt("airac_cycle"));
    } else {
        DirectQuery query(path, mCallbacks->getStatementSql(DatabaseUtilityClbk::Validity));
        if (query.step() != SQLITE_ROW) {
            throw DatabaseUtilityError(kNoValidityRow);
        }
        // Column numbers follow the order in the Validity statement: 0 is airac_cycle, 1
        // valid_from and 2 valid_to.
        validTo = query.text(2);
        validFrom = query.text(1);
        cycle = query.text(0);
    }
    // The database names the last valid day, and a day is added to make the end of that day the
    // limit: a valid_to of "2024-02-21" ends at midnight UTC on 2024-02-22.
    return AiracValidity(cycle, parseValidityDate(validFrom), parseValidityDate(validTo) + std::chrono::hours(24));
}

AiracValidity::TimePoint DatabaseUtility::parseValidityDate(const std::string& text) {
    std::tm parts{};
    std::istringstream stream(text);
    stream >> std::get_time(&parts, "%Y-%m-%d");
    // std::tm counts years from 1900 and months from 0, so "2024-01-25" arrives as 124, 0 and 25.
    const std::chrono::year_month_day date{std::chrono::year(parts.tm_year + 1900),
                                           std::chrono::month(static_cast<unsigned>(parts.tm_mon + 1)),
                                           std::chrono::day(static_cast<unsigned>(parts.tm_mday))};
    // date.ok() catches days that parse but do not exist, such as "2023-02-30".
    if (stream.fail() || !date.ok()) {
        throw DatabaseUtilityError("Unrecognized validity string in database");
    }
    return std::chrono::sys_days(date);
}

}  // namespace nav
