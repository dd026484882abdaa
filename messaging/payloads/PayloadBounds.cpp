/*
 * Counts the list elements of an already parsed reply against fixed maxima and gives the reason
 * for a refusal, or an empty text when the reply is within them. A flight list is checked for its
 * number of flights first, then for the states and notifications of its flights together.
 */
#include "messaging/payloads/PayloadBounds.h"

#include "framework/logger/Logger.h"

namespace zuz::com {
namespace {

/// Every element counts, whatever it is: the decoders look at each.
std::size_t arraySize(const JsonValue& value, const char* member) {
    const JsonValue* array = FindMember(value, member);
    return array != nullptr && array->IsArray() ? array->Size() : 0;
}

}  // namespace

std::string entriesBeyondBounds(const JsonValue& value, const char* member, const char* what) {
    // Exactly 100000 entries still pass; 100001 are refused.
    if (arraySize(value, member) > PayloadBounds::maxEntries) {
        return "more than " + std::to_string(PayloadBounds::maxEntries) + " " + what;
    }
    return {};
}

std::string flightListBeyondBounds(const JsonValue& root) {
    if (std::string why = entriesBeyondBounds(root, "Flights", "flights"); !why.empty()) {
        return why;
    }
    const JsonValue* flights = FindMember(root, "Flights");
    if (flights == nullptr || !flights->IsArray()) {
        return {};
    }
    std::size_t states = 0;
    for (const JsonValue& flight : flights->GetArray()) {
        // A flight with 2 EFB states and one notification list of 3 entries adds 2 + 1 + 3 = 6.
        states += arraySize(flight, "EfbStates");
        if (const JsonValue* lists = FindMember(flight, "ListOfStatusNotifications"); lists && lists->IsArray()) {
            states += lists->Size();
            for (const JsonValue& list : lists->GetArray()) {
                states += arraySize(list, "List");
            }
        }
        // Tested after each flight, so the walk ends at the flight that passes the total.
        if (states > PayloadBounds::maxFlightStates) {
            return "more than " + std::to_string(PayloadBounds::maxFlightStates) +
                   " EFB states and status notifications";
        }
    }
    return {};
}

void logRefusedReply(const char* decoderName, const std::string& why) {
    ZUZ_LOG(LOG_ERROR, kDataModule, decoderName << ": reply refused, " << why << "; nothing of it is read");
}

}  // namespace zuz::com
