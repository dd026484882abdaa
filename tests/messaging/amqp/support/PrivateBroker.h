#pragma once

#include "tests/messaging/amqp/support/BrokerTestKit.h"

#include <chrono>
#include <map>
#include <string>

namespace kivtest {

/// A RabbitMQ node of the test's own, driven through scripts/broker-fault, so that
/// it can be killed, frozen and restarted while the shared test broker stays up.
/// The node is removed by the destructor, and by the script should the test die.
class PrivateBroker {
public:
    /// Starts the node; ok() tells whether it runs.
    PrivateBroker();
    ~PrivateBroker();
    PrivateBroker(const PrivateBroker&) = delete;
    PrivateBroker& operator=(const PrivateBroker&) = delete;

    bool ok() const { return mOk; }
    /// What the last failed step printed.
    const std::string& failure() const { return mFailure; }
    BrokerEndpoint endpoint() const;

    /// SIGKILL, as a crash; returns once the port is closed.
    bool kill() { return run("kill", std::chrono::seconds(60)); }
    bool freeze() { return run("freeze", std::chrono::seconds(30)); }
    bool thaw() { return run("thaw", std::chrono::seconds(30)); }
    /// The node again on the same port.
    bool restart() { return run("restart", std::chrono::seconds(240)); }

private:
    /// Runs one step of the script with the node's variables; false on a failure or
    /// when it outlasts the limit (then its whole process group is killed).
    bool run(const std::string& step, std::chrono::seconds limit);

    std::map<std::string, std::string> mVariables;
    bool mOk = false;
    std::string mFailure;
};

}  // namespace kivtest
