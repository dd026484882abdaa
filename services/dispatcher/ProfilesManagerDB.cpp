/*
 * Stores weather profiles as rows of one SQLite table and uses the ack_status column to track
 * which rows still await acknowledgement. Writes take that status from profile.acked,
 * getAllUpdates collects the NOACK rows, and ackProfile or renameProfile turns a row into ACK,
 * after which getTimeOfLastUpdate counts it. Reading back goes through loadDb, which throws on
 * failure, or through loadProfiles, which catches and records the outcome in mGood. The statements
 * rely on the table that prepareTable creates.
 */
#include "services/dispatcher/ProfilesManagerDB.h"

#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"
#include "messaging/payloads/DispatcherRecords.h"
#include "services/dispatcher/WeatherProfileJson.h"

#include <stdexcept>

namespace dispatcher {

namespace {

using zuz::modules::DISP;
// Thrown for whatever reason the statement failed, so the text alone does not prove that the table
// is missing.
const char* const kNoTable = "Profile table does not exist";

// SQLite takes the bare word NOACK as a text default, so a row inserted without a status counts as
// not acknowledged. Adding or removing a column here means changing kColumnCount too.
const char* const kColumns =
    "profileId    TEXT           NOT NULL PRIMARY KEY,"
    "name         CHAR(20)       NOT NULL DEFAULT \"\","
    "type         CHAR(20)       NOT NULL DEFAULT \"\","
    "subType      CHAR(20)       NOT NULL DEFAULT \"\","
    "created_at   TIMESTAMP      NOT NULL DEFAULT CURRENT_TIMESTAMP,"
    "raw_data     TEXT           NOT NULL DEFAULT \"\","
    "meta_data    TEXT           NOT NULL DEFAULT \"\","
    "infoMessage  TEXT           NOT NULL DEFAULT \"\","
    "ack_status   CHAR(20)       NOT NULL DEFAULT NOACK";

// Table names never come from outside text; anything but the one table is refused.
bool isKnownTable(const std::string& tableName) {
    if (tableName == ProfilesManagerDB::kTable) return true;
    ZUZ_LOG(zuz::LOG_ERROR, DISP, "ProfilesManagerDB: unknown table refused: " << tableName);
    return false;
}

// A NULL value and an index past the end of the row both read as an empty string, so callers
// cannot tell the two apart.
std::string column(const zuz::SqliteWrapper::Row& row, std::size_t index) {
    return index < row.size() && row[index] ? *row[index] : std::string();
}

}  // namespace

// A table that already exists is left as it is, even with other columns; countColumns is the way
// to notice such a layout. The SQL is built from kTable, not from the argument.
bool ProfilesManagerDB::prepareTable(const std::string& tableName) {
    ZUZ_LOG(zuz::LOG_VER1, DISP, "ProfilesManagerDB::prepareTable (" << tableName << ")");
    if (!isKnownTable(tableName)) return false;
    return ExecuteSQL(std::string("CREATE TABLE IF NOT EXISTS ") + kTable + " (" + kColumns + ")", false);
}

// There are two kinds of failure: an unknown name returns false, while a failing statement throws.
// Without IF EXISTS, dropping a table that is not there is such a failing statement.
bool ProfilesManagerDB::dropTable(const std::string& tableName) {
    ZUZ_LOG(zuz::LOG_VER1, DISP, "ProfilesManagerDB::dropTable ");
    if (!isKnownTable(tableName)) return false;
    if (!ExecuteSQL(std::string("DROP TABLE ") + kTable + ";", true)) throw std::runtime_error(kNoTable);
    return true;
}

int ProfilesManagerDB::countColumns() {
    return ExecuteSQLCount(std::string("pragma table_info(\"") + kTable + "\")", true);
}

bool ProfilesManagerDB::addProfile(const WeatherProfile& profile) {
    ZUZ_LOG(zuz::LOG_VER1, DISP,
            "ProfilesManagerDB::addProfile (" << profile.profileId << ", " << profile.name << ", " << profile.type
                                              << ")");
    if (profile.profileId.empty()) return false;
    // A row with the same profileId is replaced as a whole, infoMessage and status included. The
    // values follow the column list of this statement, where created_at comes after meta_data, not
    // the order of the table definition.
    return Execute("INSERT OR REPLACE INTO Profile (profileId, name, type, subType, raw_data, meta_data, "
                   "created_at, infoMessage, ack_status) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                   {profile.profileId, profile.name, profile.type, profile.subType, profileToRawData(profile),
                    std::string(), profile.createdAt, profile.infoMessage, std::string(ackText(profile.acked))},
                   false)
        .ok;
}

