/*
 * Ties the hold on the given recursive mutex to the wrapper's lifetime: locked in the constructor,
 * unlocked in the destructor.
 */
#include "navdata/sql/LockedSqlStatementWrapper.h"

namespace sql {

LockedSqlStatementWrapper::LockedSqlStatementWrapper(ISqlStatement& statement, std::recursive_mutex& serverMutex)
    : mStatement(statement), mMutex(serverMutex) {
    mMutex.lock();
}

LockedSqlStatementWrapper::~LockedSqlStatementWrapper() {
    mMutex.unlock();
}

}  // namespace sql
