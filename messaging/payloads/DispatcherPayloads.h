#pragma once

#include "messaging/payloads/DispatcherRecords.h"
#include "messaging/payloads/JsonMembers.h"

#include <list>
#include <string>

namespace zuz::com {

/// Decodes the "Flights" reply; false on a broken text, a reply beyond `PayloadBounds` or a state
/// number that does not convert.
bool DecodeFlightList(const std::string& text, FlightList& list);
/// False, with nothing read, for a reply beyond `PayloadBounds`. Throws std::invalid_argument or
/// std::out_of_range on such a number. What the flights lack is logged once for the list, with its
/// number, also when it throws. A flight, status notification list or notification holding none of
/// its members gives no record: it is skipped and logged so.
bool DecodeFlightList(const JsonValue& root, FlightList& list);
void DecodeFlightRecord(const JsonValue& item, FlightRecord& record);
/// As above, for an element of a list: what it lacks is added to `tally` instead of logged.
void DecodeFlightRecord(const JsonValue& item, FlightRecord& record, LogLineTally& tally);
void DecodeFlightAircraft(const JsonValue& item, FlightRecord& record);
/// Reads "position" of the item; a faulty position leaves the one given unchanged.
void DecodeAircraftPosition(const JsonValue& item, AircraftPosition& position);

void DecodeEfbState(const JsonValue& entry, EfbState& state);
void DecodeEfbStates(const JsonValue& item, std::list<EfbState>& states);
/// Largest profile status among the states; 0 when none is positive.
std::int32_t highestEfbState(const FlightRecord& record);
/// "----", "Completed", "Downloading", "Pending", "Pilot modified", "Pilot rejected",
/// "Uplink Error"; the empty text for any other number.
std::string efbStateName(std::int32_t status);

void AppendAocEfbStateNotification(JsonValue& parent, const AocEfbStateNotification& notification,
                                   JsonAllocator& allocator);
std::string EncodeAocEfbStateNotification(const AocEfbStateNotification& notification);
bool DecodeAocEfbStateNotification(const JsonValue& value, AocEfbStateNotification& notification);
bool DecodeAocEfbStateNotification(const std::string& text, AocEfbStateNotification& notification);

void AppendAocEfbStateNotificationList(JsonValue& parent, const AocEfbStateNotificationList& list,
                                       JsonAllocator& allocator);
void EncodeAocEfbStateNotificationList(const AocEfbStateNotificationList& list, JsonDocument& document);
bool DecodeAocEfbStateNotifications(const JsonValue& value, AocEfbStateNotificationList& list);
/// A list or notification holding none of its members is skipped, and logged once with its number.
void DecodeListOfStatusNotifications(const JsonValue& item, std::list<AocEfbStateNotificationList>& lists);
/// As above, its skipped elements told to `tally` (a flight list logs them once for all its flights).
void DecodeListOfStatusNotifications(const JsonValue& item, std::list<AocEfbStateNotificationList>& lists,
                                     LogLineTally& tally);

void AppendAocProfiles(JsonValue& parent, const AocFlightProfiles& profiles, JsonAllocator& allocator);
/// Elements of "List" that are no objects or hold none of a profile's members are skipped, and
/// logged once with their number. False,
/// with nothing read, for a list beyond `PayloadBounds`.
bool DecodeAocProfiles(const JsonValue& value, AocFlightProfiles& profiles);
bool DecodeAocProfileList(const std::string& text, AocFlightProfiles& profiles);

void EncodeAocProfileRequest(const AocProfileRequest& request, JsonDocument& document);
void EncodeAocProfileAssignment(const AocProfileAssignment& assignment, JsonDocument& document);
void EncodeAocStatusMsg(const AocStatusMsg& status, JsonDocument& document);

}  // namespace zuz::com
