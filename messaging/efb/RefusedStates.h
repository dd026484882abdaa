#pragma once

// The aircraft states the broker does not take while the connection is up. They are held as the dispatcher holds
// the states it has not sent yet, and as those lost with the connection are sent again: the newest of each type
// and subType, all of them in one message every few seconds, so that a long refusal costs no more publications
// than one state would, and no state reaches the ground after a newer one of its kind.

#include "messaging/efb/RequestRefusal.h"
#include "messaging/payloads/DispatcherRecords.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace zuz::com {

/// After the give-up, how long held states wait for a try when nothing else brings one: as long as settings no
/// ground service took wait to be asked again.
inline constexpr std::int64_t kHeldStatesRetrySeconds = 300;

/// One state, with the stamp of the moment its message went out or was held: a later stamp is a newer state.
struct StampedState {
    AocEfbStateNotification state;
    std::uint64_t stamp = 0;
};
using StampedStates = std::vector<StampedState>;

/// What a refusal of states came to, as the user is to be told.
enum class StatesRefusal {
    First,      ///< the first one since states last went: told, and tried again every few seconds
    Again,      ///< tried again a little later
    GivenUp,    ///< refused past the bound: told once; held, and tried again now and then until states go again
    StillHeld,  ///< refused after the give-up: held, nothing more is told
};

/// The states held through a refusal, and where that refusal stands. Not synchronised: the client holds its
/// mutex around every call.
class RefusedStates {
public:
    /// The stamp of a states message going out or held now.
    std::uint64_t nextStamp() { return ++mLastStamp; }
    /// A refusal lasts or states are held: a new message is held with them, not sent beside them.
    bool holding() const { return mRefusedSince != 0 || !mHeld.empty(); }
    /// A new message while holding: the newest of each kind is kept. After the give-up it makes a try due, not
    /// sooner than the refusal rule's pause after the last one, as it may find the refusal over.
    void hold(const StampedStates& states, std::int64_t now);
    /// The broker took a publication of another kind now. After the give-up the first such makes a try due, not
    /// sooner than the refusal rule's pause after the last one: the refusal may be over. Should that try be
    /// refused too, the broker takes others but not states, and only the slow clock or a new state tries them.
    void otherTaken(std::int64_t now);
    /// A message goes out with these states: one of their kinds stamped earlier that comes back refused is older.
    void goesOut(const StampedStates& states);
    /// A message came back refused now: its states are held, unless a newer one of their kind is held or went out.
    StatesRefusal refused(const StampedStates& states, std::int64_t now);
    /// Held states are due to be tried now.
    bool due(std::int64_t now) const;
    /// A try starts now: no other is due before the refusal rule's pause.
    void tryStarts(std::int64_t now);
    /// The held states for the try going out, taken out in the order of their kinds.
    StampedStates takeForTry();
    /// A message of states was taken: the refusal is over, and what is held goes at once. True when the user had
    /// been told of it.
    bool taken(std::int64_t now);
    /// The connection is lost: the held states are taken out, for their owner to send again once it is back, and
    /// the refusal ends. What the user was told stays until states are taken.
    StampedStates connectionLost();

    std::size_t heldCount() const { return mHeld.size(); }
    /// States are held and no try of them is on its way to the publish thread.
    bool waiting() const { return !mHeld.empty() && !mTryStarted; }
    /// A refusal is told and its states are still tried every few seconds: what a late listener missed.
    bool triedAgain() const { return mRefusedSince != 0 && !mGivenUp && mTold; }

private:
    using Kind = std::pair<std::string, std::string>;
    static Kind kindOf(const AocEfbStateNotification& state) { return {state.type, state.subType}; }
    /// A state that a newer one of its kind followed out.
    bool overtaken(const StampedState& state) const;
    void fold(const StampedStates& states);
    /// A try is due at `at` at the latest.
    void dueBy(std::int64_t at);
    /// The soonest a try may go, by the refusal rule's pause after the last one.
    std::int64_t pacedFrom(std::int64_t now) const { return std::max(now, mLastTry + kRefusedRetrySeconds); }

    std::uint64_t mLastStamp = 0;
    std::map<Kind, StampedState> mHeld;
    /// The newest stamp of each kind that went out.
    std::map<Kind, std::uint64_t> mLatestOut;
    /// When the refusal began; 0 when none lasts.
    std::int64_t mRefusedSince = 0;
    /// When the held states are next tried; 0 when no try is due.
    std::int64_t mDueAt = 0;
    std::int64_t mLastTry = 0;
    /// A try started and has not taken the held states yet.
    bool mTryStarted = false;
    bool mGivenUp = false;
    /// Given up, and no publication of another kind taken since has led to a try.
    bool mTryWhenOthersTaken = false;
    /// Told of the refusal, or of its give-up, and no states went since.
    bool mTold = false;
    bool mGivenUpTold = false;
};

}  // namespace zuz::com