// The time stored is the createdAt argument, not profile.createdAt. Unlike addProfile, this leaves
// the infoMessage of the row untouched.
bool ProfilesManagerDB::updateProfile(const WeatherProfile& profile, const std::string& createdAt) {
    ZUZ_LOG(zuz::LOG_VER1, DISP,
            "ProfilesManagerDB::updateProfile (" << profile.name << ", " << profile.type << ", " << createdAt << ")");
    return Execute("UPDATE Profile SET raw_data = ?, name = ?, type = ?, subType = ?, created_at = ?, "
                   "meta_data = ?, ack_status = ? WHERE profileId = ?",
                   {profileToRawData(profile), profile.name, profile.type, profile.subType, createdAt, std::string(),
                    std::string(ackText(profile.acked)), profile.profileId},
                   false)
        .ok;
}

// The data of the item is stored without being parsed, and type and subType stay as they were, so
// a row typed 'deleted' remains deleted.
bool ProfilesManagerDB::renameProfile(const zuz::com::AocProfile& item) {
    ZUZ_LOG(zuz::LOG_VER1, DISP, "ProfilesManagerDB::renameProfile (" << item.pid << ")");
    return Execute("UPDATE Profile SET name = ?, raw_data = ?, created_at = ?, ack_status = 'ACK' "
                   "WHERE profileId = ?",
                   {item.name, item.data, item.createdAt, item.pid}, false)
        .ok;
}

bool ProfilesManagerDB::ackProfile(const std::string& profileId) {
    ZUZ_LOG(zuz::LOG_VER1, DISP, "ProfilesManagerDB::ackProfile (" << profileId << ")");
    return Execute("UPDATE Profile SET ack_status = 'ACK' WHERE profileId = ?", {profileId}, false).ok;
}

// Removes the row for good, leaving nothing for getAllUpdates to report. A deletion that still has
// to be acknowledged is instead kept as a row of type 'deleted'.
bool ProfilesManagerDB::deleteProfile(const std::string& profileId) {
    ZUZ_LOG(zuz::LOG_VER1, DISP, "ProfilesManagerDB::deleteProfile (" << profileId << ")");
    return Execute("DELETE FROM Profile WHERE profileId = ?", {profileId}, false).ok;
}

bool ProfilesManagerDB::clearProfiles() {
    ZUZ_LOG(zuz::LOG_VER1, DISP, "ProfilesManagerDB::clearProfiles (...)");
    return Execute("DELETE FROM Profile", {}, false).ok;
}

zuz::com::AocFlightProfiles ProfilesManagerDB::getAllUpdates() {
    ZUZ_LOG(zuz::LOG_VER1, DISP, "ProfilesManagerDB::getAllUpdates ( ... )");
    // There is no filter on type, so rows typed 'deleted' are reported as well; without them a
    // deletion would never be passed on.
    const Result result = Execute("SELECT profileId, name, type, subType, created_at, raw_data, meta_data, "
                                  "infoMessage FROM Profile WHERE ack_status = 'NOACK'",
                                  {}, true);
    if (!result.ok) throw std::runtime_error(kNoTable);
    zuz::com::AocFlightProfiles updates;
    if (result.rows.empty()) {
        ZUZ_LOG(zuz::LOG_VER1, DISP, "ProfilesManagerDB::getAllUpdates (...) no updates");
    }
    for (const Row& row : result.rows) {
        // The indexes follow the order of the SELECT list, so both must change together. The raw
        // data goes out as stored, even where loadDb would skip the row because it is not JSON.
        updates.profiles.emplace_back(column(row, 0), column(row, 1), column(row, 2), column(row, 3), column(row, 4),
                                      column(row, 5), column(row, 6), column(row, 7));
    }
    return updates;
}

