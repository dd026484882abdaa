#pragma once

#include "tools/groundsim/lib/ProfileAssignments.h"

#include <cstdint>
#include <string>

namespace groundsim {

/// A dispatcher's working day around a moment: 40 flights whose block times
/// file them into the flight list's groups (14 Active, 13 Future, 13 Past, all
/// within three hours), each with an ARINC 633 plan carrying those times. The
/// first flight, "KIV100", has two EFBs and a preflight briefing stamp. A flight
/// the demo's assignments name carries that assignment's profile and time, the
/// ones its aircraft reports back once it has the profile.
class DispatcherFlights {
public:
    static constexpr int COUNT = 40;
    static constexpr const char* BRIEFED_FLIGHT = "KIV100";

    /// `assignments`, when given, must outlive this object.
    explicit DispatcherFlights(std::int64_t now, const ProfileAssignments* assignments = nullptr)
        : mNow(now), mAssignments(assignments) {}

    /// The flight list reply (type 31).
    std::string flightsReply() const;
    /// The flight-plan list reply (type 33): the same flights as flight numbers.
    std::string flightPlansReply() const;

    /// The flight id, block-out and block-in times of flight i (0 to COUNT - 1).
    static std::string flightId(int i);
    std::int64_t outTime(int i) const;
    std::int64_t inTime(int i) const;
    /// The stamp of the briefing prepared for the briefed flight.
    std::int64_t briefingStamp() const { return mNow - 600; }
    /// The briefed flight's assignment until the demo's assignments name it: "sim-p1",
    /// which its EFBs report about.
    std::int64_t briefedAssignmentStamp() const { return mNow - 900; }

private:
    std::int64_t mNow;
    const ProfileAssignments* mAssignments;
};

}  // namespace groundsim
