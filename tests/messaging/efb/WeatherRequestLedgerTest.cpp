// The weather-request ledger's moves between out, cut, refused and waiting for the connection, driven one
// by one without a connection or a ground service: each case is a crew's or the broker's sequence of events
// and the states, totals and requests still asked that it must leave.

#include "messaging/efb/WeatherRequestLedger.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

// Named: the test files of a suite are compiled together.
namespace weather_request_ledger_test {

using zuz::com::PendingRequest;
using zuz::com::WeatherRequestLedger;
using State = zuz::com::WeatherRequestState;
using Refusal = WeatherRequestLedger::Refusal;

// The cases hand their times to the ledger as arguments, written as kStart plus an offset, so no
// clock has to be faked; describe and the step names print times relative to it.
constexpr std::int64_t kStart = 1700000000;

/// A request of `frames` frames of one product, one tile each, made at `at`.
std::shared_ptr<const WxDescriptor> weather(int frames, const std::string& product = "MetRadar",
                                            const std::string& tile = "21-3", std::int64_t at = kStart) {
    auto request = std::make_shared<WxDescriptor>();
    // WxTimeRange with one argument is a point in time: start and end are the same, so describe
    // prints such an issue as 0..0. The issue is created here, so weather(0) still holds the
    // product, with an issue without frames.
    WxIssue& issue = (*request)[product][WxTimeRange(at)];
    for (int i = 0; i < frames; ++i) {
        // Each frame covers the 300 s after the one before: three frames made at kStart lie at
        // 0..300, 300..600 and 600..900.
        issue[WxTimeRange(at + i * 300, at + i * 300 + 300)].tiles[tile] = WxTileEntry();
    }
    return request;
}

// The times follow `now`, but the frames do not: weather(frames) asks from kStart. A step that
// asks at another time or for another product has to replace the descriptor, and `expected` with
// it when the count differs.
PendingRequest request(const std::string& correlationId, int frames, std::int64_t now = kStart) {
    PendingRequest entry;
    entry.type = 6;
    entry.correlationId = correlationId;
    entry.created = now;
    // One reply is awaited per frame. A request with 0 frames awaits none, and a lost connection
    // does not keep it: in "cut with the connection" b is gone while a is left as Cut.
    entry.expected = frames;
    entry.lastActivity = now;
    entry.askedAt = now;
    entry.request = weather(frames);
    return entry;
}

/// One event and what the ledger answers to it; a step whose answer does not matter answers true.
struct Step {
    // Printed when `apply` answers false, so that a failing case tells which of its events went
    // wrong.
    std::string event;
    // Answers whether the ledger's own return value was the one the case expects; the states and
    // totals it leaves are compared after the last step.
    std::function<bool(WeatherRequestLedger&)> apply;
};

// A nonzero cutAt or refusedSince makes the request one that is being asked again and carries its
// history back into the ledger; 0 means it has none. So refusedSince = kStart lets a refusal at
// kStart + kLimit + 1 answer TriedLongEnough, where a fresh request would answer First.
Step sent(const std::string& id, int frames, std::int64_t cutAt = 0, std::int64_t refusedSince = 0) {
    // Captured by value: the steps are built with the parameter list and run much later, when the
    // arguments they were built from, often temporary strings, are gone.
    return {"goes out: " + id, [=](WeatherRequestLedger& ledger) {
                PendingRequest entry = request(id, frames);
                entry.cutAt = cutAt;
                entry.refusedSince = refusedSince;
                ledger.sent(entry);
                return true;
            }};
}

Step replyCame(const std::string& id, std::int64_t at = kStart) {
    return {"a reply to " + id, [=](WeatherRequestLedger& ledger) {
                // A reply is counted on the entry itself, so it is looked up among the out ones
                // first. An id that is not out makes the step fail; a case that expects that needs
                // a step of its own.
                PendingRequest* out = ledger.out(id);
                if (out != nullptr) {
                    ledger.replyCame(*out, at);
                }
                return out != nullptr;
            }};
}

// Takes an answered request out of the ledger, after which neither its expected nor its received
// replies count: a request for two frames with both replies in leaves 0 and 0 once it is done.
Step finished(const std::string& id) {
    return {"done with " + id, [=](WeatherRequestLedger& ledger) { return ledger.finished(id); }};
}

// `wasOut` is the answer expected of the ledger, so a case can also state that there was nothing
// to give up. The other requests stay: with a and b out, giving up a leaves the 1 reply expected
// of b.
Step givenUp(const std::string& id, bool wasOut) {
    return {"gives up " + id, [=](WeatherRequestLedger& ledger) { return ledger.givenUp(id) == wasOut; }};
}

// `cut` is how many out requests now wait to be asked again. A request already waiting after a
// refusal turns into Cut as well but is not in that number, which is why such a case expects 0
// here and still ends in Cut.
Step connectionLost(std::size_t cut, std::int64_t at = kStart) {
    return {"the connection is lost", [=](WeatherRequestLedger& ledger) { return ledger.connectionLost(at) == cut; }};
}

// Cuts one request and leaves the others out: with a expecting 3 and b expecting 2, losing a
// leaves a total of 2 and the states Out, Cut.
Step lostWithTheConnection(const std::string& id, bool waits, std::int64_t at = kStart) {
    return {id + " lost with its connection",
            [=](WeatherRequestLedger& ledger) { return ledger.lostWithTheConnection(id, at) == waits; }};
}

// `waits` depends on the request's history: with cutAt set it goes back to waiting as Cut, while a
// fresh one answers false and stays out with its replies still expected.
Step didNotGetThrough(const std::string& id, bool waits, std::int64_t at = kStart) {
    return {id + " did not get through",
            [=](WeatherRequestLedger& ledger) { return ledger.askedAgainDidNotGetThrough(id, at) == waits; }};
}

// First opens a refusal, Again means one is already going on, TriedLongEnough that its bound is
// passed and NotOut that the id is not out. The bound itself still counts as Again: exactly kLimit
// after the start the request is kept for another try, one second later it is not and stays out
// until given up.
Step refused(const std::string& id, Refusal refusal, std::int64_t at = kStart) {
    return {id + " refused", [=](WeatherRequestLedger& ledger) { return ledger.refused(id, at) == refusal; }};
}

// The ledger answers with the waiting request the reply belongs to, or null when none waits under
// that id. A counted reply starts the pause anew: one at kStart + 5 moves the next asking from
// kStart + 1 + kPause to kStart + 5 + kPause.
Step lateReply(const std::string& id, bool counted, std::int64_t at) {
    return {"a late reply to " + id,
            [=](WeatherRequestLedger& ledger) { return (ledger.lateReplyCame(id, at) != nullptr) == counted; }};
}

// `merged` is how many waiting requests the new one takes in. The third of three answers 1 and not
// 2, since the second has already taken in the first.
Step waitsForTheConnection(int frames, std::size_t merged = 0, const std::string& product = "MetRadar",
                           const std::string& tile = "21-3", const std::string& policy = "frame") {
    return {"made before the connection: " + product + " " + tile, [=](WeatherRequestLedger& ledger) {
                // The id is empty, so requests made before the connection are not told apart by
                // it; a later one takes in what an earlier one asks.
                PendingRequest entry = request("", frames);
                entry.request = weather(frames, product, tile);
                entry.policy = policy;
                // The age is counted from here: taken at kStart + kWindow + 1 the request is too
                // old to ask. With askAgainAt at the same time it is due at once, without the
                // pause that a cut request waits for.
                entry.cutAt = kStart;
                entry.askAgainAt = kStart;
                return ledger.waitForTheConnection(entry) == merged;
            }};
}

/// An automatic update asked at `at` that no ground service takes: it asks the request given, or the frames.
Step updateRefused(const std::string& id, std::int64_t at, Refusal refusal,
                   std::shared_ptr<const WxDescriptor> asked = weather(1)) {
    return {id + " asked at " + std::to_string(at - kStart) + " and refused", [=](WeatherRequestLedger& ledger) {
                // 0 frames because the descriptor and the expected replies are both replaced
                // below. refusedSince is not set, so whether the refusal is the First or joins one
                // going on comes from the ledger and not from the entry.
                PendingRequest entry = request(id, 0, at);
                entry.request = asked;
                // Counted under the same policy that the entry carries, so that the replies
                // awaited match the request given.
                entry.expected = WeatherRequestLedger::expectedReplies(*asked, "frame");
                entry.policy = "frame";
                // Sent and refused within one step and at one time, so the request is not left out
                // between two steps of a case.
                ledger.sent(entry);
                return ledger.refused(id, at) == refusal;
            }};
}

/// A request of a text product over the window, for the tile.
std::shared_ptr<const WxDescriptor> textWindow(const std::string& product, std::int64_t start, std::int64_t end,
                                               const std::string& tile = "21-3") {
    // Issue and frame get the same window, so the whole span is a single frame. When two such
    // requests merge, their windows are joined: -7200..0 and -6900..300 become -7200..300, asked
    // once.
    auto request = std::make_shared<WxDescriptor>();
    (*request)[product][WxTimeRange(start, end)][WxTimeRange(start, end)].tiles[tile] = WxTileEntry();
    return request;
}

/// product, issue, frame validity and tile of every tile asked, as times after kStart.
std::vector<std::string> describe(const WxDescriptor& request) {
    // The descriptor's maps are ordered, so two descriptors that ask the same give the same list
    // whatever order they were filled in. A frame without tiles leaves no line.
    std::vector<std::string> described;
    for (const auto& [product, issues] : request) {
        for (const auto& [key, issue] : issues) {
            for (const auto& [validity, frame] : issue) {
                for (const auto& [id, entry] : frame.tiles) {
                    described.push_back(product + " " + std::to_string(key.start - kStart) + ".." +
                                        std::to_string(key.end - kStart) + " " +
                                        std::to_string(validity.start - kStart) + ".." +
                                        std::to_string(validity.end - kStart) + " " + id);
                }
            }
        }
    }
    return described;
}

/// Radar frames as `weather` asks them, and one satellite frame, made at `at`.
WxDescriptor radarAndSatellite(int radarFrames, std::int64_t at = kStart) {
    // Both products are asked at the same `at`. A satellite update refused at kStart and merged
    // into one of kStart + 300 must show its frame at 300..600, moved on to the newer time rather
    // than left at 0..300.
    WxDescriptor both = *weather(radarFrames, "MetRadar", "21-3", at);
    // The issues are copied before the temporary descriptor goes away at the end of the statement.
    both["Satellite07"] = weather(1, "Satellite07", "21-3", at)->at("Satellite07");
    return both;
}

/// The one waiting request due at that time goes out under that correlation id and asks exactly that.
Step goesOutAs(const std::string& id, std::int64_t at, const WxDescriptor& asked) {
    return {id + " goes out at " + std::to_string(at - kStart), [=](WeatherRequestLedger& ledger) {
                // Taking is a change and not a query: the request leaves the waiting ones and
                // counts as on its way, so a second call at the same time would not find it.
                const std::vector<PendingRequest> again = ledger.takeDue(at, true);
                if (again.size() != 1 || !again.front().request) {
                    return false;
                }
                const PendingRequest& out = again.front();
                // A merged request goes out under the newer id, and the replies awaited are
                // counted again over what it now asks: two radar frames and one satellite frame
                // give 3.
                return out.correlationId == id && describe(*out.request) == describe(asked) &&
                       out.expected == static_cast<std::int32_t>(asked.countFrames());
            }};
}

/// The waiting request that goes out as the connection comes asks these frames and awaits these replies.
Step goesOutAsked(const std::map<std::string, std::size_t>& framesByProduct, std::int32_t replies) {
    return {"goes out as the connection comes", [=](WeatherRequestLedger& ledger) {
                // Due at kStart already, as waitsForTheConnection sets askAgainAt to that time.
                const std::vector<PendingRequest> again = ledger.takeDue(kStart, true);
                if (again.size() != 1 || !again.front().request) {
                    return false;
                }
                std::map<std::string, std::size_t> asked;
                for (const auto& [product, issues] : *again.front().request) {
                    // countFrames counts a whole descriptor, so each product is put into one of
                    // its own to get its share.
                    WxDescriptor one;
                    one[product] = issues;
                    asked[product] = one.countFrames();
                }
                // Frames and replies are compared apart because the policy decides between them:
                // one Metar and two radar frames under "single" await 1 reply, while one and three
                // under "frame" await 4.
                return asked == framesByProduct && again.front().expected == replies;
            }};
}

// A count of 0 is a step with an effect too: for a cut request the first call with a connection
// starts the pause. Cut at kStart and seen connected at kStart + 1, it is not due at kStart +
// kPause but at kStart + 1 + kPause. The entries taken are dropped here, yet the ledger goes on
// counting them as asked until onItsWayEnded.
Step due(std::size_t count, std::int64_t at, bool connected = true) {
    return {"asked again at " + std::to_string(at - kStart) + (connected ? "" : " without a connection"),
            [=](WeatherRequestLedger& ledger) { return ledger.takeDue(at, connected).size() == count; }};
}

Step keptForTheNextConnection(const std::string& id, std::int64_t at) {
    return {"taken again, the connection lost meanwhile", [=](WeatherRequestLedger& ledger) {
                // Not const, since the entries are moved back into the ledger below.
                std::vector<PendingRequest> again = ledger.takeDue(at, true);
                const bool taken = again.size() == 1 && again.front().correlationId == id;
                for (PendingRequest& entry : again) {
                    // Back among the waiting ones the request is Cut again; onItsWayEnded follows
                    // in the case to close the taking.
                    ledger.keptForTheNextConnection(std::move(entry));
                }
                return taken;
            }};
}

/// The one waiting request due at that time is taken; tooOld: it is then reported failed, not asked again.
Step dueTooOld(bool tooOld, std::int64_t at) {
    return {"taken at " + std::to_string(at - kStart), [=](WeatherRequestLedger& ledger) {
                const std::vector<PendingRequest> again = ledger.takeDue(at, true);
                // The end of the window still belongs to it: cut at kStart, a request taken at
                // kStart + kWindow may be asked, one taken kPause later may not. A refusal brings
                // its own bound instead: cut at kStart and refused at kStart + kWindow, the
                // request is still tried kRetry later.
                return again.size() == 1 && again.front().tooOldToAskAgain(at) == tooOld;
            }};
}

/// The one waiting request due at that time is taken, its tries bounded from `since`.
Step goesOutRefusedSince(std::int64_t at, std::int64_t since) {
    return {"taken at " + std::to_string(at - kStart), [=](WeatherRequestLedger& ledger) {
                const std::vector<PendingRequest> again = ledger.takeDue(at, true);
                // `since` is the start of the whole refusal, not of this request: a refused at
                // kStart and b at kStart + 300 leave b with kStart, so new updates do not stretch
                // the bound.
                return again.size() == 1 && again.front().refusedSince == since;
            }};
}

// Ends a refusal that is going on, which shows in the step after it: the next refused update
// answers First where it would have answered Again.
Step takenByTheBroker() {
    return {"the broker takes a request", [](WeatherRequestLedger& ledger) {
                ledger.takenByTheBroker();
                return true;
            }};
}

// Closes what takeDue opened. A case that sends a taken request again calls this after the sent
// step, so that the request stays counted as asked in between and is counted once afterwards.
Step onItsWayEnded() {
    return {"out again", [](WeatherRequestLedger& ledger) {
                ledger.onItsWayEnded();
                return true;
            }};
}

struct TransitionCase {
    // Turned into the test's name below, so it has to stay unique after all but letters and digits
    // have become underscores.
    std::string name;
    std::vector<Step> steps;
    std::vector<State> states;  // out ones first, then the waiting ones in their order
    // The totals run over the out requests alone; a cut, refused or waiting one adds nothing to
    // either.
    std::int32_t expected;
    std::int32_t received;
    // Wider than `states`: a request taken and on its way is in no state but counts here, so a
    // case can end with no states and 1.
    std::size_t stillAsked;
};

// GoogleTest uses this to name the case in its messages; without it the struct would be printed as
// raw bytes.
std::ostream& operator<<(std::ostream& out, const TransitionCase& transition) { return out << transition.name; }

class WeatherRequestLedgerTest : public ::testing::TestWithParam<TransitionCase> {};

TEST_P(WeatherRequestLedgerTest, LeavesTheStatesTotalsAndRequestsStillAsked) {
    const TransitionCase& transition = GetParam();
    // A new ledger for each case, so that a refusal still going on does not reach into the next
    // one.
    WeatherRequestLedger ledger;
    for (const Step& step : transition.steps) {
        // EXPECT rather than ASSERT: the steps after a failing one still run, and the end state is
        // reported too.
        EXPECT_TRUE(step.apply(ledger)) << step.event;
    }
    EXPECT_EQ(ledger.states(), transition.states);
    EXPECT_EQ(ledger.expectedTotal(), transition.expected);
    EXPECT_EQ(ledger.receivedTotal(), transition.received);
    EXPECT_EQ(ledger.stillAsked(0), transition.stillAsked);
}

// Taken from the ledger, so the cases follow when a value changes. They step on a limit and one
// second beside it: due(0) at kStart + kRetry - 1, due(1) at kStart + kRetry. The fixed offset of
// 300 has to stay within kLimit for a second update to answer Again.
const std::int64_t kRetry = WeatherRequestLedger::kRefusedRetrySeconds;
const std::int64_t kPause = WeatherRequestLedger::kLateReplyPauseSeconds;
const std::int64_t kLimit = WeatherRequestLedger::kRefusedRetryLimitSeconds;
const std::int64_t kWindow = zuz::com::kAskAgainWithinSeconds;

// The steps of a case build on each other, so their order matters. In the longest one a is refused
// from kStart and given up at kLimit + 1, so b, refused at kLimit + 300, opens a refusal of its
// own. b is still kept at 2 * kLimit + 300, exactly kLimit after its start, and is given up at the
// next try, 1 + kRetry later.
INSTANTIATE_TEST_SUITE_P(
    Transitions, WeatherRequestLedgerTest,
    ::testing::Values(
        TransitionCase{"out", {sent("a", 3)}, {State::Out}, 3, 0, 1},
        TransitionCase{"a reply counts", {sent("a", 3), replyCame("a")}, {State::Out}, 3, 1, 1},
        TransitionCase{"out twice under one id: the newer counts", {sent("a", 3), replyCame("a"), sent("a", 2)},
                       {State::Out}, 2, 0, 1},
        TransitionCase{"answered", {sent("a", 2), replyCame("a"), replyCame("a"), finished("a")}, {}, 0, 0, 0},
        TransitionCase{"given up", {sent("a", 2), sent("b", 1), givenUp("a", true)}, {State::Out}, 1, 0, 1},
        TransitionCase{"nothing to give up", {givenUp("a", false)}, {}, 0, 0, 0},
        TransitionCase{"a reply to nothing", {Step{"a reply to a", [](WeatherRequestLedger& ledger) {
                                                       // replyCame would answer false here and fail the
                                                       // case, so the absent request is asked for directly.
                                                       return ledger.out("a") == nullptr;
                                                   }}},
                       {}, 0, 0, 0},
        TransitionCase{"cut with the connection", {sent("a", 3), sent("b", 0), connectionLost(1)}, {State::Cut}, 0,
                       0, 1},
        TransitionCase{"one lost with its connection", {sent("a", 3), sent("b", 2), lostWithTheConnection("a", true)},
                       {State::Out, State::Cut}, 2, 0, 2},
        TransitionCase{"a fresh one not getting through is no cut", {sent("a", 3), didNotGetThrough("a", false)},
                       {State::Out}, 3, 0, 1},
        TransitionCase{"an asked-again one not getting through is cut again",
                       {sent("a", 3, kStart - 60), didNotGetThrough("a", true)}, {State::Cut}, 0, 0, 1},
        TransitionCase{"refused", {sent("a", 3), refused("a", Refusal::First)}, {State::Refused}, 0, 0, 1},
        TransitionCase{"nothing out to refuse", {refused("a", Refusal::NotOut)}, {}, 0, 0, 0},
        TransitionCase{"refused, not tried again before its time",
                       {sent("a", 3), refused("a", Refusal::First), due(0, kStart + kRetry - 1)}, {State::Refused}, 0,
                       0, 1},
        TransitionCase{"refused, tried again at its time and refused again",
                       {sent("a", 3), refused("a", Refusal::First), due(1, kStart + kRetry), sent("a", 3, 0, kStart),
                        onItsWayEnded(), refused("a", Refusal::Again, kStart + kRetry)},
                       {State::Refused}, 0, 0, 1},
        TransitionCase{"refused long enough: given up",
                       {sent("a", 3, 0, kStart), refused("a", Refusal::TriedLongEnough, kStart + kLimit + 1)},
                       {State::Out}, 3, 0, 1},
        TransitionCase{"refused, then the connection lost: a cut one",
                       {sent("a", 3), refused("a", Refusal::First), connectionLost(0)}, {State::Cut}, 0, 0, 1},
        TransitionCase{"waiting for the connection", {waitsForTheConnection(2)}, {State::WaitingForTheConnection}, 0,
                       0, 1},
        TransitionCase{"waiting, and the connection not there yet",
                       {waitsForTheConnection(2), due(0, kStart + 60, false)}, {State::WaitingForTheConnection}, 0, 0,
                       1},
        TransitionCase{"waiting, goes out as the connection comes", {waitsForTheConnection(2), due(1, kStart)}, {}, 0,
                       0, 1},
        TransitionCase{"waiting twice: the airports asked first go out with the later request",
                       {waitsForTheConnection(1, 0, "Metar", "EFHK"), waitsForTheConnection(3, 1),
                        goesOutAsked({{"Metar", 1}, {"MetRadar", 3}}, 4)},
                       {}, 0, 0, 1},
        TransitionCase{"waiting twice for the same airports: asked once",
                       {waitsForTheConnection(1, 0, "Metar", "EFHK"), waitsForTheConnection(1, 1, "Metar", "EFHK"),
                        goesOutAsked({{"Metar", 1}}, 1)},
                       {}, 0, 0, 1},
        TransitionCase{"waiting three times, one a single reply: all asked in the newest, as it asks",
                       {waitsForTheConnection(1, 0, "Metar", "EFHK"), waitsForTheConnection(1, 1, "Metar", "ESSA"),
                        waitsForTheConnection(2, 1, "MetRadar", "21-3", "single"),
                        goesOutAsked({{"Metar", 1}, {"MetRadar", 2}}, 1)},
                       {}, 0, 0, 1},
        TransitionCase{"a cut request and one waiting for the connection stay apart",
                       {sent("a", 3), connectionLost(1), waitsForTheConnection(2)},
                       {State::Cut, State::WaitingForTheConnection}, 0, 0, 2},
        TransitionCase{"cut, asked again only once late replies pause",
                       {sent("a", 3), connectionLost(1), due(0, kStart + 1), due(0, kStart + kPause),
                        due(1, kStart + 1 + kPause)},
                       {}, 0, 0, 1},
        TransitionCase{"cut, a late reply puts off asking again",
                       {sent("a", 3), connectionLost(1), due(0, kStart + 1), lateReply("a", true, kStart + 5),
                        due(0, kStart + 1 + kPause), due(1, kStart + 5 + kPause)},
                       {}, 0, 0, 1},
        TransitionCase{"a late reply to nothing waiting", {lateReply("a", false, kStart)}, {}, 0, 0, 0},
        TransitionCase{"cut, back and lost again before asked",
                       {sent("a", 3), connectionLost(1), due(0, kStart + 1), due(0, kStart + 5, false),
                        due(0, kStart + 6), due(1, kStart + 6 + kPause)},
                       {}, 0, 0, 1},
        TransitionCase{"taken to be asked again, kept for the next connection",
                       {sent("a", 3), connectionLost(1), due(0, kStart), keptForTheNextConnection("a", kStart + kPause),
                        onItsWayEnded()},
                       {State::Cut}, 0, 0, 1},
        TransitionCase{"cut, back within the window: asked again",
                       {sent("a", 3), connectionLost(1), due(0, kStart + kWindow - kPause),
                        dueTooOld(false, kStart + kWindow)},
                       {}, 0, 0, 1},
        TransitionCase{"cut, back after the window: too old to ask again",
                       {sent("a", 3), connectionLost(1), due(0, kStart + kWindow), dueTooOld(true, kStart + kWindow + kPause)},
                       {}, 0, 0, 1},
        TransitionCase{"waiting for the connection past the window: too old to ask",
                       {waitsForTheConnection(2), dueTooOld(true, kStart + kWindow + 1)}, {}, 0, 0, 1},
        TransitionCase{"cut, then refused past the window: tried on, bounded by its refusals",
                       {sent("a", 3, kStart), refused("a", Refusal::First, kStart + kWindow),
                        dueTooOld(false, kStart + kWindow + kRetry)},
                       {}, 0, 0, 1},
        TransitionCase{"two updates refused through one outage: the newer asks what both asked, once, at its time",
                       {updateRefused("a", kStart, Refusal::First, weather(1, "Satellite07")),
                        updateRefused("b", kStart + 300, Refusal::Again, weather(2, "MetRadar", "21-3", kStart + 300)),
                        goesOutAs("b", kStart + 300 + kRetry, radarAndSatellite(2, kStart + 300))},
                       {}, 0, 0, 1},
        TransitionCase{"two updates refused through one outage: their text windows asked as one",
                       {updateRefused("a", kStart, Refusal::First, textWindow("Metars", kStart - 7200, kStart)),
                        updateRefused("b", kStart + 300, Refusal::Again,
                                      textWindow("Metars", kStart + 300 - 7200, kStart + 300)),
                        goesOutAs("b", kStart + 300 + kRetry, *textWindow("Metars", kStart - 7200, kStart + 300))},
                       {}, 0, 0, 1},
        TransitionCase{"the older refused again after the newer: asked with the newer, at its time",
                       {updateRefused("a", kStart, Refusal::First), due(1, kStart + kRetry),
                        updateRefused("b", kStart + 300, Refusal::Again, weather(1, "Satellite07", "21-3", kStart + 300)),
                        sent("a", 1, 0, kStart), onItsWayEnded(), refused("a", Refusal::Again, kStart + 301),
                        due(0, kStart + 300 + kRetry - 1),
                        goesOutAs("b", kStart + 300 + kRetry, radarAndSatellite(1, kStart + 300))},
                       {}, 0, 0, 1},
        TransitionCase{"an update refused while a refusal lasts joins it: bounded from the refusal's start",
                       {updateRefused("a", kStart, Refusal::First), updateRefused("b", kStart + 300, Refusal::Again),
                        goesOutRefusedSince(kStart + 300 + kRetry, kStart), sent("b", 1, 0, kStart), onItsWayEnded(),
                        refused("b", Refusal::TriedLongEnough, kStart + kLimit + 1)},
                       {State::Out}, 1, 0, 1},
        TransitionCase{"after a give-up the next refusal is one of its own",
                       {sent("a", 1, 0, kStart), refused("a", Refusal::TriedLongEnough, kStart + kLimit + 1),
                        givenUp("a", true), updateRefused("b", kStart + kLimit + 2, Refusal::First)},
                       {State::Refused}, 0, 0, 1},
        TransitionCase{"two refusals in a row, each tried for its own bound and given up",
                       {updateRefused("a", kStart, Refusal::First), goesOutRefusedSince(kStart + kRetry, kStart),
                        sent("a", 1, 0, kStart), onItsWayEnded(),
                        refused("a", Refusal::TriedLongEnough, kStart + kLimit + 1), givenUp("a", true),
                        updateRefused("b", kStart + kLimit + 300, Refusal::First),
                        goesOutRefusedSince(kStart + kLimit + 300 + kRetry, kStart + kLimit + 300),
                        sent("b", 1, 0, kStart + kLimit + 300), onItsWayEnded(),
                        refused("b", Refusal::Again, kStart + 2 * kLimit + 300),
                        goesOutRefusedSince(kStart + 2 * kLimit + 300 + kRetry, kStart + kLimit + 300),
                        sent("b", 1, 0, kStart + kLimit + 300), onItsWayEnded(),
                        refused("b", Refusal::TriedLongEnough, kStart + 2 * kLimit + 301 + kRetry),
                        givenUp("b", true)},
                       {}, 0, 0, 0},
        TransitionCase{"weather coming ends a refusal",
                       {updateRefused("a", kStart, Refusal::First), sent("c", 1), replyCame("c"), finished("c"),
                        updateRefused("b", kStart + 300, Refusal::First)},
                       {State::Refused}, 0, 0, 1},
        TransitionCase{"the broker taking a request ends a refusal",
                       {updateRefused("a", kStart, Refusal::First), takenByTheBroker(),
                        updateRefused("b", kStart + 300, Refusal::First)},
                       {State::Refused}, 0, 0, 1},
        TransitionCase{"a lost connection ends a refusal",
                       {updateRefused("a", kStart, Refusal::First), connectionLost(0, kStart + 10),
                        updateRefused("b", kStart + 300, Refusal::First)},
                       {State::Cut, State::Refused}, 0, 0, 2},
        TransitionCase{"a refused request and a cut one stay apart",
                       {sent("a", 3), connectionLost(1), updateRefused("b", kStart + 300, Refusal::First)},
                       {State::Cut, State::Refused}, 0, 0, 2},
        TransitionCase{"asked again and out", {sent("a", 3), connectionLost(1), due(0, kStart), due(1, kStart + kPause),
                                               sent("b", 3, kStart), onItsWayEnded()},
                       {State::Out}, 3, 0, 1}),
    [](const ::testing::TestParamInfo<TransitionCase>& info) {
        // GoogleTest takes letters, digits and underscores in a parameter's name: "refused, not
        // tried" becomes refused__not_tried.
        std::string name;
        for (const char c : info.param.name) {
            // Without the cast a negative char would be undefined behaviour in isalnum.
            name += std::isalnum(static_cast<unsigned char>(c)) != 0 ? c : '_';
        }
        return name;
    });

TEST(WeatherRequestLedgerMoveTest, GriddedFramesMoveOnWholeAndTextWindowsReachFurtherFromTheirStart) {
    constexpr std::int64_t kLater = 46;
    WxDescriptor asked;
    // Gridded data moves at both ends: 0..37800 becomes 46..37846 and keeps its length. Naming the
    // tile is enough to ask it, as operator[] adds the entry.
    asked["Winds"][WxTimeRange(kStart, kStart + 37800)][WxTimeRange(kStart)].tiles["21-3"];
    // Times before kStart move the same way: -600 plus 46 gives -554, and the frame -600..-300
    // becomes -554..-254.
    asked["MetRadar"][WxTimeRange(kStart - 600)][WxTimeRange(kStart - 600, kStart - 300)].tiles["21-3"];
    // From where the stored reports end, and from 1970 on.
    asked["Metarsi"][WxTimeRange(kStart - 1000, kStart)][WxTimeRange(kStart - 1000, kStart)].tiles["21-3"];
    // A start of 0 is printed as -kStart. It stays while the end moves to 46; moving the start too
    // would drop the oldest 46 s of reports from the window.
    asked["Sigmetsi"][WxTimeRange(0, kStart)][WxTimeRange(0, kStart)].tiles["21-3"];
    // MetRadar stands before Metarsi in the expected list because capitals sort before small
    // letters.
    EXPECT_EQ(describe(WeatherRequestLedger::movedOn(asked, kLater)),
              (std::vector<std::string>{"MetRadar -554..-554 -554..-254 21-3", "Metarsi -1000..46 -1000..46 21-3",
                                        "Sigmetsi " + std::to_string(-kStart) + "..46 " + std::to_string(-kStart) +
                                            "..46 21-3",
                                        "Winds 46..37846 46..46 21-3"}));
    // Moving on by 0 must give back the same request, gridded and text alike.
    EXPECT_EQ(describe(WeatherRequestLedger::movedOn(asked, 0)), describe(asked));
}

}  // namespace weather_request_ledger_test
