#pragma once

#include <chrono>
#include <map>
#include <string>
#include <vector>

namespace kivtest {

/// What one step of scripts/broker-fault printed, and whether it ended well within its limit.
struct BrokerScriptRun {
    bool ok = false;
    bool timedOut = false;
    std::string output;
};

/// Runs scripts/broker-fault with the arguments, in the test's environment with the given variables in place
/// of those it has. A step that outlasts its limit is ended with its whole process group.
BrokerScriptRun runBrokerFault(const std::vector<std::string>& arguments,
                               const std::map<std::string, std::string>& variables, std::chrono::seconds limit);

}  // namespace kivtest
