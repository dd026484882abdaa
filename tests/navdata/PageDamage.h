#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace kivtest {

/// Writes length bytes of a fixed pseudo-random run at offset into the file at path, and returns the file as it is
/// then.
inline std::vector<char> writeGarbageAt(const std::string& path, std::streamoff offset, std::streamoff length) {
    std::string garbage(static_cast<std::size_t>(length), '\0');
    std::uint32_t state = 2463534242u;
    for (char& c : garbage) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        c = static_cast<char>(state & 0xFF);
    }
    {
        std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(offset);
        file.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
    }
    std::ifstream written(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(written), std::istreambuf_iterator<char>());
}

/// The first row of a query that yields a page number and the page size for one text parameter, on a connection of
/// the test's own that only reads the database at path.
inline std::pair<std::streamoff, std::streamoff> pageAndSize(const std::string& path, const char* sqlText,
                                                              const std::string& parameter) {
    sqlite3* raw = nullptr;
    EXPECT_EQ(sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    std::unique_ptr<sqlite3, int (*)(sqlite3*)> db(raw, sqlite3_close);
    sqlite3_stmt* rawStatement = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db.get(), sqlText, -1, &rawStatement, nullptr), SQLITE_OK) << sqlite3_errmsg(db.get());
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> statement(rawStatement, sqlite3_finalize);
    sqlite3_bind_text(statement.get(), 1, parameter.c_str(), -1, SQLITE_TRANSIENT);
    EXPECT_EQ(sqlite3_step(statement.get()), SQLITE_ROW) << parameter;
    const std::streamoff page = sqlite3_column_int(statement.get(), 0);
    EXPECT_GT(page, 1) << parameter;
    return {page, sqlite3_column_int(statement.get(), 1)};
}

/// Writes bytes of a fixed pseudo-random run over the first page of a table or index of the
/// database at path, as a failing disk or a cut copy leaves them, and returns the file as it is then.
inline std::vector<char> damageFirstPageOf(const std::string& path, const std::string& object) {
    const auto [rootPage, pageSize] = pageAndSize(
        path, "SELECT rootpage, (SELECT page_size FROM pragma_page_size) FROM sqlite_master WHERE name = ?1;", object);
    return writeGarbageAt(path, (rootPage - 1) * pageSize, pageSize);
}

/// Writes up to length bytes of the same run from the first page that a table whose name matches the GLOB pattern
/// holds, as far as the file goes, and returns the file as it is then. The pages are SQLite's own count of them.
inline std::vector<char> damagePagesOfTables(const std::string& path, const std::string& pattern,
                                             std::streamoff length) {
    const auto [page, pageSize] = pageAndSize(
        path, "SELECT MIN(pageno), (SELECT page_size FROM pragma_page_size) FROM dbstat WHERE name GLOB ?1;", pattern);
    const std::streamoff offset = (page - 1) * pageSize;
    const auto size = static_cast<std::streamoff>(std::filesystem::file_size(path));
    return writeGarbageAt(path, offset, std::min(length, size - offset));
}

}  // namespace kivtest
