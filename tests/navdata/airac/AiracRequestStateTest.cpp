// The moves of one AIRAC request between wanted, awaited, not taken, in hand and given up, driven one by one as
// the manager, the EFB client's thread and the worker's clock drive them: each case is a run of events and the
// state and answer each one must leave.

#include "navdata/airac/AiracRequestState.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace nav {

// googletest finds this by argument-dependent lookup, so it must stand in nav, the namespace that
// holds AiracRequestState. Inside the unnamed namespace below it would not be found for a State,
// and a failed comparison would print without these names.
void PrintTo(AiracRequestState::State state, std::ostream* out) {
    // Indexed by the enumerator's value, so the names must keep the order in which State declares
    // its enumerators. A state added there needs its name at the same place here, or the lookup
    // names the wrong state or reads past the end.
    static const char* const kNames[] = {"idle", "pending", "awaited", "not taken", "in hand", "given up"};
    *out << kNames[static_cast<int>(state)];
}

namespace airacrequeststatetest {
namespace {

using State = AiracRequestState::State;

// In seconds. A request sent at 0 is still awaited when the clock says 120 and is given up at 121:
// the expiration has to be exceeded, not just reached.
constexpr double kExpiration = 120.0;
/// The steps' times are seconds after this one.
constexpr std::int64_t kStart = 1'700'000'000;
constexpr int kType = 0;

// Send stands for two calls, sent() and then sentAs(). SentAs is the second call alone, for the
// run in which the reply overtakes the id: Send with no id, Reply "a", then SentAs "a".
enum class Event { CannotSend, Send, SentAs, Return, Reply, Done, ConnectionBack, Clock };

struct Step {
    // The defaults let a row stop after the state. A row that needs an id but has no answer must
    // still fill the answer's place with {}, since the arguments go by position.
    Step(Event event, std::int64_t at, State after, std::string answer = {}, std::string id = {})
        : event(event), at(at), after(after), answer(std::move(answer)), id(std::move(id)) {}

