#include "framework/sqlite/UnreadableDatabase.h"

#include "framework/logger/Logger.h"
#include "framework/time/CurrentTime.h"

#include <sqlite3.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <memory>
#include <system_error>
#include <tuple>
#include <vector>

namespace zuz {

namespace {

namespace fs = std::filesystem;

/// SQLite keeps these beside a database; one left beside the new file would be read into it.
constexpr const char* kJournalSuffixes[] = {"-journal", "-wal", "-shm"};
/// What of SQLite's finding goes into the log line.
constexpr std::size_t kMaxFindingChars = 160;
/// Set-aside names tried within one second before giving up.
constexpr int kMaxNamesPerSecond = 1000;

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

bool isTaken(const fs::path& path) {
    std::error_code error;
    return fs::symlink_status(path, error).type() != fs::file_type::not_found && !error;
}

std::optional<fs::path> freeAsideName(const std::string& path) {
    const std::string base = path + kUnreadableDatabaseMark + utcStamp();
    for (int i = 1; i <= kMaxNamesPerSecond; ++i) {
        const fs::path candidate = i == 1 ? fs::path(base) : fs::path(base + "-" + std::to_string(i));
        if (!isTaken(candidate)) {
            return candidate;
        }
    }
    return std::nullopt;
}

bool isJournalName(const std::string& name) {
    return std::any_of(std::begin(kJournalSuffixes), std::end(kJournalSuffixes), [&name](const char* suffix) {
        const std::string end(suffix);
        return name.size() > end.size() && name.compare(name.size() - end.size(), end.size(), end) == 0;
    });
}

/// Orders copies by the time they were set aside, then by their number within that second.
std::tuple<std::string, long> ageKey(const std::string& rest) {
    const std::size_t dash = rest.find('-');
    if (dash == std::string::npos) {
        return {rest, 1};
    }
    const std::string number = rest.substr(dash + 1);
    const bool digits = !number.empty() && number.size() < 9 &&
                        std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; });
    return {rest.substr(0, dash), digits ? std::stol(number) : 0};
}

void removeWithJournals(const fs::path& copy) {
    std::error_code error;
    fs::remove(copy, error);
    for (const char* suffix : kJournalSuffixes) {
        fs::remove(copy.string() + suffix, error);
    }
}

/// The copy just made stays whatever the clock said when older ones were made.
void dropOldestCopies(const std::string& path, const fs::path& newest) {
    const fs::path file(path);
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    const std::string prefix = file.filename().string() + kUnreadableDatabaseMark;
    std::vector<std::pair<std::tuple<std::string, long>, fs::path>> copies;
    std::error_code error;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        if (name.compare(0, prefix.size(), prefix) == 0 && !isJournalName(name)) {
            copies.emplace_back(ageKey(name.substr(prefix.size())), entry->path());
        }
    }
    if (copies.size() <= kKeptUnreadableCopies) {
        return;
    }
    std::sort(copies.begin(), copies.end());
    std::size_t surplus = copies.size() - kKeptUnreadableCopies;
    for (std::size_t i = 0; surplus > 0 && i < copies.size(); ++i) {
        if (copies[i].second.filename() != newest.filename()) {
            removeWithJournals(copies[i].second);
            --surplus;
        }
    }
}

}  // namespace

std::optional<std::string> setAsideUnreadableDatabase(const std::string& path, ModuleId module) {
    const std::optional<std::string> damage = findDamage(path);
    if (!damage) {
        return std::nullopt;
    }
    const std::optional<fs::path> aside = freeAsideName(path);
    std::error_code error;
    if (aside) {
        fs::rename(path, *aside, error);
    }
    if (!aside || error) {
        ZUZ_LOG(LOG_ERROR, module,
                "Unreadable database " << path << " (" << *damage << ") cannot be set aside"
                                       << (error ? ": " + error.message() : std::string()) << "; it stays as it is");
        return std::nullopt;
    }
    for (const char* suffix : kJournalSuffixes) {
        const fs::path journal = path + suffix;
        if (!isTaken(journal)) {
            continue;
        }
        fs::rename(journal, aside->string() + suffix, error);
        if (error) {
            // Read into the new database it would bring the damage back.
            fs::remove(journal, error);
        }
    }
    dropOldestCopies(path, *aside);
    ZUZ_LOG(LOG_WARN, module,
            "Unreadable database " << path << " (" << *damage << ") set aside as " << aside->string()
                                   << "; a new empty one takes its place");
    return aside->string();
}

}  // namespace zuz
