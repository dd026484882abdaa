#pragma once

#include "messaging/payloads/JsonMembers.h"

#include <cstddef>
#include <string>

namespace zuz::com {

/// What the lists of one ground reply may hold. Each of their elements becomes a record, so a
/// reply of nothing but empty elements ("{},{},...") cost many times a real reply of its size:
/// 16 MB of empty flights took 14 s and 2.3 GB. A reply beyond a bound is refused whole, counted
/// on its parsed document before any record is built from it.
struct PayloadBounds {
    /// The flights of a flight list, the entries of a flight-plan numbers reply, the items of a
    /// flight-plan list and the profiles of a profile list. The lists name an operator's flights
    /// of a window around now (3 hours each side by default), or its settings profiles; the
    /// largest operators fly some 7,000 flights a day.
    static constexpr std::size_t maxEntries = 100000;
    /// The EFB states, status notification lists and their notifications of all flights of a
    /// flight list together: the few EFBs of a flight report some tens of states, and a flight
    /// list names a few thousand flights.
    static constexpr std::size_t maxFlightStates = 250000;
    /// Beyond `floorEntries` entries (more than any real list names, so a real list is never
    /// refused by it), a reply text holds at most one entry for each `bytesPerEntry` of its bytes
    /// (held by the text decoders, which know the size).
    /// A real flight names its aircraft and its flight (some 175 bytes with nothing else), a
    /// flight-plan entry its flight and plan, a profile its id, name and settings.
    static constexpr std::size_t floorEntries = 20000;
    static constexpr std::size_t bytesPerEntry = 128;
    /// The same for EFB states and notifications: a real one carries a user, a profile and its
    /// status, or a type, a value and two times (some 100 bytes).
    static constexpr std::size_t floorFlightStates = 20000;
    static constexpr std::size_t bytesPerFlightState = 64;
};

/// Why a flight list (the reply's root) is refused ("more than 100000 flights"); empty when it is
/// within the bounds. Positions count against no bound: they are read, not kept.
std::string flightListBeyondBounds(const JsonValue& root);
/// Why a list of entries (the array `member` of `value`, each element one of `what`) is refused;
/// empty when it is within the bounds.
std::string entriesBeyondBounds(const JsonValue& value, const char* member, const char* what);
/// Logs the one line of a refused reply, which the decoder named `decoderName` reads nothing of.
void logRefusedReply(const char* decoderName, const std::string& why);

}  // namespace zuz::com