    Event event;
    // Only Send, Return and Clock hand this time to the request. For the other events it just
    // tells the reader where the step lies in the run.
    std::int64_t at;
    State after;
    /// What the step answered, where it answers: "taken" or "dropped" for a reply, "first", "again", "tried long
    /// enough" or "none" for a return, "given up", "try again" or "nothing" for the clock.
    std::string answer;
    /// The correlation id a send goes out with (none: the link gives none), or a reply carries.
    std::string id;
};

struct Case {
    // Becomes part of the googletest test name, so it must be unique among the cases and hold only
    // letters, digits and underscores.
    const char* name;
    std::vector<Step> steps;
};

// Makes the one move that the step names and turns its answer into text, so that answers of
// different types can stand in one table. Moves that answer nothing give an empty string, which is
// what a row without an answer expects.
std::string take(AiracRequestState& request, const Step& step) {
    const std::int64_t at = kStart + step.at;
    switch (step.event) {
    case Event::CannotSend:
        request.cannotSendYet();
        return {};
    case Event::Send:
        // The sending number is 1 for every send, since no run in the table looks at it;
        // awaitedSending() is checked in a test of its own below.
        request.sent(kType, at, 1);
        request.sentAs(step.id);
        return {};
    case Event::SentAs:
        request.sentAs(step.id);
        return {};
    case Event::Return: {
        // There is no default, so a compiler that checks switches over enums can point out a new
        // Refusal. Until it is handled here it would come out as empty text, which fails any row
        // that expects an answer.
        switch (request.returned(at)) {
        case AiracRequestState::Refusal::NotOut:
            return "none";
        case AiracRequestState::Refusal::First:
            return "first";
        case AiracRequestState::Refusal::Again:
            return "again";
        case AiracRequestState::Refusal::TriedLongEnough:
            return "tried long enough";
        }
        return {};
    }
    case Event::Reply:
        return request.replyCame(step.id) ? "taken" : "dropped";
    case Event::Done:
        request.done();
        return {};
    case Event::ConnectionBack:
        request.connectionBack();
        return {};
    case Event::Clock:
        // The clock only moves the state: after "try again" the request is Pending, and nothing
        // goes out until the run has its own Send step.
        switch (request.due(at, kExpiration)) {
        case AiracRequestState::Due::GivenUp:
            return "given up";
        case AiracRequestState::Due::TryAgain:
            return "try again";
        case AiracRequestState::Due::Nothing:
            return "nothing";
        }
    }
    return {};
}

/// The tries of a request that no ground service takes, every 5 s from 0 to 600 s.
std::vector<Step> refusedEveryTryUntil600() {
    // The first try is refused at once, at 0, and both the five seconds to the next try and the
    // ten minutes of trying are measured in the steps that follow.
    std::vector<Step> steps = {{Event::Send, 0, State::Awaited, {}}, {Event::Return, 0, State::NotTaken, "first"}};
    // 120 rounds of four steps. Step 4 * (at / 5) - 2 is the early clock of a round, so a failure
    // at step 478 belongs to the round at 600.
    for (std::int64_t at = 5; at <= 600; at += 5) {
        // One second short of the wait: after the return at 0, the clock at 4 does nothing and the
        // clock at 5 asks for the next try.
        steps.push_back({Event::Clock, at - 1, State::NotTaken, "nothing"});
        steps.push_back({Event::Clock, at, State::Pending, "try again"});
        steps.push_back({Event::Send, at, State::Awaited, {}});
        // Still "again" in the last round: 600 s after the first refusal is not yet long enough.
        steps.push_back({Event::Return, at, State::NotTaken, "again"});
    }
    steps.push_back({Event::Clock, 605, State::Pending, "try again"});
    steps.push_back({Event::Send, 605, State::Awaited, {}});
    // The refusal at 605 is the first one past the ten minutes. It leads to Idle, not to GivenUp,
    // which is the state after a reply that did not come in time.
    steps.push_back({Event::Return, 605, State::Idle, "tried long enough"});
    steps.push_back({Event::Clock, 2000, State::Idle, "nothing"});
    return steps;
}

// What became of the earlier send decides about its reply. Given up by the clock, "a" is dropped
// even while "b" is awaited; merely thought lost with the connection, "a" still answers the
// request, and then the reply to "b" is dropped. Without ids only the number counts: after two
// sends the first reply is taken and the second dropped. An id that no send used is taken as data
// the ground sent by itself.
const std::vector<Case> kCases = {
    {"AnsweredInTime",
     {{Event::Send, 0, State::Awaited, {}},
      {Event::Clock, 120, State::Awaited, "nothing"},
      {Event::Reply, 120, State::InHand, "taken"},
      {Event::Clock, 500, State::InHand, "nothing"},
      {Event::Done, 500, State::Idle, {}}}},
    {"AReplySlowerThanTheExpirationIsGivenUpAndDroppedWhenItComes",
     {{Event::Send, 0, State::Awaited, {}},
      {Event::Clock, 120, State::Awaited, "nothing"},
      {Event::Clock, 121, State::GivenUp, "given up"},
      {Event::Reply, 300, State::Idle, "dropped"}}},
    // Replies told by their correlation ids, in each order a late reply can come in.
    {"ALateReplyBeforeTheAskAgainIsDroppedAndTheAskAgainAnswered",
     {{Event::Send, 0, State::Awaited, {}, "a"},
      {Event::Clock, 121, State::GivenUp, "given up"},
      {Event::Reply, 300, State::Idle, "dropped", "a"},
      {Event::Send, 310, State::Awaited, {}, "b"},
      {Event::Reply, 320, State::InHand, "taken", "b"},
      {Event::Done, 330, State::Idle, {}}}},
    {"ALateReplyAfterTheAskAgainIsDroppedAndTheAskAgainStillAwaited",
     {{Event::Send, 0, State::Awaited, {}, "a"},
      {Event::Clock, 121, State::GivenUp, "given up"},
      {Event::Send, 130, State::Awaited, {}, "b"},
      {Event::Reply, 200, State::Awaited, "dropped", "a"},
      {Event::Clock, 230, State::Awaited, "nothing"},
      {Event::Reply, 240, State::InHand, "taken", "b"},
      {Event::Done, 250, State::Idle, {}},
      {Event::Reply, 260, State::Idle, "dropped", "b"}}},
    {"ALateReplyAfterTheAskAgainWasAnsweredIsDropped",
     {{Event::Send, 0, State::Awaited, {}, "a"},
      {Event::Clock, 121, State::GivenUp, "given up"},
      {Event::Send, 130, State::Awaited, {}, "b"},
      {Event::Reply, 200, State::InHand, "taken", "b"},
      {Event::Done, 210, State::Idle, {}},
      {Event::Reply, 250, State::Idle, "dropped", "a"}}},
    {"AReconnectionBetweenTheGiveUpAndTheLateReplyForgetsNothing",
     {{Event::Send, 0, State::Awaited, {}, "a"},
      {Event::Clock, 121, State::GivenUp, "given up"},
      {Event::ConnectionBack, 200, State::GivenUp, {}},
      {Event::Send, 210, State::Awaited, {}, "b"},
      {Event::ConnectionBack, 220, State::Pending, {}},
      {Event::Send, 230, State::Awaited, {}, "c"},
      {Event::Reply, 240, State::Awaited, "dropped", "a"},
      {Event::Reply, 250, State::InHand, "taken", "c"},
      {Event::Done, 260, State::Idle, {}},
      {Event::Reply, 270, State::Idle, "dropped", "b"}}},
    {"AReplyThoughtLostWithTheConnectionAnswersTheSendAgainWhoseReplyIsDropped",
     {{Event::Send, 0, State::Awaited, {}, "a"},
      {Event::ConnectionBack, 30, State::Pending, {}},
      {Event::Send, 30, State::Awaited, {}, "b"},
      {Event::Reply, 40, State::InHand, "taken", "a"},
      {Event::Done, 50, State::Idle, {}},
      {Event::Reply, 60, State::Idle, "dropped", "b"}}},
    {"AReplyBeforeTheSendReturnedIsTakenAndItsCopyDropped",
     {{Event::Send, 0, State::Awaited, {}},
      {Event::Reply, 0, State::InHand, "taken", "a"},
      {Event::SentAs, 0, State::InHand, {}, "a"},
      {Event::Done, 1, State::Idle, {}},
      {Event::Reply, 2, State::Idle, "dropped", "a"}}},
    {"AReplyWithAnIdNothingAskedIsTheGroundsOwn",
     {{Event::Send, 0, State::Awaited, {}, "a"},
      {Event::Reply, 10, State::InHand, "taken", "a"},
      {Event::Done, 10, State::Idle, {}},
      {Event::Reply, 20, State::InHand, "taken", "pushed"},
      {Event::Done, 20, State::Idle, {}}}},
    // A link that gives no ids: the replies are counted.
    {"AskedAgainAfterItWasGivenUpTheLateReplyIsTakenForItAndTheSecondDropped",
     {{Event::Send, 0, State::Awaited, {}},
      {Event::Clock, 121, State::GivenUp, "given up"},
      {Event::Send, 130, State::Awaited, {}},
      {Event::Reply, 200, State::InHand, "taken"},
      {Event::Done, 210, State::Idle, {}},
      {Event::Reply, 250, State::Idle, "dropped"}}},
    {"WantedWhileTheClientCannotSendItGoesOutAtTheConnection",
     {{Event::CannotSend, 0, State::Pending, {}},
      {Event::Clock, 1000, State::Pending, "nothing"},
      {Event::Send, 1000, State::Awaited, {}},
      {Event::Reply, 1010, State::InHand, "taken"},
      {Event::Done, 1010, State::Idle, {}}}},
    {"ALostConnectionTakesTheReplyAndItIsAskedAgain",
     {{Event::Send, 0, State::Awaited, {}},
      {Event::ConnectionBack, 300, State::Pending, {}},
      {Event::Clock, 300, State::Pending, "nothing"},
      {Event::Send, 300, State::Awaited, {}},
      {Event::Reply, 310, State::InHand, "taken"},
      {Event::Done, 310, State::Idle, {}}}},
    {"NotTakenItIsTriedEveryFiveSecondsForTenMinutesThenGivenUp", refusedEveryTryUntil600()},
    {"TheConnectionBackStartsTheTriesAfresh",
     {{Event::Send, 0, State::Awaited, {}},
      {Event::Return, 0, State::NotTaken, "first"},
      {Event::ConnectionBack, 400, State::Pending, {}},
      {Event::Send, 700, State::Awaited, {}},
      {Event::Return, 700, State::NotTaken, "first"}}},
    {"AReplyToOneTakenAsNotTakenIsTaken",
     {{Event::Send, 0, State::Awaited, {}},
      {Event::Return, 0, State::NotTaken, "first"},
      {Event::Reply, 2, State::InHand, "taken"},
      {Event::Done, 2, State::Idle, {}}}},
    {"AReplyNothingAskedForIsTheGroundsOwn",
     {{Event::Return, 0, State::Idle, "none"},
      {Event::Reply, 0, State::InHand, "taken"},
      {Event::Done, 0, State::Idle, {}}}},
};

class AiracRequestStateTest : public ::testing::TestWithParam<Case> {};

// Each case gets a fresh request, so no run depends on another. Within a run every step builds on
// the state left by the one before.
TEST_P(AiracRequestStateTest, EachStepLeavesItsStateAndAnswer) {
    AiracRequestState request;
    ASSERT_EQ(request.state(), State::Idle);
    int index = 0;
    for (const Step& step : GetParam().steps) {
        // The checks below do not stop the run, so one wrong move can make later steps fail too.
        // The lowest step number reported, counted from 0, is the one to look at.
        const std::string answer = take(request, step);
        EXPECT_EQ(request.state(), step.after) << "step " << index;
        EXPECT_EQ(answer, step.answer) << "step " << index;
        ++index;
    }
}

// The generator names each test after its case instead of its index, so a single run can be picked
// with a filter, and adding a case does not rename the others.
INSTANTIATE_TEST_SUITE_P(Runs, AiracRequestStateTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// underway() without a type asks whether the request is open at all; with a type it asks whether
// that very data is on its way. Pending tells them apart: true for the first, false for the
// second.
TEST(AiracRequestStateUnderwayTest, OnlyWhatIsOnItsWayOfTheSameTypeIsNotAskedAgain) {
    AiracRequestState request;
    request.cannotSendYet();
    EXPECT_TRUE(request.underway()) << "wanted: not offered";
    EXPECT_FALSE(request.underway(kType)) << "not on its way: sent when asked";
    request.sent(kType, 0, 7);
    EXPECT_TRUE(request.underway(kType));
    EXPECT_FALSE(request.underway(kType + 1)) << "another type is other data";
    EXPECT_EQ(request.awaitedSending(), 7u);
    // Sent at 0 with an expiration of 120, so 121 is the first whole second past it, the same
    // second at which the clock gives up in the runs above.
    EXPECT_EQ(request.dueAt(kExpiration), 121) << "given up once more than the expiration passed";
    request.returned(3);
    // Returned at 3 plus the five seconds between tries. The time to give up no longer applies,
    // and no sending is awaited.
    EXPECT_EQ(request.dueAt(kExpiration), 8);
    EXPECT_FALSE(request.awaitedSending());
    // Leaves the request Pending, ready for the second send. That one goes out at 8, so by 200 it
    // has waited 192 s, more than the 120 allowed.
    request.due(8, kExpiration);
    request.sent(kType, 8, 8);
    request.due(200, kExpiration);
    EXPECT_FALSE(request.underway()) << "given up: offered again";
    EXPECT_FALSE(request.dueAt(kExpiration));
}

/// Since when its data is on its way: from the first send, through tries again and a lost connection, until it
/// is in place or given up.
TEST(AiracRequestStateAwaitedSinceTest, TheFirstSendCountsUntilTheDataIsInPlaceOrGivenUp) {
    AiracRequestState request;
    EXPECT_FALSE(request.awaitedSince());
    request.cannotSendYet();
    EXPECT_FALSE(request.awaitedSince()) << "not sent: it waits for the connection, and nothing is on its way";
    request.sent(kType, kStart, 1);
    EXPECT_EQ(request.awaitedSince(), kStart);
    request.returned(kStart + 1);
    EXPECT_EQ(request.awaitedSince(), kStart) << "not taken: tried again";
    // The return came at kStart + 1, so kStart + 6 is the earliest second at which the clock
    // allows another try.
    request.due(kStart + 6, kExpiration);
    request.sent(kType, kStart + 6, 2);
    EXPECT_EQ(request.awaitedSince(), kStart) << "a try again is the same request";
    request.connectionBack();
    ASSERT_EQ(request.state(), State::Pending);
    EXPECT_EQ(request.awaitedSince(), kStart) << "asked again at the connection";
    request.sent(kType, kStart + 60, 3);
    // sentAs() was never called here, so the reply comes without an id, as on a link that gives
    // none. The check stops the test on failure because the lines after it need the data in hand.
    ASSERT_TRUE(request.replyCame(""));
    EXPECT_EQ(request.awaitedSince(), kStart) << "in hand, not in place yet";
    request.done();
    EXPECT_FALSE(request.awaitedSince()) << "in place";

    request.sent(kType, kStart + 1000, 4);
    EXPECT_EQ(request.awaitedSince(), kStart + 1000) << "a new request counts from its own send";
    // 121 s after this request's own send. Counted from kStart it would be far longer, so the
    // start time of the finished request must not linger.
    ASSERT_EQ(request.due(kStart + 1000 + 121, kExpiration), AiracRequestState::Due::GivenUp);
    EXPECT_FALSE(request.awaitedSince()) << "given up";
    request.sent(kType, kStart + 2000, 5);
    EXPECT_EQ(request.awaitedSince(), kStart + 2000) << "asked again after it was given up";
}

}  // namespace
}  // namespace airacrequeststatetest
}  // namespace nav
