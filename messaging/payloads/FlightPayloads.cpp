#include "messaging/payloads/FlightPayloads.h"

#include "framework/logger/Logger.h"
#include "messaging/coding/Base64.h"
#include "messaging/payloads/PayloadBounds.h"
#include "messaging/payloads/PayloadShapes.h"

#include <exception>

namespace zuz::com {

namespace {

JsonValue& rootObject(JsonDocument& document) {
    if (!document.IsObject()) document.SetObject();
    return document;
}

void readFlightText(const JsonValue& object, const char* name, std::string& target, LogLineTally& tally) {
    target = GetStringMember(object, name);
    if (target.empty()) tally.add(LOG_WARN, std::string("DecodeUniqueFlight: JSON does not contain ") + name);
}

}  // namespace

std::string DecodeBase64Text(const std::string& text) {
    std::vector<char> bytes;
    decodeBase64(std::vector<char>(text.begin(), text.end()), bytes);
    std::string decoded(bytes.begin(), bytes.end());
    const auto zero = decoded.find('\0');
    if (zero != std::string::npos) decoded.resize(zero);
    return decoded;
}

void EncodeUniqueFlight(JsonValue& parent, const UniqueFlight& flight, JsonAllocator& allocator) {
    JsonValue object(rapidjson::kObjectType);
    AddStringMemberIfNotEmpty(object, "FlightID", flight.FlightID, allocator);
    AddStringMemberIfNotEmpty(object, "DepartureDate", flight.DepartureDate, allocator);
    AddStringMemberIfNotEmpty(object, "DepartureTime", flight.DepartureTime, allocator);
    AddStringMemberIfNotEmpty(object, "DepartureAirport", flight.DepartureAirport, allocator);
    if (parent.IsObject()) parent.AddMember("UniqueFlight", object, allocator);
}

bool DecodeUniqueFlight(const JsonValue& value, UniqueFlight& flight) {
    LogLineTally tally;
    const bool found = DecodeUniqueFlight(value, flight, tally);
    tally.log();
    return found;
}

bool DecodeUniqueFlight(const JsonValue& value, UniqueFlight& flight, LogLineTally& tally) {
    const JsonValue* member = FindMember(value, "UniqueFlight");
    if (member == nullptr) {
        tally.add(LOG_ERROR, "DecodeUniqueFlight: JSON does not contain UniqueFlight");
        return false;
    }
    if (!member->IsObject()) {
        tally.add(LOG_WARN, "DecodeUniqueFlight: jsonItem is not valid JSON object");
        return true;
    }
    readFlightText(*member, "FlightID", flight.FlightID, tally);
    readFlightText(*member, "DepartureDate", flight.DepartureDate, tally);
    readFlightText(*member, "DepartureTime", flight.DepartureTime, tally);
    readFlightText(*member, "DepartureAirport", flight.DepartureAirport, tally);
    return true;
}

void EncodeUniqueDevice(const UniqueDevice& device, JsonDocument& document) {
    EncodeUniqueDevice(rootObject(document), device, document.GetAllocator());
}

void EncodeUniqueDevice(JsonValue& parent, const UniqueDevice& device, JsonAllocator& allocator) {
    JsonValue object(rapidjson::kObjectType);
    AddStringMemberIfNotEmpty(object, "DeviceId", device.DeviceId, allocator);
    AddStringMemberIfNotEmpty(object, "Version", device.Version, allocator);
    AddStringMemberIfNotEmpty(object, "Platform", device.Platform, allocator);
    if (parent.IsObject()) parent.AddMember("UniqueDevice", object, allocator);
}

void EncodeRangeInfo(JsonValue& parent, const std::string& name, const TimeRange& range, JsonAllocator& allocator) {
    JsonValue object(rapidjson::kObjectType);
    AddTimeMember(object, "From", range.from, allocator);
    AddTimeMember(object, "To", range.to, allocator);
    if (parent.IsObject()) {
        parent.AddMember(JsonValue(name.data(), static_cast<rapidjson::SizeType>(name.size()), allocator), object,
                         allocator);
    }
}

bool DecodeRangeInfo(const JsonValue& value, const std::string& name, TimeRange& range) {
    const JsonValue* member = FindMember(value, name.c_str());
    if (member == nullptr) {
        ZUZ_LOG(LOG_ERROR, kDataModule, "DecodeRangeInfo: JSON does not contain RangeInfo");
        return false;
    }
    if (!member->IsObject()) {
        ZUZ_LOG(LOG_WARN, kDataModule, "DecodeRangeInfo: jsonItem is not valid JSON object");
        return true;
    }
    range.from = GetTimeMember(*member, "From");
    range.to = GetTimeMember(*member, "To");
    return true;
}

void EncodeRangeUpdateInfo(JsonValue& parent, const RangeUpdateInfo& info, JsonAllocator& allocator) {
    JsonValue object(rapidjson::kObjectType);
    EncodeRangeInfo(object, "ReqRange", info.reqRange, allocator);
    EncodeRangeInfo(object, "LastRange", info.lastRange, allocator);
    AddTimeMember(object, "LastUpdate", info.lastUpdate, allocator);
    if (parent.IsObject()) parent.AddMember("RangeUpdateInfo", object, allocator);
}

bool DecodeRangeUpdateInfo(const JsonValue& value, RangeUpdateInfo& info) {
    const JsonValue* member = FindMember(value, "RangeUpdateInfo");
    if (member == nullptr) {
        ZUZ_LOG(LOG_ERROR, kDataModule, "DecodeRangeUpdateInfo: JSON does not contain RangeInfo");
        return false;
    }
    if (!member->IsObject()) {
        ZUZ_LOG(LOG_WARN, kDataModule, "DecodeRangeInfo: jsonItem is not valid JSON object");
        return false;
    }
    const bool request = DecodeRangeInfo(*member, "ReqRange", info.reqRange);
    const bool last = DecodeRangeInfo(*member, "LastRange", info.lastRange);
    info.lastUpdate = GetTimeMember(*member, "LastUpdate");
    return request && last;
}

void EncodeFlightListInfo(JsonValue& parent, const FlightListInfo& info, JsonAllocator& allocator) {
    JsonValue object(rapidjson::kObjectType);
    AddStringMember(object, "Icao", info.icao, allocator);
    AddStringMember(object, "Tails", info.tails, allocator);
    if (parent.IsObject()) parent.AddMember("FlightListInfo", object, allocator);
}

bool DecodeFlightListInfo(const JsonValue& value, FlightListInfo& info) {
    const JsonValue* member = FindMember(value, "FlightListInfo");
    if (member == nullptr) {
        ZUZ_LOG(LOG_ERROR, kDataModule, "DecodeFlightPlanListInfo: JSON does not contain FlightListInfo");
        return false;
    }
    if (!member->IsObject()) {
        ZUZ_LOG(LOG_WARN, kDataModule, "DecodeFlightListInfo: jsonFlightListInfo is not valid JSON object");
        return true;
    }
    info.icao = GetStringMember(*member, "Icao");
    info.tails = GetStringMember(*member, "Tails");
    if (info.icao.empty()) ZUZ_LOG(LOG_DEBG, kDataModule, "DecodeFlightListInfo: JSON does not contain Icao code");
    if (info.tails.empty()) ZUZ_LOG(LOG_DEBG, kDataModule, "DecodeFlightListInfo: JSON does not contain tails");
    return true;
}

bool DecodeFlightPlanList(const JsonValue& root, std::vector<FlightPlanListItem>& items) {
    if (!root.IsObject()) {
        ZUZ_LOG(LOG_WARN, kDataModule, "DecodeFlightPlanList: json is not valid JSON object");
        return false;
    }
    if (const std::string why = entriesBeyondBounds(root, "FlightList", "flight plans"); !why.empty()) {
        logRefusedReply("DecodeFlightPlanList", why);
        return false;
    }
    const JsonValue* list = FindMember(root, "FlightList");
    if (list == nullptr || !list->IsArray()) return false;
    LogLineTally tally;
    items.reserve(items.size() + countHolding(*list, planItemShape(), tally,
                                              "DecodeFlightPlanList: item holds none of its members, skipped"));
    for (const JsonValue& element : list->GetArray()) {
        if (!holdsAnyMember(element, planItemShape())) continue;
        FlightPlanListItem item;
        DecodeUniqueFlight(element, item.uniqueFlight, tally);
        item.upToDate = GetBoolMember(element, "Up2Date", tally);
        const std::string plan = GetStringMember(element, "FlightPlan");
        if (!plan.empty()) item.flightPlan = DecodeBase64Text(plan);
        items.push_back(std::move(item));
    }
    tally.log();
    return true;
}

bool DecodeFlightPlanListReq(const std::string& text, FlightPlanListReq& reply) {
    try {
        return DecodeTextRoot(text, "DecodeFlightPlanListReq", flightPlanListReqShape(), [&reply](const JsonValue& root) {
            if (const std::string why = entriesBeyondBounds(root, "FlightList", "flight plans"); !why.empty()) {
                logRefusedReply("DecodeFlightPlanListReq", why);
                return false;
            }
            DecodeFlightListInfo(root, reply.flightListInfo);
            DecodeRangeUpdateInfo(root, reply.rangeUpdateInfo);
            DecodeFlightPlanList(root, reply.items);
            return true;
        });
    } catch (const std::exception&) {
        ZUZ_LOG(LOG_ERROR, kDataModule, "DecodeFlightPlanListReq - exception");
        return false;
    }
}

void DecodeFlightPlanRecord(const JsonValue& entry, FlightPlanRecord& record) {
    LogLineTally tally;
    DecodeFlightPlanRecord(entry, record, tally);
    tally.log();
}

void DecodeFlightPlanRecord(const JsonValue& entry, FlightPlanRecord& record, LogLineTally& tally) {
    DecodeUniqueFlight(entry, record.uniqueFlight, tally);
    record.tailNumber = GetStringMember(entry, "tailnumber");
    record.flightId = GetStringMember(entry, "flightId");
    record.timestamp = GetTimeMember(entry, "timestamp");
    const std::string raw = GetStringMember(entry, "raw");
    if (!raw.empty()) record.raw = DecodeBase64Text(raw);
}

bool DecodeFlightPlans(const JsonValue& root, FlightPlanList& list) {
    if (const std::string why = entriesBeyondBounds(root, "FlightPlans", "flight plans"); !why.empty()) {
        logRefusedReply("DecodeFlightPlanList", why);
        return false;
    }
    DecodeRangeInfo(root, "RangeInfo", list.range);
    list.lastUpdate = GetTimeMember(root, "LastUpdate");
    const JsonValue* plans = FindMember(root, "FlightPlans");
    if (plans == nullptr || !plans->IsArray()) return true;
    LogLineTally tally;
    list.plans.reserve(list.plans.size() + countHolding(*plans, planRecordShape(), tally,
                                                        "DecodeFlightPlanList: flight plan holds none of its members, skipped"));
    for (const JsonValue& element : plans->GetArray()) {
        if (!holdsAnyMember(element, planRecordShape())) continue;
        FlightPlanRecord record;
        DecodeFlightPlanRecord(element, record, tally);
        list.plans.push_back(std::move(record));
    }
    tally.log();
    return true;
}

bool DecodeFlightPlanList(const std::string& text, FlightPlanList& list) {
    try {
        return DecodeTextRoot(text, "DecodeFlightPlanList", flightPlansShape(),
                              [&list](const JsonValue& root) { return DecodeFlightPlans(root, list); });
    } catch (const std::exception&) {
        ZUZ_LOG(LOG_ERROR, kDataModule, "DecodeFlightPlanList - exception");
        return false;
    }
}

std::string EncodeRawFpln(const std::string& rawData, const std::string& sourceType, const std::string& timestamp) {
    ZUZ_LOG(LOG_DEBG, kDataModule, "Creating JSON data from rawdata of flightplan ...");
    JsonDocument document;
    document.SetObject();
    JsonAllocator& allocator = document.GetAllocator();
    JsonValue fpln(rapidjson::kObjectType);
    AddStringMemberIfNotEmpty(fpln, "rawData", rawData, allocator);
    AddStringMemberIfNotEmpty(fpln, "fplnSourceType", sourceType, allocator);
    AddStringMemberIfNotEmpty(fpln, "timestamp", timestamp, allocator);
    document.AddMember("fpln", fpln, allocator);
    return JsonToString(document);
}

std::string DecodeRawFpln(const JsonValue& root, std::string& sourceType, std::string& timestamp) {
    if (!root.IsObject()) {
        ZUZ_LOG(LOG_ERROR, kDataModule, "DecodeRawFpln: JSON is not valid JSON object");
        return std::string();
    }
    const JsonValue* fpln = FindMember(root, "fpln");
    if (fpln == nullptr) {
        ZUZ_LOG(LOG_ERROR, kDataModule, "DecodeRawFpln: JSON does not contain fpln");
        return std::string();
    }
    if (!fpln->IsObject()) {
        ZUZ_LOG(LOG_WARN, kDataModule, "DecodeRawFpln: fpln is not valid JSON object");
        return std::string();
    }
    const std::string rawData = GetStringMember(*fpln, "rawData");
    if (rawData.empty()) ZUZ_LOG(LOG_WARN, kDataModule, "DecodeRawFpln: JSON does not contain rawdata");
    sourceType = GetStringMember(*fpln, "fplnSourceType");
    if (sourceType.empty()) ZUZ_LOG(LOG_WARN, kDataModule, "DecodeRawFpln: JSON does not contain fplnSourceType");
    timestamp = GetStringMember(*fpln, "timestamp");
    if (timestamp.empty()) ZUZ_LOG(LOG_WARN, kDataModule, "DecodeRawFpln: JSON does not contain timestamp");
    return rawData;
}

std::string DecodeRawFplnText(const std::string& text, std::string& sourceType, std::string& timestamp) {
    JsonDocument document;
    if (!StringToJsonShaped(text, rawFplnShape(), document)) return std::string();
    return DecodeRawFpln(document, sourceType, timestamp);
}

void EncodeFlightTrackData(const FlightTrackData& track, JsonDocument& document) {
    JsonValue& root = rootObject(document);
    JsonAllocator& allocator = document.GetAllocator();
    JsonValue object(rapidjson::kObjectType);
    AddStringMemberIfNotEmpty(object, "FlightTrack", track.flightTrack, allocator);
    if (track.lastLogTime != 0) AddTimeMember(object, "LastLogTimestamp", track.lastLogTime, allocator);
    root.AddMember("FlightTrackData", object, allocator);
}

bool DecodeFlightTrackData(const JsonValue& ack, std::int64_t& lastLogTime) {
    try {
        if (ack.IsObject()) lastLogTime = GetTimeMember(ack, "LastLogTimestamp");
        return true;
    } catch (const std::exception&) {
        ZUZ_LOG(LOG_ERROR, kDataModule, "DecodeFlightTrackData - exception");
        return false;
    }
}

bool DecodeFlightTrackData(const std::string& text, std::int64_t& lastLogTime) {
    return DecodeTextMember(text, "DecodeFlightTrackData", "FlightTrackAck", flightTrackAckShape(),
                            [&lastLogTime](const JsonValue& ack) { return DecodeFlightTrackData(ack, lastLogTime); });
}

}  // namespace zuz::com
