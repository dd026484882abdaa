#pragma once

#include "navdata/airac/NavPoint.h"
#include "navdata/airac/PointTableClbk.h"

#include <memory>

namespace sql {
class ISqlClient;
class ISqlServer;
class ISqlStatement;
}  // namespace sql

namespace nav {

/// The point queries shared by waypoints and navaids, over the table their callbacks describe.
class PointTableQuery : public NavPoint {
public:
    PointTableQuery(sql::ISqlServer& masterDb, const std::string& clientName, std::unique_ptr<PointTableClbk> callbacks);
    ~PointTableQuery() override;
    PointTableQuery(const PointTableQuery&) = delete;
    PointTableQuery& operator=(const PointTableQuery&) = delete;

    void searchByText(const std::string& text, std::vector<SearchResultEntry>& results) override;
    bool findByIdentAndLabel(const std::string& ident, const std::string& label, NavPointInfo& info) override;
    bool findByIdent(const std::string& ident, NavPointInfo& info) override;
    bool findAllByIdent(const std::string& ident, std::vector<NavPointInfo>& points) override;
    void loadAll() override;

private:
    /// On the search connection when search is set.
    std::unique_ptr<sql::ISqlStatement> statement(int id, bool search = false);
    /// The search statement for a text, bound.
    std::unique_ptr<sql::ISqlStatement> searchStatement(const std::string& text);
    NavPointInfo readPoint(sql::ISqlStatement& row) const;

    sql::ISqlClient* mClient = nullptr;
    sql::ISqlServer& mServer;
    std::unique_ptr<PointTableClbk> mCallbacks;
    const PointTableSpec& mSpec;
};

/// Fixed notation with six decimals, as the search list shows positions.
std::string doubleToFixedString(double value);

}  // namespace nav
