/*
 * Chooses a log level and message from SQLite's compiled threading mode and the flags for opening
 * the database. It logs nothing itself; the caller gets the report.
 */
#include "navdata/sql/ThreadSafetyReport.h"

#include "framework/logger/ILoggerService.h"

namespace sql {

std::optional<ThreadSafetyReport> threadSafetyReport(int threadsafeMode, int openFlags) {
    // sqlite3_threadsafe(): 0 single-thread, 1 serialized, 2 multi-thread.
    switch (threadsafeMode) {
    case 0:
        // Only here do the flags matter: any nonzero value raises the report from information to
        // critical.
        if (openFlags != 0) {
            return ThreadSafetyReport{zuz::LOG_CRITICAL,
                                      "Used SQLite 3 library cannot be used in threaded mode when compiled without "
                                      "thread support"};
        }
        return ThreadSafetyReport{zuz::LOG_INFO, "Used SQLite 3 library is compiled with disabled thread safety!"};
    case 1:
        return ThreadSafetyReport{zuz::LOG_INFO,
                                  "Used SQLite 3 library is compiled with enabled serialized threadsafety"};
    case 2:
        return ThreadSafetyReport{zuz::LOG_INFO,
                                  "Used SQLite 3 library is compiled with enabled threadsafety, but not serialized"};
    default:
        // A mode outside 0 to 2 yields no report.
        return std::nullopt;
    }
}

}  // namespace sql
