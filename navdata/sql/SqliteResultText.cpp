/*
 * Turns a SQLite result code into a message by using the code as an index into a fixed table.
 * Codes that are no problem give an empty text, and codes outside the table give a general text
 * with the number in it.
 */
#include "navdata/sql/SqliteResultText.h"

#include <array>

namespace sql {

std::string sqliteResultText(int code) {
    // The position is the code, 0 to 26, so the order must not change: code 5 has to land on
    // SQLITE_BUSY. A size larger than the list would leave null pointers at the end, from which no
    // string can be made.
    static const std::array<const char*, 27> texts = {
        "",
        "Generic SQL error or missing database. (SQLITE_ERROR)",
        "Internal logic error in SQLite. (SQLITE_INTERNAL)",
        "Access permission denied. (SQLITE_PERM)",
        "SQLite callback requested an abort. (SQLITE_ABORT)",
        "The database file is locked, try it later. (SQLITE_BUSY)",
        "A table in the database is locked. (SQLITE_LOCKED)",
        "A memory allocation failed. (SQLITE_NOMEM)",
        "Attempt to write a readonly database. (SQLITE_READONLY)",
        "Operation terminated by sqlite3_interrupt(). (SQLITE_INTERRUPT)",
        "Some kind of disk I/O error occurred. (SQLITE_IOERR)",
        "The database disk image is malformed. (SQLITE_CORRUPT)",
        "Unknown opcode in sqlite3_file_control(). (SQLITE_NOTFOUND)",
        "Insertion failed because database is full. (SQLITE_FULL)",
        "Unable to open the database file. (SQLITE_CANTOPEN)",
        "Database lock protocol error. (SQLITE_PROTOCOL)",
        "Database is empty. (SQLITE_EMPTY)",
        "The database schema changed. (SQLITE_SCHEMA)",
        "String or BLOB exceeds size limit. (SQLITE_TOOBIG)",
        "Abort due to constraint violation. (SQLITE_CONSTRAINT)",
        "Data type mismatch. (SQLITE_MISMATCH)",
        "SQLite 3 Library used incorrectly. (SQLITE_MISUSE)",
        "Uses OS features not supported on host. (SQLITE_NOLFS)",
        "Authorization denied. (SQLITE_AUTH)",
        "Auxiliary database format error. (SQLITE_FORMAT)",
        "2nd parameter to sqlite3_bind out of range. (SQLITE_RANGE)",
        "File opened that is not a database file. (SQLITE_NOTADB)",
    };
    // SQLITE_ROW and SQLITE_DONE are the normal answers of sqlite3_step and lie beyond the table.
    if (code == 100 || code == 101) {
        return {};
    }
    // Extended codes are not cut down to their primary code: 1555 is a constraint violation (19 in
    // its low byte) but gets the unknown text.
    if (code >= 0 && code < static_cast<int>(texts.size())) {
        return texts[static_cast<std::size_t>(code)];
    }
    return "Unknown SQLite 3 error code " + std::to_string(code);
}

}  // namespace sql
