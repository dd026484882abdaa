/*
 * Drives one broker node through script steps: run() hands mVariables to the script and merges the
 * KIV_ lines it prints back in, so the port printed by one step is what endpoint() reports later.
 */
#include "tests/messaging/amqp/support/PrivateBroker.h"

#include "tests/support/broker/BrokerScript.h"

#include <unistd.h>

#include <cstdlib>
#include <sstream>

namespace kivtest {

PrivateBroker::PrivateBroker() {
    mVariables["KIV_BROKER_OWNER"] = std::to_string(::getpid());
    mOk = run("start", std::chrono::seconds(240));
}

PrivateBroker::~PrivateBroker() {
    if (mVariables.count("KIV_BROKER_DIR") != 0) run("remove", std::chrono::seconds(90));
}

BrokerEndpoint PrivateBroker::endpoint() const {
    const auto port = mVariables.find("KIV_TEST_AMQP_PORT");
    // Port 0 stands for a port not yet reported.
    return BrokerEndpoint{"127.0.0.1", port == mVariables.end() ? 0 : std::atoi(port->second.c_str())};
}

bool PrivateBroker::run(const std::string& step, std::chrono::seconds limit) {
    const BrokerScriptRun run = runBrokerFault({step}, mVariables, limit);
    // Parsed even when the step failed, so a start that printed KIV_BROKER_DIR before failing is
    // still followed by the removal in the destructor.
    std::istringstream lines(run.output);
    for (std::string line; std::getline(lines, line);) {
        const auto equals = line.find('=');
        if (line.rfind("KIV_", 0) == 0 && equals != std::string::npos) {
            mVariables[line.substr(0, equals)] = line.substr(equals + 1);
        }
    }
    if (!run.ok) mFailure = "broker-fault " + step + (run.timedOut ? " timed out" : " failed") + ":\n" + run.output;
    return run.ok;
}

}  // namespace kivtest
