// The aircraft states held through a refusal, driven event by event: what is held, what a try carries, and what
// the user is told, for the orders in which states are made, go out and come back.

#include "messaging/efb/RefusedStates.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

// Named: the test files of a suite are compiled together.
namespace refused_states_test {

using zuz::com::RefusedStates;
using zuz::com::StampedState;
using zuz::com::StampedStates;
using zuz::com::StatesRefusal;

// Event times are offsets from this base in seconds. The step labels subtract it, so a refusal at
// `kStart` reads "refused at 0" in a failure message.
constexpr std::int64_t kStart = 1796904000;
// Taken from the header so that the cases follow a change of the rule. A refusal at `kStart` must
// leave the states not due at `kStart + kRetry - 1` and due one second later.
constexpr std::int64_t kRetry = zuz::com::kRefusedRetrySeconds;
// How long refusals may go on before the holder gives up: after a first refusal at `kStart`, the
// one at `kStart + kLimit + 1` is expected as `GivenUp`.
constexpr std::int64_t kLimit = zuz::com::kRefusedRetryLimitSeconds;
// The wait after giving up, counted from the latest refusal. One at `kStart + kLimit + 1` is not
// due at `kStart + kLimit + kSlow` but is a second later.
constexpr std::int64_t kSlow = zuz::com::kHeldStatesRetrySeconds;

/// States given as "type:value" with an empty subType, all with one stamp.
StampedStates states(std::uint64_t stamp, const std::vector<std::string>& typedValues) {
    StampedStates made;
    for (const std::string& typed : typedValues) {
        // The first colon splits: "fplan:F1" gives 5, so the type is "fplan" and the value "F1".
        // With no colon, `npos + 1` wraps to 0 and the whole text becomes both type and value.
        const std::size_t colon = typed.find(':');
        // Both times are `kStart` for every state, so the states of a case differ only in type,
        // value and stamp.
        made.push_back(StampedState{
            zuz::com::AocEfbStateNotification(typed.substr(0, colon), "", typed.substr(colon + 1), kStart, kStart),
            stamp});
    }
    return made;
}

/// "type:value" of each state, in their order.
std::vector<std::string> described(const StampedStates& taken) {
    std::vector<std::string> text;
    for (const StampedState& state : taken) {
        // The stamp and the subType are left out, so a comparison of this text shows which value
        // was carried but not under which stamp.
        text.push_back(state.state.type + ":" + state.state.value);
    }
    return text;
}

/// One event and whether the holder answered it as expected.
struct Step {
    // Used only as the message when the step fails.
    std::string event;
    // Returns true where the holder gives no answer to check; such an event shows its effect only
    // in later steps or in the final counts.
    std::function<bool(RefusedStates&)> apply;
};

Step goesOut(std::uint64_t stamp, std::vector<std::string> values) {
    // Captured by copy, because the step is stored in the case and runs long after this function
    // has returned.
    return {"goes out", [=](RefusedStates& held) {
                held.goesOut(states(stamp, values));
                return true;
            }};
}

Step hold(std::uint64_t stamp, std::vector<std::string> values, std::int64_t at) {
    return {"held", [=](RefusedStates& held) {
                // `at` matters after a give-up: a state made then brings the next try forward to
                // `kRetry` after the last try began, instead of `kSlow` after the last refusal.
                held.hold(states(stamp, values), at);
                return true;
            }};
}

/// The broker took a publication of another kind.
Step otherTaken(std::int64_t at) {
    return {"another taken", [=](RefusedStates& held) {
                // Before the give-up this must not shorten the pause: taken at `kStart + 1`, the
                // states are still not due at `kStart + kRetry - 1`. After it, one such event
                // earns one early try, and a second after that try is refused earns none.
                held.otherTaken(at);
                return true;
            }};
}

Step refused(std::uint64_t stamp, std::vector<std::string> values, std::int64_t at, StatesRefusal told) {
    // The refused states are written out again with one stamp for the whole list, not reused from
    // the try before. The expected answers run `First`, then `Again` within the bound, `GivenUp`
    // once, and `StillHeld` from then on.
    return {"refused at " + std::to_string(at - kStart),
            [=](RefusedStates& held) { return held.refused(states(stamp, values), at) == told; }};
}

Step due(std::int64_t at, bool isDue) {
    // Only asks and takes nothing, so a case can check the second before an edge and then go on to
    // the try at the edge itself.
    return {"due at " + std::to_string(at - kStart), [=](RefusedStates& held) { return held.due(at) == isDue; }};
}

/// The try at that time carries those states, which then go out.
Step tried(std::int64_t at, std::vector<std::string> carried) {
    return {"tried at " + std::to_string(at - kStart), [=](RefusedStates& held) {
                // A try that is not due fails the step before anything is taken, so the holder
                // keeps its states for the steps that follow.
                if (!held.due(at)) {
                    return false;
                }
                held.tryStarts(at);
                // Taking empties the holder: cases that end with a try expect a held count of 0.
                const StampedStates taken = held.takeForTry();
                // The try is reported as going out like any first publication, since the holder
                // must know the newest of each kind sent when a refusal comes back. An older
                // "profile:P3" refused after "profile:P5" went out is not held again.
                held.goesOut(taken);
                // Order counts as well as content: the vectors must match element by element.
                return described(taken) == carried;
            }};
}

Step taken(std::int64_t at, bool told) {
    // The answer is whether the user had been told of a refusal that is now over. After one
    // refusal the first `taken` gives true and the next one false.
    return {"taken", [=](RefusedStates& held) { return held.taken(at) == told; }};
}

Step connectionLost(std::vector<std::string> lost) {
    return {"the connection is lost",
            [=](RefusedStates& held) { return described(held.connectionLost()) == lost; }};
}

struct StatesCase {
    std::string name;
    std::vector<Step> steps;
    // Expected at the end, apart from the count: it stays true while a try is out with its outcome
    // unknown, even though nothing is held then.
    bool holding;
    // States still in the holder after the last step, so those carried by an unanswered try do not
    // count.
    std::size_t held;
};

// Lets GoogleTest print a case by its name instead of its raw bytes. It is found through the
// namespace of `StatesCase`, so it has to stay beside it.
std::ostream& operator<<(std::ostream& out, const StatesCase& c) { return out << c.name; }

class RefusedStatesTest : public ::testing::TestWithParam<StatesCase> {};

TEST_P(RefusedStatesTest, HoldsTheNewestOfEachKindAndTellsEachRefusalOnce) {
    // A new holder for each case, so no refusal or clock carries over from one to the next.
    RefusedStates held;
    for (const Step& step : GetParam().steps) {
        // A failed step does not stop the case, so later failures may only follow from the first
        // one reported.
        EXPECT_TRUE(step.apply(held)) << step.event;
    }
    EXPECT_EQ(held.holding(), GetParam().holding);
    EXPECT_EQ(held.heldCount(), GetParam().held);
}

// Steps run in the order listed, and their times must fit the clocks together. In the case with a
// made state after the give-up, the last try begins at `kLimit` and is refused at `kLimit + 1`;
// the state made at `kLimit + 2` is due at `kLimit + kRetry`, so the pause runs from the start of
// the try, not from its refusal. Before the give-up it is counted from the refusal.
INSTANTIATE_TEST_SUITE_P(
    Events, RefusedStatesTest,
    ::testing::Values(
        StatesCase{"nothing refused: nothing held", {goesOut(1, {"fplan:F1"})}, false, 0},
        StatesCase{"refused: told, held and tried at the refusal rule's time",
                   {goesOut(1, {"fplan:F1", "profile:P3"}), refused(1, {"fplan:F1", "profile:P3"}, kStart,
                                                                    StatesRefusal::First),
                    due(kStart + kRetry - 1, false), tried(kStart + kRetry, {"fplan:F1", "profile:P3"})},
                   true, 0},
        StatesCase{"states made while held: the newest of each kind goes",
                   {goesOut(1, {"fplan:F1", "profile:P3"}),
                    refused(1, {"fplan:F1", "profile:P3"}, kStart, StatesRefusal::First),
                    hold(2, {"profile:P5"}, kStart + 1), hold(3, {"profile:P2", "wx:W1"}, kStart + 2),
                    tried(kStart + kRetry, {"fplan:F1", "profile:P2", "wx:W1"})},
                   true, 0},
        StatesCase{"refused again: told once, tried again",
                   {goesOut(1, {"fplan:F1"}), refused(1, {"fplan:F1"}, kStart, StatesRefusal::First),
                    tried(kStart + kRetry, {"fplan:F1"}),
                    refused(1, {"fplan:F1"}, kStart + kRetry, StatesRefusal::Again),
                    tried(kStart + 2 * kRetry, {"fplan:F1"})},
                   true, 0},
        StatesCase{"an older one refused after a newer one of its kind went out: not held",
                   {goesOut(1, {"fplan:F1", "profile:P3"}), goesOut(2, {"profile:P5"}),
                    refused(1, {"fplan:F1", "profile:P3"}, kStart, StatesRefusal::First),
                    tried(kStart + kRetry, {"fplan:F1"})},
                   true, 0},
        StatesCase{"a try refused under newer ones held meanwhile: the newer stay",
                   {goesOut(1, {"profile:P3"}), refused(1, {"profile:P3"}, kStart, StatesRefusal::First),
                    tried(kStart + kRetry, {"profile:P3"}), hold(2, {"profile:P5"}, kStart + kRetry + 1),
                    refused(1, {"profile:P3"}, kStart + kRetry + 2, StatesRefusal::Again),
                    tried(kStart + kRetry + 2 + kRetry, {"profile:P5"})},
                   true, 0},
        StatesCase{"refused past the bound: given up once, held and tried again only by the slow clock",
                   {goesOut(1, {"fplan:F1"}), refused(1, {"fplan:F1"}, kStart, StatesRefusal::First),
                    otherTaken(kStart + 1), due(kStart + kRetry - 1, false), tried(kStart + kLimit, {"fplan:F1"}),
                    refused(1, {"fplan:F1"}, kStart + kLimit + 1, StatesRefusal::GivenUp),
                    due(kStart + kLimit + kSlow, false), tried(kStart + kLimit + 1 + kSlow, {"fplan:F1"}),
                    refused(1, {"fplan:F1"}, kStart + kLimit + 2 + kSlow, StatesRefusal::StillHeld),
                    due(kStart + kLimit + 1 + 2 * kSlow, false), due(kStart + kLimit + 2 + 2 * kSlow, true)},
                   true, 1},
        StatesCase{"after the give-up another publication taken: the held go at the pause, and are told taken",
                   {goesOut(1, {"fplan:F1"}), goesOut(2, {"profile:P3"}),
                    refused(1, {"fplan:F1"}, kStart, StatesRefusal::First),
                    tried(kStart + kRetry, {"fplan:F1"}), hold(2, {"profile:P3"}, kStart + kRetry + 1),
                    refused(1, {"fplan:F1"}, kStart + kLimit + 1, StatesRefusal::GivenUp),
                    tried(kStart + kLimit + 1, {"fplan:F1", "profile:P3"}),
                    refused(2, {"fplan:F1", "profile:P3"}, kStart + kLimit + 2, StatesRefusal::StillHeld),
                    otherTaken(kStart + kLimit + 3), due(kStart + kLimit + 1 + kRetry - 1, false),
                    tried(kStart + kLimit + 1 + kRetry, {"fplan:F1", "profile:P3"}),
                    taken(kStart + kLimit + 1 + kRetry, true)},
                   false, 0},
        StatesCase{"after the give-up others taken but not states: one try, then the slow clock",
                   {goesOut(1, {"fplan:F1"}), refused(1, {"fplan:F1"}, kStart, StatesRefusal::First),
                    tried(kStart + kLimit, {"fplan:F1"}),
                    refused(1, {"fplan:F1"}, kStart + kLimit + 1, StatesRefusal::GivenUp),
                    otherTaken(kStart + kLimit + 2), tried(kStart + kLimit + kRetry, {"fplan:F1"}),
                    refused(1, {"fplan:F1"}, kStart + kLimit + kRetry, StatesRefusal::StillHeld),
                    otherTaken(kStart + kLimit + kRetry + 10), due(kStart + kLimit + kRetry + kSlow - 1, false),
                    tried(kStart + kLimit + kRetry + kSlow, {"fplan:F1"})},
                   true, 0},
        StatesCase{"after the give-up another taken while a try is out: its outcome decides, the next one tries",
                   {goesOut(1, {"fplan:F1"}), refused(1, {"fplan:F1"}, kStart, StatesRefusal::First),
                    tried(kStart + kLimit, {"fplan:F1"}),
                    refused(1, {"fplan:F1"}, kStart + kLimit + 1, StatesRefusal::GivenUp),
                    tried(kStart + kLimit + 1 + kSlow, {"fplan:F1"}), otherTaken(kStart + kLimit + 2 + kSlow),
                    refused(1, {"fplan:F1"}, kStart + kLimit + 3 + kSlow, StatesRefusal::StillHeld),
                    otherTaken(kStart + kLimit + 4 + kSlow), due(kStart + kLimit + kSlow + kRetry, false),
                    tried(kStart + kLimit + 1 + kSlow + kRetry, {"fplan:F1"})},
                   true, 0},
        StatesCase{"after the give-up a state made is tried with those held, not sooner than the pause",
                   {goesOut(1, {"fplan:F1"}), refused(1, {"fplan:F1"}, kStart, StatesRefusal::First),
                    tried(kStart + kLimit, {"fplan:F1"}),
                    refused(1, {"fplan:F1"}, kStart + kLimit + 1, StatesRefusal::GivenUp),
                    hold(2, {"profile:P3"}, kStart + kLimit + 2), due(kStart + kLimit + kRetry - 1, false),
                    tried(kStart + kLimit + kRetry, {"fplan:F1", "profile:P3"}),
                    refused(2, {"fplan:F1", "profile:P3"}, kStart + kLimit + kRetry, StatesRefusal::StillHeld)},
                   true, 2},
        StatesCase{"taken again: the user was told, what is held goes at once, the next refusal is told",
                   {goesOut(1, {"fplan:F1"}), goesOut(2, {"profile:P3"}),
                    refused(1, {"fplan:F1"}, kStart, StatesRefusal::First), taken(kStart + 1, true),
                    tried(kStart + 1, {"fplan:F1"}), taken(kStart + 2, false),
                    goesOut(3, {"profile:P5"}), refused(3, {"profile:P5"}, kStart + 3, StatesRefusal::First)},
                   true, 1},
        StatesCase{"the connection lost: the held go to their owner, the give-up told is not told again",
                   {goesOut(1, {"fplan:F1"}), refused(1, {"fplan:F1"}, kStart, StatesRefusal::First),
                    tried(kStart + kLimit, {"fplan:F1"}),
                    refused(1, {"fplan:F1"}, kStart + kLimit + 1, StatesRefusal::GivenUp),
                    connectionLost({"fplan:F1"}), goesOut(2, {"fplan:F2"}),
                    refused(2, {"fplan:F2"}, kStart + 2 * kLimit, StatesRefusal::Again),
                    tried(kStart + 2 * kLimit + kRetry, {"fplan:F2"}),
                    refused(2, {"fplan:F2"}, kStart + 3 * kLimit + 2, StatesRefusal::StillHeld)},
                   true, 1}),
    [](const ::testing::TestParamInfo<StatesCase>& info) {
        // GoogleTest accepts only letters, digits and underscores here and needs each name to be
        // unique, so two case names must differ in more than punctuation.
        std::string name;
        for (const char c : info.param.name) {
            // The cast is needed because `isalnum` is undefined for a negative `char`. "nothing
            // refused: nothing held" becomes "nothing_refused__nothing_held", with one underscore
            // for the colon and one for the space.
            name += std::isalnum(static_cast<unsigned char>(c)) != 0 ? c : '_';
        }
        return name;
    });

}  // namespace refused_states_test
