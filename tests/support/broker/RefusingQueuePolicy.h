#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kivtest {

/// A policy of the test broker under which one queue refuses every publication (max-length 0, overflow
/// reject-publish): the broker nacks what is routed to it, as it does for a full ground queue set to reject
/// publishes, while the connection stays up. The test command runs broker tests side by side on one broker,
/// so the policy's pattern names that queue alone. Set through scripts/broker-fault on the broker the
/// environment names (KIV_BROKER_NODE and the rest, as scripts/broker exports them); lifted by lift() or at
/// the latest by the destructor.
class RefusingQueuePolicy {
public:
    explicit RefusingQueuePolicy(std::string queue);
    ~RefusingQueuePolicy();
    RefusingQueuePolicy(const RefusingQueuePolicy&) = delete;
    RefusingQueuePolicy& operator=(const RefusingQueuePolicy&) = delete;

    /// Sets the policy; the broker applies it to the queue a moment later.
    ::testing::AssertionResult apply();
    ::testing::AssertionResult lift();

    /// The pattern that matches the queue's name whole and nothing else.
    static std::string patternOf(const std::string& queue);

private:
    ::testing::AssertionResult run(const std::vector<std::string>& arguments);

    std::string mQueue;
    std::string mName;
    bool mApplied = false;
};

}  // namespace kivtest
