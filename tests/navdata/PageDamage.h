#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace kivtest {

/// Writes bytes of a fixed pseudo-random run over the first page of a table or index of the
/// database at path, as a failing disk or a cut copy leaves them, and returns the file as it is then.
inline std::vector<char> damageFirstPageOf(const std::string& path, const std::string& object) {
    int pageSize = 0;
    int rootPage = 0;
    {
        sqlite3* raw = nullptr;
        EXPECT_EQ(sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        std::unique_ptr<sqlite3, int (*)(sqlite3*)> db(raw, sqlite3_close);
        sqlite3_stmt* rawStatement = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db.get(), "SELECT rootpage, (SELECT page_size FROM pragma_page_size) FROM "
                                               "sqlite_master WHERE name = ?1;",
                                     -1, &rawStatement, nullptr),
                  SQLITE_OK);
        std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> statement(rawStatement, sqlite3_finalize);
        sqlite3_bind_text(statement.get(), 1, object.c_str(), -1, SQLITE_TRANSIENT);
        EXPECT_EQ(sqlite3_step(statement.get()), SQLITE_ROW) << object;
        rootPage = sqlite3_column_int(statement.get(), 0);
        pageSize = sqlite3_column_int(statement.get(), 1);
    }
    EXPECT_GT(rootPage, 1) << object;
    std::string garbage(static_cast<std::size_t>(pageSize), '\0');
    std::uint32_t state = 2463534242u;
    for (char& c : garbage) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        c = static_cast<char>(state & 0xFF);
    }
    {
        std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(static_cast<std::streamoff>(rootPage - 1) * pageSize);
        file.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
    }
    std::ifstream written(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(written), std::istreambuf_iterator<char>());
}

}  // namespace kivtest
