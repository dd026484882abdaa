/*
 * Converts the dispatcher's flight lists, status notifications and profiles between JSON and
 * records. A flight list goes from text to root, is checked against the bounds, and is then
 * decoded flight by flight, each flight passing through the aircraft, flight plan, EFB state and
 * notification decoders. One tally travels down that path, so skipped elements are logged once for
 * the list and not once per element. State numbers that do not convert throw up through these
 * layers until the text entry point turns them into false. The encoders build an object and move
 * it into a parent that the document owns.
 */
#include "messaging/payloads/DispatcherPayloads.h"

#include "framework/logger/Logger.h"
#include "framework/text/LeadingNumber.h"
#include "framework/time/CurrentTime.h"
#include "messaging/payloads/FlightPayloads.h"
#include "messaging/payloads/PayloadBounds.h"
#include "messaging/payloads/PayloadShapes.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <stdexcept>

namespace zuz::com {

namespace {

// Members already in an object root stay, so several encoders can write into one document; any
// other root is replaced by an empty object.
JsonValue& rootObject(JsonDocument& document) {
    if (!document.IsObject()) document.SetObject();
    return document;
}

// Throws std::invalid_argument when the text does not start with a number and std::out_of_range
// when it does not fit an int. Trailing text is ignored: "12ab" gives 12.
std::int32_t toInt(const std::string& text) { return std::stoi(text, nullptr, 10); }

/// Nothing when a number does not convert: read as std::stod and std::stoi read it, without the exception a
/// text that does not convert throws, as a reply may hold a million such positions.
std::optional<AircraftPosition> readPosition(const JsonValue& object) {
    AircraftPosition position;
    if (readLeadingDouble(GetStringMember(object, "longitude"), position.longitude) != LeadingNumber::Read ||
        readLeadingDouble(GetStringMember(object, "latitude"), position.latitude) != LeadingNumber::Read ||
        readLeadingInt(GetStringMember(object, "altitude"), position.altitude) != LeadingNumber::Read ||
        readLeadingInt(GetStringMember(object, "heading"), position.heading) != LeadingNumber::Read) {
        return std::nullopt;
    }
    position.reportTime = GetTimeMember(object, "issued_at");
    return position;
}

/// As DecodeAocEfbStateNotifications, but a notification holding none of its members is skipped and
/// told to `tally`: a flight list may hold a quarter of a million of them.
void decodeStatusNotifications(const JsonValue& value, AocEfbStateNotificationList& list, LogLineTally& tally) {
    list.id = GetStringMember(value, "Id");
    const JsonValue* array = FindMember(value, "List");
    if (array == nullptr || !array->IsArray()) return;
    // Counting first reserves room only for notifications that will be kept. The skipped ones are
    // told to the tally here, so the loop below passes over them silently.
    list.notifications.reserve(
        list.notifications.size() +
        countHolding(*array, statusNotificationShape(), tally,
                     "DecodeListOfStatusNotifications: notification holds none of its members, skipped"));
    for (const JsonValue& element : array->GetArray()) {
        AocEfbStateNotification notification;
        // The member test has to come first: the decoder accepts any object, even one with none of
        // the expected members, and would give a record of defaults.
        if (holdsAnyMember(element, statusNotificationShape()) &&
            DecodeAocEfbStateNotification(element, notification)) {
            list.notifications.push_back(std::move(notification));
        }
    }
}

}  // namespace

// Needs reportTime to be set already: a report at 1000 with a duration of 600 expires at 1600.
// Decoding a new position replaces the whole record, including this time, so it must be calculated
// again afterwards.
void AircraftPosition::setExpiration(std::int64_t durationSeconds) { timeOfExpiration = reportTime + durationSeconds; }

// Zero stands for "not set" in both times, and either one makes the position count as expired. The
// limit is inclusive: with an expiration of 1600 the position is still valid at 1599 and expired
// at 1600.
bool AircraftPosition::isExpired() const {
    if (reportTime == 0) return true;
    if (timeOfExpiration == 0) {
        ZUZ_LOG(LOG_CRITICAL, MODULE_MAIN, "Aircraft position \"timeOfExpiration\" value is not calculated.");
        return true;
    }
    return currentTime() >= timeOfExpiration;
}

// "position" may be one report or an array of them. A single report replaces the given position
// whatever its time; from an array the latest report is taken.
void DecodeAircraftPosition(const JsonValue& item, AircraftPosition& position) {
    const JsonValue* member = FindMember(item, "position");
    if (member == nullptr) return;
    if (member->IsObject()) {
        // A position that does not convert leaves the earlier one.
        if (const std::optional<AircraftPosition> read = readPosition(*member)) position = *read;
        return;
    }
    if (!member->IsArray()) return;
    // Starting at 0 lets a report of the array win even when it is older than the position passed
    // in. If no report wins, the 0 stays and isExpired answers true.
    position.reportTime = 0;
    for (const JsonValue& element : member->GetArray()) {
        // A faulty report is skipped; the others may still hold the latest.
        const std::optional<AircraftPosition> candidate = readPosition(element);
        // Strictly later, so of equal times the first is kept: 100, 300, 300, 200 selects the
        // second element. A report with time 0 is never selected.
        if (candidate && candidate->reportTime > position.reportTime) position = *candidate;
    }
}

void DecodeFlightAircraft(const JsonValue& item, FlightRecord& record) {
    record.tailNumber = GetStringMember(item, "tailnumber");
    DecodeAircraftPosition(item, record.position);
}

// Either number conversion may throw, which leaves the state partly filled; the exception is left
// to the callers.
void DecodeEfbState(const JsonValue& entry, EfbState& state) {
    state.lastUpdate = GetTimeMember(entry, "lastupdate");
    state.userName = GetStringMember(entry, "username");
    state.activeFlight = GetStringMember(entry, "activeFlight");
    state.flightplanSource = toInt(GetStringMember(entry, "flightplanSource"));
    state.profile = GetStringMember(entry, "profile");
    state.profileStatus = toInt(GetStringMember(entry, "profileStatus"));
}

void DecodeEfbStates(const JsonValue& item, std::list<EfbState>& states) {
    const JsonValue* array = FindMember(item, "EfbStates");
    if (array == nullptr || !array->IsArray()) return;
    for (const JsonValue& entry : array->GetArray()) {
        EfbState state;
        DecodeEfbState(entry, state);
        // Added only after it decoded fully, so a throwing entry leaves no half-filled state,
        // while the entries before it remain in the list.
        states.push_back(std::move(state));
    }
}

std::int32_t highestEfbState(const FlightRecord& record) {
    // Starting at 0 gives a defined answer for a flight without states; statuses 1, 5 and 3 give
    // 5.
    std::int32_t highest = 0;
    for (const EfbState& state : record.efbStates) highest = std::max(highest, state.profileStatus);
    return highest;
}

std::string efbStateName(std::int32_t status) {
    switch (status) {
    case 0:
        return "----";
    case 1:
        return "Completed";
    case 2:
        return "Downloading";
    // Two different numbers share this name, so the number cannot be recovered from the text.
    case 3:
    case 4:
        return "Pending";
    case 5:
        return "Pilot modified";
    case 6:
        return "Pilot rejected";
    case 7:
        return "Uplink Error";
    default:
        return std::string();
    }
}

// Gives a single flight its own tally and logs it on both ways out, since the inner overload only
// collects.
void DecodeFlightRecord(const JsonValue& item, FlightRecord& record) {
    LogLineTally tally;
    try {
        DecodeFlightRecord(item, record, tally);
    } catch (...) {
        tally.log();
        throw;
    }
    tally.log();
}

// The state numbers are the step that may throw by design; then the notifications, preflight time
// and assigned profile below are not read. The caller owns the tally and has to log it.
void DecodeFlightRecord(const JsonValue& item, FlightRecord& record, LogLineTally& tally) {
    DecodeFlightAircraft(item, record);
    DecodeFlightPlanRecord(item, record.flightPlan, tally);
    DecodeEfbStates(item, record.efbStates);
    DecodeListOfStatusNotifications(item, record.statusNotifications, tally);
    record.preflightTime = GetTimeMember(item, "preflight");
    record.assignedProfileId = GetStringMember(item, "assignedProfileId");
    record.assignedProfileTime = GetTimeMember(item, "assignedProfileTimestamp");
}

bool DecodeFlightList(const JsonValue& root, FlightList& list) {
    // Checked before anything is written, so a refused reply leaves the caller's list as it was.
    if (const std::string why = flightListBeyondBounds(root); !why.empty()) {
        logRefusedReply("DecodeFlightList", why);
        return false;
    }
    DecodeRangeInfo(root, "RangeInfo", list.range);
    list.lastUpdate = GetTimeMember(root, "LastUpdate");
    const JsonValue* flights = FindMember(root, "Flights");
    // A reply without a "Flights" array is still a success: the range and update time are read and
    // no flight is added.
    if (flights == nullptr || !flights->IsArray()) return true;
    LogLineTally tally;
    try {
        for (const JsonValue& item : flights->GetArray()) {
            if (!holdsAnyMember(item, flightShape())) {
                // A record of defaults would name no aircraft and no flight, yet take as much as a real one.
                tally.add(LOG_WARN, "DecodeFlightList: flight holds none of its members, skipped");
                continue;
            }
            FlightRecord record;
            DecodeFlightRecord(item, record, tally);
            // Reached only when the whole flight decoded. If a later flight throws, those already
            // added stay in the list.
            list.flights.push_back(std::move(record));
        }
    } catch (...) {
        // What was skipped before a state number broke the list off is told all the same.
        tally.log();
        throw;
    }
    tally.log();
    return true;
}

// This is where the exceptions of the number conversions end and become false. The list may by
// then hold the range, the update time and the flights before the faulty one, so false does not
// mean that it is untouched.
bool DecodeFlightList(const std::string& text, FlightList& list) {
    try {
        return DecodeTextRoot(text, "DecodeFlightList", flightListShape(),
                              [&list](const JsonValue& root) { return DecodeFlightList(root, list); });
    } catch (const std::exception&) {
        ZUZ_LOG(LOG_ERROR, kDataModule, "DecodeFlightList - exception");
        return false;
    }
}

// The parent decides the form: an array gets the bare object as an element, an object gets it
// under its name, and any other parent gets nothing.
void AppendAocEfbStateNotification(JsonValue& parent, const AocEfbStateNotification& notification,
                                   JsonAllocator& allocator) {
    JsonValue object(rapidjson::kObjectType);
    AddStringMemberIfNotEmpty(object, "type", notification.type, allocator);
    AddStringMemberIfNotEmpty(object, "subType", notification.subType, allocator);
    AddStringMemberIfNotEmpty(object, "value", notification.value, allocator);
    // -1 marks a time that is not set and is left out; 0 is written like any other time.
    if (notification.issueTime != -1) AddTimeMember(object, "issueTime", notification.issueTime, allocator);
    if (notification.updatedAt != -1) AddTimeMember(object, "updatedAt", notification.updatedAt, allocator);
    if (parent.IsArray()) {
        parent.PushBack(object, allocator);
    } else if (parent.IsObject()) {
        parent.AddMember("AocEfbStateNotification", object, allocator);
    }
}

std::string EncodeAocEfbStateNotification(const AocEfbStateNotification& notification) {
    ZUZ_LOG(LOG_DEBG, kDataModule, "Creating JSON data from AocEfbStateNotification ...");
    JsonDocument document;
    // A new document is null, and the append below adds nothing to a parent that is neither array
    // nor object.
    document.SetObject();
    AppendAocEfbStateNotification(document, notification, document.GetAllocator());
    return JsonToString(document);
}

// The fields are overwritten one after another, so after an exception the notification may hold a
// mix of new and earlier values. Callers here use it only when the result is true.
bool DecodeAocEfbStateNotification(const JsonValue& value, AocEfbStateNotification& notification) {
    if (!value.IsObject()) return false;
    try {
        notification.type = GetStringMember(value, "type");
        notification.subType = GetStringMember(value, "subType");
        notification.value = GetStringMember(value, "value");
        notification.issueTime = GetTimeMember(value, "issueTime");
        notification.updatedAt = GetTimeMember(value, "updatedAt");
        return true;
    } catch (const std::exception&) {
        ZUZ_LOG(LOG_ERROR, kDataModule, "DecodeAocEfbStateNotification - exception");
        return false;
    }
}

bool DecodeAocEfbStateNotification(const std::string& text, AocEfbStateNotification& notification) {
    return DecodeMemberFromString(text, "AocEfbStateNotification", aocEfbStateNotificationShape(), [&notification](const JsonValue& value) {
        return DecodeAocEfbStateNotification(value, notification);
    });
}

// "List" is written even without notifications, whereas an empty id is left out. The notifications
// become bare elements because their parent is an array.
void AppendAocEfbStateNotificationList(JsonValue& parent, const AocEfbStateNotificationList& list,
                                       JsonAllocator& allocator) {
    JsonValue object(rapidjson::kObjectType);
    AddStringMemberIfNotEmpty(object, "Id", list.id, allocator);
    JsonValue array(rapidjson::kArrayType);
    for (const AocEfbStateNotification& notification : list.notifications) {
        AppendAocEfbStateNotification(array, notification, allocator);
    }
    object.AddMember("List", array, allocator);
    if (parent.IsArray()) {
        parent.PushBack(object, allocator);
    } else if (parent.IsObject()) {
        parent.AddMember("AocEfbStateNotifications", object, allocator);
    }
}

void EncodeAocEfbStateNotificationList(const AocEfbStateNotificationList& list, JsonDocument& document) {
    AppendAocEfbStateNotificationList(rootObject(document), list, document.GetAllocator());
}

// Anything but an object counts as nothing to read: the result is true and the list stays as it
// was. The single notification decoder answers false in that case.
bool DecodeAocEfbStateNotifications(const JsonValue& value, AocEfbStateNotificationList& list) {
    if (!value.IsObject()) return true;
    try {
        list.id = GetStringMember(value, "Id");
        const JsonValue* array = FindMember(value, "List");
        if (array != nullptr && array->IsArray()) {
            // Decoded notifications are appended to those the list already holds, so the room for
            // both is reserved.
            list.notifications.reserve(list.notifications.size() + array->Size());
            for (const JsonValue& element : array->GetArray()) {
                AocEfbStateNotification notification;
                // A notification that fails is dropped on its own; the rest of the list is still
                // read.
                if (DecodeAocEfbStateNotification(element, notification)) {
                    list.notifications.push_back(std::move(notification));
                }
            }
        }
        return true;
    } catch (const std::exception&) {
        ZUZ_LOG(LOG_ERROR, kDataModule, "DecodeAocEfbStateNotifications - exception");
        return false;
    }
}

void DecodeListOfStatusNotifications(const JsonValue& item, std::list<AocEfbStateNotificationList>& lists) {
    LogLineTally tally;
    DecodeListOfStatusNotifications(item, lists, tally);
    tally.log();
}

// Appends to the lists given and leaves logging to the owner of the tally.
void DecodeListOfStatusNotifications(const JsonValue& item, std::list<AocEfbStateNotificationList>& lists,
                                     LogLineTally& tally) {
    const JsonValue* array = FindMember(item, "ListOfStatusNotifications");
    if (array == nullptr || !array->IsArray()) return;
    for (const JsonValue& element : array->GetArray()) {
        if (!holdsAnyMember(element, statusNotificationListShape())) {
            tally.add(LOG_WARN, "DecodeListOfStatusNotifications: list holds none of its members, skipped");
            continue;
        }
        AocEfbStateNotificationList list;
        decodeStatusNotifications(element, list, tally);
        // The list is kept even when all its notifications were skipped, as its id may still
        // matter.
        lists.push_back(std::move(list));
    }
}

// Adds only to an object; with any other parent the profiles are dropped. "List" and "Dispatched"
// are written in every case, the texts only when they are not empty.
void AppendAocProfiles(JsonValue& parent, const AocFlightProfiles& profiles, JsonAllocator& allocator) {
    JsonValue object(rapidjson::kObjectType);
    JsonValue array(rapidjson::kArrayType);
    for (const AocProfile& profile : profiles.profiles) {
        JsonValue entry(rapidjson::kObjectType);
        AddStringMemberIfNotEmpty(entry, "pid", profile.pid, allocator);
        AddStringMemberIfNotEmpty(entry, "name", profile.name, allocator);
        AddStringMemberIfNotEmpty(entry, "type", profile.type, allocator);
        AddStringMemberIfNotEmpty(entry, "subType", profile.subType, allocator);
        AddStringMemberIfNotEmpty(entry, "createdAt", profile.createdAt, allocator);
        AddStringMemberIfNotEmpty(entry, "data", profile.data, allocator);
        AddStringMemberIfNotEmpty(entry, "meta", profile.meta, allocator);
        AddStringMemberIfNotEmpty(entry, "infoMsg", profile.infoMsg, allocator);
        array.PushBack(entry, allocator);
    }
    object.AddMember("List", array, allocator);
    AddStringMemberIfNotEmpty(object, "FlightId", profiles.FlightId, allocator);
    AddStringMemberIfNotEmpty(object, "DepartureAirport", profiles.DepartureAirport, allocator);
    AddStringMemberIfNotEmpty(object, "DepartureDate", profiles.DepartureDate, allocator);
    AddStringMemberIfNotEmpty(object, "DepartureTime", profiles.DepartureTime, allocator);
    // Sent as a text and not as a JSON boolean, matching the comparison with "True" in
    // DecodeAocProfiles.
    AddStringMember(object, "Dispatched", profiles.dispatched ? "True" : "False", allocator);
    if (parent.IsObject()) parent.AddMember("AocProfiles", object, allocator);
}

bool DecodeAocProfiles(const JsonValue& value, AocFlightProfiles& profiles) {
    if (!value.IsObject()) return false;
    // Has to stay ahead of the first assignment, so that a refused list changes nothing in the
    // profiles.
    if (const std::string why = entriesBeyondBounds(value, "List", "profiles"); !why.empty()) {
        logRefusedReply("DecodeAocProfiles", why);
        return false;
    }
    profiles.FlightId = GetStringMember(value, "FlightId");
    profiles.DepartureAirport = GetStringMember(value, "DepartureAirport");
    profiles.DepartureDate = GetStringMember(value, "DepartureDate");
    profiles.DepartureTime = GetStringMember(value, "DepartureTime");
    // The comparison is exact: "true" or "TRUE" reads as not dispatched.
    profiles.dispatched = GetStringMember(value, "Dispatched") == "True";
    const JsonValue* array = FindMember(value, "List");
    if (array == nullptr || !array->IsArray()) return true;
    LogLineTally tally;
    std::size_t holding = 0;
    // The first of two passes only counts and tallies, so that the reserve below fits the profiles
    // to be kept. Of five entries where one is a number and one an empty object, three are counted
    // and two are told to the tally.
    for (const JsonValue& entry : array->GetArray()) {
        if (!entry.IsObject()) {
            tally.add(LOG_ERROR, "DecodeAocProfiles: jsonAocProfile is not valid JSON object");
        } else if (holdsAnyMember(entry, profileShape())) {
            ++holding;
        } else {
            tally.add(LOG_WARN, "DecodeAocProfiles: profile holds none of its members, skipped");
        }
    }
    profiles.profiles.reserve(profiles.profiles.size() + holding);
    for (const JsonValue& entry : array->GetArray()) {
        // Skips silently, since the first pass has already told these entries to the tally. Both
        // passes must use the same shape, or the count no longer matches what is added.
        if (!holdsAnyMember(entry, profileShape())) {
            continue;
        }
        profiles.profiles.emplace_back(GetStringMember(entry, "pid"), GetStringMember(entry, "name"),
                                       GetStringMember(entry, "type"), GetStringMember(entry, "subType"),
                                       GetStringMember(entry, "createdAt"), GetStringMember(entry, "data"),
                                       GetStringMember(entry, "meta"), GetStringMember(entry, "infoMsg"));
    }
    tally.log();
    return true;
}

// A text without "AocProfiles" is a failure, while an "AocProfiles" object without "List" succeeds
// and adds no profile.
bool DecodeAocProfileList(const std::string& text, AocFlightProfiles& profiles) {
    return DecodeTextRoot(text, "DecodeAocProfiles", aocProfileListShape(), [&profiles](const JsonValue& root) {
        const JsonValue* member = FindMember(root, "AocProfiles");
        if (member == nullptr) {
            ZUZ_LOG(LOG_ERROR, kDataModule, "DecodeAocProfileList: JSON does not contain AocProfiles");
            return false;
        }
        return DecodeAocProfiles(*member, profiles);
    });
}

void EncodeAocProfileRequest(const AocProfileRequest& request, JsonDocument& document) {
    JsonValue& root = rootObject(document);
    JsonAllocator& allocator = document.GetAllocator();
    JsonValue object(rapidjson::kObjectType);
    AddStringMemberIfNotEmpty(object, "createdAfter", request.createdAfter, allocator);
    // Nests the profiles as "AocProfiles" inside the request object, which is why that object has
    // to be of object type before the call.
    AppendAocProfiles(object, request.profiles, allocator);
    root.AddMember("AocProfileRequest", object, allocator);
}

void EncodeAocProfileAssignment(const AocProfileAssignment& assignment, JsonDocument& document) {
    JsonValue& root = rootObject(document);
    JsonAllocator& allocator = document.GetAllocator();
    JsonValue object(rapidjson::kObjectType);
    // The member is left out only when there are no numbers at all. Empty texts are dropped one by
    // one, so a list of "" and "12" gives ["12"], and a list holding just "" still gives an empty
    // array.
    if (!assignment.flightNumbers.empty()) {
        JsonValue numbers(rapidjson::kArrayType);
        for (const std::string& number : assignment.flightNumbers) {
            if (!number.empty()) AddStringToArray(numbers, number, allocator);
        }
        object.AddMember("flightNumbers", numbers, allocator);
    }
    AddStringMemberIfNotEmpty(object, "profileId", assignment.profileId, allocator);
    AddStringMemberIfNotEmpty(object, "profileSubType", assignment.profileSubType, allocator);
    AddStringMemberIfNotEmpty(object, "infoMsg", assignment.infoMsg, allocator);
    root.AddMember("AocProfileAssignment", object, allocator);
}

void EncodeAocStatusMsg(const AocStatusMsg& status, JsonDocument& document) {
    JsonValue& root = rootObject(document);
    JsonAllocator& allocator = document.GetAllocator();
    JsonValue object(rapidjson::kObjectType);
    AddStringMemberIfNotEmpty(object, "aircraftId", status.aircraftId, allocator);
    // Written whatever its value, so a lost connection is sent as false and not left out like an
    // empty text.
    AddBoolMember(object, "connectionState", status.connectionState, allocator);
    AddStringMemberIfNotEmpty(object, "profileState", status.profileState, allocator);
    root.AddMember("AocStatusMsg", object, allocator);
}

}  // namespace zuz::com
