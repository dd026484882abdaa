#pragma once

#include "framework/sqlite/SqliteWrapper.h"
#include "services/dispatcher/WeatherProfile.h"

#include <atomic>
#include <map>
#include <string>

namespace zuz::com {
struct AocFlightProfiles;
struct AocProfile;
}  // namespace zuz::com

namespace dispatcher {

/// The dispatcher's weather-settings profiles in "profiles.sqlite3", one row of
/// the table Profile per profile, with whether the ground service has
/// acknowledged the stored version ("ACK") or not yet ("NOACK"). A deleted
/// profile keeps its row, typed "deleted", until its deletion is acknowledged.
///
/// Every value reaches SQLite as a bound parameter, so ids and names may hold
/// any text. Only the table "Profile" can be created or dropped.
class ProfilesManagerDB : public zuz::SqliteWrapper {
public:
    ProfilesManagerDB() : SqliteWrapper(zuz::moduleId("DISP")) {}

    static constexpr const char* kTable = "Profile";
    static constexpr int kColumnCount = 9;

    bool prepareTable(const std::string& tableName);
    /// Throws std::runtime_error("Profile table does not exist") when the statement fails.
    bool dropTable(const std::string& tableName);
    /// The number of columns of the table Profile; 0 when there is none.
    int countColumns();

    /// Inserts or replaces the row of the profile; false for an empty id.
    bool addProfile(const WeatherProfile& profile);
    /// Rewrites the row of the profile with the given time; a missing row is no error.
    bool updateProfile(const WeatherProfile& profile, const std::string& createdAt);
    /// Takes name, data and time of a renaming the ground service confirmed; the row becomes "ACK".
    bool renameProfile(const zuz::com::AocProfile& item);
    bool ackProfile(const std::string& profileId);
    bool deleteProfile(const std::string& profileId);
    bool clearProfiles();

    /// Every "NOACK" row as an item of a list without flight identification.
    /// Throws std::runtime_error("Profile table does not exist") when the query fails.
    zuz::com::AocFlightProfiles getAllUpdates();
    /// The newest created_at of the acknowledged rows; empty when none or on failure.
    std::string getTimeOfLastUpdate();
    /// The profiles not deleted, by id; rows whose raw data is not JSON are skipped.
    /// Throws std::runtime_error on a failing query or a bad tiles text.
    std::map<std::string, WeatherProfile> loadDb();
    /// As loadDb, catching every error: then empty and not good.
    std::map<std::string, WeatherProfile> loadProfiles();
    bool isGood() const { return mGood.load(); }

    static const char* ackText(bool acked) { return acked ? "ACK" : "NOACK"; }

private:
    std::atomic<bool> mGood{false};
};

}  // namespace dispatcher
