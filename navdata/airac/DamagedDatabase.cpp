/*
 * Detects damage in a SQLite file, carries that finding through problem texts, and moves the file
 * out of the way. findDatabaseDamage uses a read-only connection of its own and returns the end of
 * a sentence about the file, or nothing when the check passes. damageProblem and
 * namesDatabaseDamage belong together: the first adds the wording by which the second recognises
 * damage in a caught error.
 */
#include "navdata/airac/DamagedDatabase.h"

#include "framework/sqlite/SetAsideCopies.h"
#include "navdata/airac/AiracDataManagerError.h"
#include "navdata/sql/SqliteResultText.h"

#include <sqlite3.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <memory>
#include <system_error>

namespace nav {

namespace {

std::string utcStamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm parts{};
    gmtime_r(&now, &parts);
    char text[32] = {};
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &parts);
    return text;
}

/// The mark between the database's name and the time it was set aside.
constexpr const char* kDamagedMark = ".damaged-";

}  // namespace

std::optional<std::string> findDatabaseDamage(const std::string& path) {
    sqlite3* raw = nullptr;
    const int opened = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
    // Owned before the result is looked at, because SQLite usually hands out a handle even when
    // opening fails, and it must still be closed.
    std::unique_ptr<sqlite3, int (*)(sqlite3*)> db(raw, sqlite3_close);
    if (opened != SQLITE_OK) {
        return "cannot be opened: " + std::string(sqlite3_errstr(opened));
    }
    sqlite3_stmt* rawStatement = nullptr;
    const int prepared = sqlite3_prepare_v2(db.get(), "PRAGMA quick_check;", -1, &rawStatement, nullptr);
    // Declared after db so that it is finalized first; sqlite3_close refuses a connection that
    // still has statements.
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> statement(rawStatement, sqlite3_finalize);
    if (prepared != SQLITE_OK) {
        return "is not readable: " + std::string(sqlite3_errmsg(db.get()));
    }
    const int stepped = sqlite3_step(statement.get());
    // A sound file gives the single row "ok", a damaged one a description of its first fault. A
    // failed step leaves the verdict empty, and the connection's error message is used instead.
    const auto* first = stepped == SQLITE_ROW ? sqlite3_column_text(statement.get(), 0) : nullptr;
    const std::string verdict = first == nullptr ? std::string() : reinterpret_cast<const char*>(first);
    if (verdict != "ok") {
        return "is damaged: " + (verdict.empty() ? std::string(sqlite3_errmsg(db.get())) : verdict);
    }
    return std::nullopt;
}

bool namesDatabaseDamage(const std::string& problem) {
    for (const int code : {SQLITE_CORRUPT, SQLITE_NOTADB}) {
        // Both wordings are searched for, since a problem may carry this program's result text or
        // SQLite's own.
        if (problem.find(sql::sqliteResultText(code)) != std::string::npos ||
            problem.find(sqlite3_errstr(code)) != std::string::npos) {
            return true;
        }
    }
    return false;
}

std::string damageProblem(const std::string& finding) {
    return finding + ": " + sql::sqliteResultText(SQLITE_CORRUPT);
}

std::string setAsideDamagedDatabase(const std::string& path) {
    const std::filesystem::path aside = zuz::newCopyName(path, kDamagedMark, utcStamp());
    std::error_code error;
    // The database moves before its journals, so a failure here throws with the journals still
    // beside it.
    std::filesystem::rename(path, aside, error);
    if (error) {
        throw DamagedDatabaseStaysError("Damaged database " + path + " cannot be set aside: " + error.message(),
                                        error.message());
    }
    // A journal left beside the new file would be rolled back into it.
    for (const char* suffix : zuz::kSqliteJournalSuffixes) {
        const std::filesystem::path journal = path + suffix;
        if (std::filesystem::exists(journal, error)) {
            // The journal takes the copy's new name plus its old suffix, so it still belongs to
            // the file set aside.
            std::filesystem::rename(journal, aside.string() + suffix, error);
        }
    }
    // A disk that damages the file at every start would otherwise fill up with copies.
    zuz::dropOldestCopies(path, kDamagedMark, aside);
    return aside.string();
}

}  // namespace nav
