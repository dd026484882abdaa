/*
 * Ends the block on the master database at most once, by reopen() or by the destructor.
 */
#include "navdata/airac/BlockedDatabase.h"

#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"

#include <exception>

namespace nav {

void BlockedDatabase::reopen() {
    if (!mBlocked) {
        return;
    }
    // Cleared first, so that when unblock() throws, the destructor does not call it again.
    mBlocked = false;
    mServer.unblock();
}

BlockedDatabase::~BlockedDatabase() {
    try {
        reopen();
    } catch (const std::exception& e) {
        ZUZ_LOG(zuz::LOG_ERROR, zuz::modules::ARDM, "Navigation database reopened with an error: " << e.what());
    }
}

}  // namespace nav
