#pragma once

#include <atomic>

namespace sql {
class ISqlClient;
}

namespace nav {

/// The trigram index that finds airports whose name contains a text. It lives in side tables of
/// the served database, so the supplier's tables keep their rows and columns, and it goes with
/// the file: a new cycle's database is indexed when it is first opened, and an index that no
/// longer matches the airport table is built again.
class AirportNameIndex {
public:
    /// The ids under which the client's callbacks serve `currentCheckSql` and `pagesCheckSql`.
    AirportNameIndex(int currentCheckStatement, int pagesCheckStatement)
        : mCurrentCheck(currentCheckStatement), mPagesCheck(pagesCheckStatement) {}

    /// One row with a count: 1 when the database holds an index of its present airport table.
    static const char* currentCheckSql();
    /// A row for the first fault SQLite finds on the pages of the index's tables; none while they are sound.
    static const char* pagesCheckSql();
    /// The condition on `lido_atr_airports` that selects the rows whose rowid the index finds for
    /// the phrase parameter "$name_phrase".
    static const char* candidatesCondition();

    /// Builds the index unless the database holds a current one, whose pages are then checked. A database that
    /// cannot take it is logged and searched by scanning; damage is thrown, as anywhere in the file.
    void refresh(sql::ISqlClient& client);
    bool ready() const { return mReady; }

private:
    bool current(sql::ISqlClient& client) const;
    void requireReadablePages(sql::ISqlClient& client) const;
    static void build(sql::ISqlClient& client);

    const int mCurrentCheck;
    const int mPagesCheck;
    std::atomic<bool> mReady{false};
};

}  // namespace nav
