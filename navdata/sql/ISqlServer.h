#pragma once

#include <string>

namespace sql {

class ISqlClient;
class ServerCallbacks;

/// A served database shared by registered clients.
class ISqlServer {
public:
    /// The callbacks are not owned and must outlive the client.
    virtual ISqlClient* registerClient(const std::string& name, ServerCallbacks& callbacks, bool logProblems) = 0;
    virtual void releaseClient(ISqlClient* client) = 0;
    /// Closes the database and keeps every other user out until unblock() on the same thread.
    virtual void closeAndBlock() = 0;
    virtual void unblock() = 0;
    virtual const std::string& getDatabasePath() const = 0;
    /// False while no connection is open: no file name was given, or the file could not be opened.
    virtual bool isOpen() const = 0;
    virtual ~ISqlServer() = default;
};

}  // namespace sql