std::string ProfilesManagerDB::getTimeOfLastUpdate() {
    ZUZ_LOG(zuz::LOG_VER1, DISP, "ProfilesManagerDB::getTimeOfLastUpdate(...)");
    // The outer query may also match a NOACK row with the same time, which does no harm because
    // only the time is returned. With no ACK row, max gives NULL, the comparison matches nothing
    // and the result is empty. Text times compare character by character, so '2024-01-09' sorts
    // before '2024-01-10' only because the fields are zero-padded.
    const Result result = Execute("SELECT created_at FROM Profile WHERE created_at = "
                                  "(SELECT max(created_at) FROM Profile WHERE ack_status = 'ACK')",
                                  {}, true);
    if (!result.ok || result.rows.empty()) return std::string();
    return column(result.rows.front(), 0);
}

std::map<std::string, WeatherProfile> ProfilesManagerDB::loadDb() {
    ZUZ_LOG(zuz::LOG_VER1, DISP, "ProfilesManagerDB::loadDb ");
    const Result result = Execute("SELECT profileId, name, type, subType, created_at, raw_data, meta_data, "
                                  "infoMessage FROM Profile WHERE type != 'deleted'",
                                  {}, true);
    if (!result.ok) throw std::runtime_error(kNoTable);
    std::map<std::string, WeatherProfile> profiles;
    if (result.rows.empty()) {
        ZUZ_LOG(zuz::LOG_VER1, DISP, "ProfilesManagerDB::loadDb (...) empty DB");
        return profiles;
    }
    for (const Row& row : result.rows) {
        zuz::com::JsonDocument document;
        // One unreadable row costs only that profile; the row itself stays in the table.
        if (!zuz::com::StringToJson(column(row, 5), document)) continue;
        WeatherProfile profile = profileFromJson(document);
        // The columns win over whatever the JSON holds for these fields, so a change made to the
        // row alone takes effect. The name is not among them and stays as profileFromJson left it.
        profile.profileId = column(row, 0);
        profile.type = column(row, 2);
        profile.subType = column(row, 3);
        profile.createdAt = column(row, 4);
        profile.infoMessage = column(row, 7);
        // The key is read before the move assignment empties the profile, as std::move by itself
        // moves nothing.
        profiles[profile.profileId] = std::move(profile);
    }
    return profiles;
}

std::map<std::string, WeatherProfile> ProfilesManagerDB::loadProfiles() {
    ZUZ_LOG(zuz::LOG_VER1, DISP, "ProfilesManagerDB::loadProfiles (...) ");
    try {
        std::map<std::string, WeatherProfile> profiles = loadDb();
        // Reached for an empty table too, so an empty map with isGood() true means no profiles,
        // while an empty map with isGood() false means that loading failed.
        mGood.store(true);
        return profiles;
    } catch (const std::exception& error) {
        const std::string text = error.what();
        ZUZ_LOG(zuz::LOG_ERROR, DISP,
                "Can not load dispatcher manager profiles from DB: " << (text.empty() ? "Can not parse" : text));
    } catch (...) {
        ZUZ_LOG(zuz::LOG_ERROR, DISP, "Can not load dispatcher manager profiles from DB: Can not parse");
    }
    mGood.store(false);
    return {};
}

}  // namespace dispatcher
