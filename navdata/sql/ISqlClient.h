#pragma once

#include "navdata/sql/ISqlStatement.h"

#include <memory>
#include <string>

namespace sql {

/// A registered user of a served database; statements are addressed by the ids of its callbacks.
class ISqlClient {
public:
    /// Runs a text without parameters once; true when it ran to a row or to its end.
    virtual bool execute(const std::string& sqlText) = 0;
    /// A handle that holds the server lock while it lives; empty when the statement is unavailable.
    virtual std::unique_ptr<ISqlStatement> getStatement(int statementId) = 0;
    /// A handle for a statement that only reads, on the server's search connection: it holds the
    /// search lock alone, so a long search leaves the other statements free. Where the server has
    /// no such connection, the same as getStatement. Take no other statement while it lives.
    virtual std::unique_ptr<ISqlStatement> getSearchStatement(int statementId) { return getStatement(statementId); }
    virtual void releaseStatements() = 0;
    virtual ~ISqlClient() = default;
};

}  // namespace sql
