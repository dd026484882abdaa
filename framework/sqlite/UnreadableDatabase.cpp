#include "framework/sqlite/UnreadableDatabase.h"

#include "framework/logger/Logger.h"
#include "framework/sqlite/SetAsideCopies.h"
#include "framework/time/CurrentTime.h"

#include <sqlite3.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <memory>
#include <system_error>

namespace zuz {

namespace {

namespace fs = std::filesystem;

/// What of SQLite's finding goes into the log line.
constexpr std::size_t kMaxFindingChars = 160;

bool namesDamage(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

std::string oneLine(std::string text) {
    std::replace(text.begin(), text.end(), '\n', ' ');
    if (text.size() > kMaxFindingChars) {
        text.resize(kMaxFindingChars);
        text += "...";
    }
    return text;
}

/// What SQLite says is wrong with the file as a database; none when it reads, cannot be
/// opened at all (missing, no access) or is only kept from being read by a lock.
std::optional<std::string> findDamage(const std::string& path) {
    sqlite3* rawDatabase = nullptr;
    const int opened = sqlite3_open_v2(path.c_str(), &rawDatabase, SQLITE_OPEN_READONLY, nullptr);
    const std::unique_ptr<sqlite3, int (*)(sqlite3*)> database(rawDatabase, sqlite3_close);
    if (opened != SQLITE_OK) {
        return std::nullopt;
    }
    // No busy handler: a file another connection keeps locked is in use, not damaged, and is left to the
    // caller's own open, which waits for it.
    sqlite3_stmt* rawStatement = nullptr;
    // One finding is enough to know; reading on after it only costs time.
    const int prepared = sqlite3_prepare_v2(database.get(), "PRAGMA quick_check(1)", -1, &rawStatement, nullptr);
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> statement(rawStatement, sqlite3_finalize);
    if (prepared != SQLITE_OK) {
        return namesDamage(sqlite3_extended_errcode(database.get())) ? std::optional(oneLine(sqlite3_errmsg(database.get())))
                                                                     : std::nullopt;
    }
    const int stepped = sqlite3_step(statement.get());
    if (stepped == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(statement.get(), 0);
        const std::string verdict = text != nullptr ? reinterpret_cast<const char*>(text) : std::string();
        if (verdict == "ok") {
            return std::nullopt;
        }
        return oneLine(std::string(sqlite3_errstr(SQLITE_CORRUPT)) + ": " + verdict);
    }
    return namesDamage(sqlite3_extended_errcode(database.get())) ? std::optional(oneLine(sqlite3_errmsg(database.get())))
                                                                 : std::nullopt;
}

std::string utcStamp() {
    const std::time_t now = static_cast<std::time_t>(currentTime());
    std::tm parts{};
    gmtime_r(&now, &parts);
    char text[32] = {};
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &parts);
    return text;
}

}  // namespace

std::optional<std::string> setAsideUnreadableDatabase(const std::string& path, ModuleId module) {
    const std::optional<std::string> damage = findDamage(path);
    if (!damage) {
        return std::nullopt;
    }
    const fs::path aside = newCopyName(path, kUnreadableDatabaseMark, utcStamp());
    std::error_code error;
    fs::rename(path, aside, error);
    if (error) {
        ZUZ_LOG(LOG_ERROR, module,
                "Unreadable database " << path << " (" << *damage << ") cannot be set aside"
                                       << ": " << error.message() << "; it stays as it is");
        return std::nullopt;
    }
    for (const char* suffix : kSqliteJournalSuffixes) {
        const fs::path journal = path + suffix;
        if (!nameIsTaken(journal)) {
            continue;
        }
        fs::rename(journal, aside.string() + suffix, error);
        if (error) {
            // Read into the new database it would bring the damage back.
            fs::remove(journal, error);
        }
    }
    dropOldestCopies(path, kUnreadableDatabaseMark, aside);
    ZUZ_LOG(LOG_WARN, module,
            "Unreadable database " << path << " (" << *damage << ") set aside as " << aside.string()
                                   << "; a new empty one takes its place");
    return aside.string();
}

}  // namespace zuz
