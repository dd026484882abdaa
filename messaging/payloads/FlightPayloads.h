#pragma once

#include "messaging/payloads/FlightRecords.h"
#include "messaging/payloads/JsonMembers.h"

#include <string>
#include <vector>

namespace zuz::com {

void EncodeUniqueFlight(JsonValue& parent, const UniqueFlight& flight, JsonAllocator& allocator);
/// Reads the member "UniqueFlight" of value. False only when it is missing.
bool DecodeUniqueFlight(const JsonValue& value, UniqueFlight& flight);
/// As above, for an element of a list: what it lacks is added to `tally` instead of logged.
bool DecodeUniqueFlight(const JsonValue& value, UniqueFlight& flight, LogLineTally& tally);

void EncodeUniqueDevice(const UniqueDevice& device, JsonDocument& document);
void EncodeUniqueDevice(JsonValue& parent, const UniqueDevice& device, JsonAllocator& allocator);

void EncodeRangeInfo(JsonValue& parent, const std::string& name, const TimeRange& range, JsonAllocator& allocator);
bool DecodeRangeInfo(const JsonValue& value, const std::string& name, TimeRange& range);
void EncodeRangeUpdateInfo(JsonValue& parent, const RangeUpdateInfo& info, JsonAllocator& allocator);
bool DecodeRangeUpdateInfo(const JsonValue& value, RangeUpdateInfo& info);
void EncodeFlightListInfo(JsonValue& parent, const FlightListInfo& info, JsonAllocator& allocator);
bool DecodeFlightListInfo(const JsonValue& value, FlightListInfo& info);

/// Appends the items of "FlightList" of the root. What the items lack is logged once for the
/// list, with its number. False, with nothing read, for a list beyond `PayloadBounds`.
bool DecodeFlightPlanList(const JsonValue& root, std::vector<FlightPlanListItem>& items);
/// Decodes a "FlightPlans" reply.
bool DecodeFlightPlanList(const std::string& text, FlightPlanList& list);
/// False, with nothing read, also for a "FlightList" beyond `PayloadBounds`.
bool DecodeFlightPlanListReq(const std::string& text, FlightPlanListReq& reply);
/// False, with nothing read, for a "FlightPlans" list beyond `PayloadBounds`.
bool DecodeFlightPlans(const JsonValue& root, FlightPlanList& list);
void DecodeFlightPlanRecord(const JsonValue& entry, FlightPlanRecord& record);
void DecodeFlightPlanRecord(const JsonValue& entry, FlightPlanRecord& record, LogLineTally& tally);

/// The saved flight plan: {"fpln": {"rawData", "fplnSourceType", "timestamp"}}.
std::string EncodeRawFpln(const std::string& rawData, const std::string& sourceType, const std::string& timestamp);
/// The raw data; the two texts are written only when "fpln" is an object.
std::string DecodeRawFplnText(const std::string& text, std::string& sourceType, std::string& timestamp);
std::string DecodeRawFpln(const JsonValue& root, std::string& sourceType, std::string& timestamp);

void EncodeFlightTrackData(const FlightTrackData& track, JsonDocument& document);
/// Reads "LastLogTimestamp" of the "FlightTrackAck" reply.
bool DecodeFlightTrackData(const std::string& text, std::int64_t& lastLogTime);
bool DecodeFlightTrackData(const JsonValue& ack, std::int64_t& lastLogTime);

/// Base64 text to bytes, cut at the first zero byte.
std::string DecodeBase64Text(const std::string& text);

}  // namespace zuz::com
