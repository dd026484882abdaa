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
    virtual void releaseStatements() = 0;
    virtual ~ISqlClient() = default;
};

}  // namespace sql
