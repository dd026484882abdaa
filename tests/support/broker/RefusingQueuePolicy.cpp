/*
 * Switches one queue of the test broker to refusing publications and back again, by running the
 * broker-fault script through runBrokerFault. Setting and clearing share run(), which checks the
 * environment first and turns the script's outcome into a gtest result. mApplied records whether
 * the destructor still has a policy to clear.
 */
#include "tests/support/broker/RefusingQueuePolicy.h"

#include "tests/support/broker/BrokerScript.h"

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <utility>
#include <vector>

namespace kivtest {

namespace {

// An Erlang VM starts for each rabbitmqctl call: seconds on a loaded machine.
constexpr std::chrono::seconds kStepLimit{120};

}  // namespace

RefusingQueuePolicy::RefusingQueuePolicy(std::string queue)
    : mQueue(std::move(queue)), mName("kiv-refuse-" + mQueue) {}

RefusingQueuePolicy::~RefusingQueuePolicy() {
    // A destructor has no way to return the result, so a failed clearing goes unreported here; a
    // case that cares calls lift() itself.
    if (mApplied) {
        (void)lift();
    }
}

std::string RefusingQueuePolicy::patternOf(const std::string& queue) {
    std::string pattern = "^";
    for (const char c : queue) {
        // Whatever is not a letter or digit gets a backslash, so that a dot matches only a dot:
        // kiv.e2e.7 becomes ^kiv\.e2e\.7$. The cast is needed because isalnum is undefined for
        // negative char values.
        if (std::isalnum(static_cast<unsigned char>(c)) == 0) {
            pattern += '\\';
        }
        pattern += c;
    }
    return pattern + "$";
}

::testing::AssertionResult RefusingQueuePolicy::apply() {
    ::testing::AssertionResult result =
        run({"policy", mName, patternOf(mQueue), R"({"max-length":0,"overflow":"reject-publish"})"});
    if (result) {
        mApplied = true;
    }
    return result;
}

::testing::AssertionResult RefusingQueuePolicy::lift() {
    ::testing::AssertionResult result = run({"clear-policy", mName});
    // After a failed clearing mApplied stays set, so the destructor tries once more.
    if (result) {
        mApplied = false;
    }
    return result;
}

::testing::AssertionResult RefusingQueuePolicy::run(const std::vector<std::string>& arguments) {
    // Checked before the script runs, so that the failure names the variable that is not set.
    for (const char* name : {"KIV_BROKER_DIR", "KIV_BROKER_NODE", "KIV_TEST_AMQP_PORT", "KIV_TEST_EPMD_PORT"}) {
        if (std::getenv(name) == nullptr) {
            return ::testing::AssertionFailure()
                   << name << " is not set: a policy needs the broker that scripts/broker started";
        }
    }
    const BrokerScriptRun run = runBrokerFault(arguments, {}, kStepLimit);
    if (!run.ok) {
        return ::testing::AssertionFailure() << "broker-fault " << arguments.front()
                                             << (run.timedOut ? " timed out" : " failed") << ":\n" << run.output;
    }
    return ::testing::AssertionSuccess();
}

}  // namespace kivtest
