/*
 * Defines, as compile-time constants, which members and elements of each reply parsePayload puts
 * into the document. The shapes are built from the innermost outwards, each pointing at constants
 * declared before it, and the functions at the end hand out references to them. A root shape may
 * carry the bounds of its reply, and an array shape below it names one of them by index, so the
 * two have to be changed together.
 */
#include "messaging/payloads/PayloadShapes.h"

#include "messaging/payloads/PayloadBounds.h"

namespace zuz::com {
namespace {

using Member = PayloadShape::Member;

// Only a root needs `bounds`: the reader takes its limits from the root shape and looks at those
// of no other. `elements` stays null, so an array standing where this object is expected reads as
// null.
constexpr PayloadShape objectOf(std::span<const Member> members, std::span<const PayloadBound> bounds = {}) {
    PayloadShape shape;
    shape.members = members;
    shape.bounds = bounds;
    return shape;
}

// `counter` is an index into the root's bounds, not a limit. It must be below the number of bounds
// of each root the array stands under, as the reader indexes its counts with it. `members` stays
// empty, so an object in this place reads as null.
constexpr PayloadShape arrayOf(const PayloadShape* elements, int counter = -1) {
    PayloadShape shape;
    shape.elements = elements;
    shape.counter = counter;
    return shape;
}

/// An object, or an array of such objects.
constexpr PayloadShape objectOrArrayOf(std::span<const Member> members, const PayloadShape* elements) {
    // With both halves set, the value itself decides: an object is read by `members`, an array by
    // `elements`. The counter stays -1, so the elements count against no bound.
    PayloadShape shape = objectOf(members);
    shape.elements = elements;
    return shape;
}

/// A text, number or flag.
constexpr PayloadShape kLeaf{};

constexpr Member kRangeMembers[] = {{"From", &kLeaf}, {"To", &kLeaf}};
constexpr PayloadShape kRange = objectOf(kRangeMembers);

constexpr Member kUniqueFlightMembers[] = {
    {"FlightID", &kLeaf}, {"DepartureDate", &kLeaf}, {"DepartureTime", &kLeaf}, {"DepartureAirport", &kLeaf}};
constexpr PayloadShape kUniqueFlight = objectOf(kUniqueFlightMembers);

// ---- flight list ----

/// The bounds of a flight list, told in this order.
constexpr PayloadBound kFlightListBounds[] = {
    {PayloadBounds::maxEntries, "flights", PayloadBounds::bytesPerEntry, PayloadBounds::floorEntries},
    {PayloadBounds::maxFlightStates, "EFB states and status notifications", PayloadBounds::bytesPerFlightState,
     PayloadBounds::floorFlightStates},
};
// These two are indexes into kFlightListBounds and must follow its order. A reply of 6,400,000
// bytes may hold 6400000 / 128 = 50000 flights and 6400000 / 64 = 100000 states. At 1,000,000
// bytes the quotients, 7812 and 15625, lie below the floors, so 20000 of each are allowed.
constexpr int kFlightCount = 0;
constexpr int kFlightStateCount = 1;

constexpr Member kPositionMembers[] = {{"longitude", &kLeaf},
                                       {"latitude", &kLeaf},
                                       {"altitude", &kLeaf},
                                       {"heading", &kLeaf},
                                       {"issued_at", &kLeaf}};
/// A report without its members fails to convert, so it is skipped, whatever else it holds.
constexpr PayloadShape positionEntry() {
    PayloadShape shape = objectOf(kPositionMembers);
    // The reader holds back the start of such an element until its first listed member, so [{},
    // {"x":1}, {"heading":90}] becomes an array of one. Only the element shape has the flag: a
    // lone report without members is still built, as an empty object.
    shape.dropEmpty = true;
    return shape;
}
constexpr PayloadShape kPositionEntry = positionEntry();
/// One report, or an array of them.
constexpr PayloadShape kPosition = objectOrArrayOf(kPositionMembers, &kPositionEntry);

constexpr Member kEfbStateMembers[] = {{"lastupdate", &kLeaf},      {"username", &kLeaf}, {"activeFlight", &kLeaf},
                                       {"flightplanSource", &kLeaf}, {"profile", &kLeaf},  {"profileStatus", &kLeaf}};
constexpr PayloadShape kEfbState = objectOf(kEfbStateMembers);
constexpr PayloadShape kEfbStates = arrayOf(&kEfbState, kFlightStateCount);

constexpr Member kNotificationMembers[] = {
    {"type", &kLeaf}, {"subType", &kLeaf}, {"value", &kLeaf}, {"issueTime", &kLeaf}, {"updatedAt", &kLeaf}};
constexpr PayloadShape kNotification = objectOf(kNotificationMembers);
constexpr PayloadShape kCountedNotifications = arrayOf(&kNotification, kFlightStateCount);
constexpr Member kCountedNotificationListMembers[] = {{"Id", &kLeaf}, {"List", &kCountedNotifications}};
constexpr PayloadShape kCountedNotificationList = objectOf(kCountedNotificationListMembers);
// The lists and the notifications inside them share one bound with the EFB states: a list of 3
// notifications adds 1 + 3 = 4, as flightListBeyondBounds counts it.
constexpr PayloadShape kStatusNotifications = arrayOf(&kCountedNotificationList, kFlightStateCount);

// A member's position gives the bit by which the reader marks it as met ("raw", at index 5, has 1
// << 5), hence the limit of 32 members. Names are compared exactly, case included.
constexpr Member kFlightMembers[] = {{"tailnumber", &kLeaf},
                                     {"position", &kPosition},
                                     {"UniqueFlight", &kUniqueFlight},
                                     {"flightId", &kLeaf},
                                     {"timestamp", &kLeaf},
                                     {"raw", &kLeaf},
                                     {"EfbStates", &kEfbStates},
                                     {"ListOfStatusNotifications", &kStatusNotifications},
                                     {"preflight", &kLeaf},
                                     {"assignedProfileId", &kLeaf},
                                     {"assignedProfileTimestamp", &kLeaf}};
constexpr PayloadShape kFlight = objectOf(kFlightMembers);
constexpr PayloadShape kFlights = arrayOf(&kFlight, kFlightCount);
constexpr Member kFlightListMembers[] = {{"RangeInfo", &kRange}, {"LastUpdate", &kLeaf}, {"Flights", &kFlights}};
// When the states pass their bound first, the reader still goes on counting flights, because too
// many flights would be the refusal told.
constexpr PayloadShape kFlightList = objectOf(kFlightListMembers, kFlightListBounds);

// ---- flight-plan list and flight-plan numbers ----

constexpr PayloadBound kFlightPlanBounds[] = {
    {PayloadBounds::maxEntries, "flight plans", PayloadBounds::bytesPerEntry, PayloadBounds::floorEntries}};

constexpr Member kFlightListInfoMembers[] = {{"Icao", &kLeaf}, {"Tails", &kLeaf}};
constexpr PayloadShape kFlightListInfo = objectOf(kFlightListInfoMembers);
// Both ranges can share one shape, since a shape holds no state of a parse; the reader keeps that
// in its frames.
constexpr Member kRangeUpdateMembers[] = {{"ReqRange", &kRange}, {"LastRange", &kRange}, {"LastUpdate", &kLeaf}};
constexpr PayloadShape kRangeUpdate = objectOf(kRangeUpdateMembers);
constexpr Member kPlanItemMembers[] = {{"UniqueFlight", &kUniqueFlight}, {"Up2Date", &kLeaf}, {"FlightPlan", &kLeaf}};
constexpr PayloadShape kPlanItem = objectOf(kPlanItemMembers);
// Index 0 is the single entry of kFlightPlanBounds, so passing it stops the building and the
// counting at once.
constexpr PayloadShape kPlanItems = arrayOf(&kPlanItem, 0);
constexpr Member kFlightPlanListReqMembers[] = {
    {"FlightListInfo", &kFlightListInfo}, {"RangeUpdateInfo", &kRangeUpdate}, {"FlightList", &kPlanItems}};
constexpr PayloadShape kFlightPlanListReq = objectOf(kFlightPlanListReqMembers, kFlightPlanBounds);

constexpr Member kPlanRecordMembers[] = {{"UniqueFlight", &kUniqueFlight}, {"tailnumber", &kLeaf},
                                         {"flightId", &kLeaf},            {"timestamp", &kLeaf},
                                         {"raw", &kLeaf}};
constexpr PayloadShape kPlanRecord = objectOf(kPlanRecordMembers);
constexpr PayloadShape kPlanRecords = arrayOf(&kPlanRecord, 0);
constexpr Member kFlightPlansMembers[] = {{"RangeInfo", &kRange}, {"LastUpdate", &kLeaf}, {"FlightPlans", &kPlanRecords}};
constexpr PayloadShape kFlightPlans = objectOf(kFlightPlansMembers, kFlightPlanBounds);

// ---- profiles ----

constexpr PayloadBound kProfileBounds[] = {
    {PayloadBounds::maxEntries, "profiles", PayloadBounds::bytesPerEntry, PayloadBounds::floorEntries}};

// `data` and `meta` are leaves: a text there arrives as it is, while an object or array in its
// place becomes null.
constexpr Member kProfileMembers[] = {{"pid", &kLeaf},       {"name", &kLeaf}, {"type", &kLeaf},
                                      {"subType", &kLeaf},   {"createdAt", &kLeaf}, {"data", &kLeaf},
                                      {"meta", &kLeaf},      {"infoMsg", &kLeaf}};
constexpr PayloadShape kProfile = objectOf(kProfileMembers);
// The index refers to the bounds of kAocProfileList, the root above, and not to those of
// kAocProfiles, which has none.
constexpr PayloadShape kProfiles = arrayOf(&kProfile, 0);
constexpr Member kAocProfilesMembers[] = {{"List", &kProfiles},         {"FlightId", &kLeaf},
                                          {"DepartureAirport", &kLeaf}, {"DepartureDate", &kLeaf},
                                          {"DepartureTime", &kLeaf},    {"Dispatched", &kLeaf}};
constexpr PayloadShape kAocProfiles = objectOf(kAocProfilesMembers);
constexpr Member kAocProfileListMembers[] = {{"AocProfiles", &kAocProfiles}};
constexpr PayloadShape kAocProfileList = objectOf(kAocProfileListMembers, kProfileBounds);

// ---- contents and acknowledgements ----

/// One notification, or an array of them decoded in turn.
constexpr PayloadShape kNotificationOrList = objectOrArrayOf(kNotificationMembers, &kNotification);
// This root has no bounds, so the array form must be the one without a counter;
// kCountedNotifications would index a count that does not exist here.
constexpr Member kAocEfbStateNotificationMembers[] = {{"AocEfbStateNotification", &kNotificationOrList}};
constexpr PayloadShape kAocEfbStateNotification = objectOf(kAocEfbStateNotificationMembers);

constexpr Member kMessageMembers[] = {{"Type", &kLeaf}, {"Text", &kLeaf}};
// No `elements` here, so an array under NotificationMessage reaches the decoder as null.
constexpr PayloadShape kMessage = objectOf(kMessageMembers);
constexpr Member kNotificationMessageMembers[] = {{"NotificationMessage", &kMessage}};
constexpr PayloadShape kNotificationMessage = objectOf(kNotificationMessageMembers);

constexpr Member kTrackAckMembers[] = {{"LastLogTimestamp", &kLeaf}};
constexpr PayloadShape kTrackAck = objectOf(kTrackAckMembers);
constexpr Member kFlightTrackAckMembers[] = {{"FlightTrackAck", &kTrackAck}};
// The wrapping object needs a shape of its own, because the document keeps the nesting of the
// reply.
constexpr PayloadShape kFlightTrackAck = objectOf(kFlightTrackAckMembers);

constexpr Member kFplnMembers[] = {{"rawData", &kLeaf}, {"fplnSourceType", &kLeaf}, {"timestamp", &kLeaf}};
constexpr PayloadShape kFpln = objectOf(kFplnMembers);
constexpr Member kRawFplnMembers[] = {{"fpln", &kFpln}};
constexpr PayloadShape kRawFpln = objectOf(kRawFplnMembers);

}  // namespace

// The constants live as long as the program, so the references stay valid. A decoder that is to
// read a further member needs it in its table above, or finds it absent from the document.
const PayloadShape& flightListShape() { return kFlightList; }
// The shape of one list element, not a root: its arrays count against bound 1, which only
// kFlightList supplies.
const PayloadShape& flightShape() { return kFlight; }
const PayloadShape& statusNotificationListShape() { return kCountedNotificationList; }
const PayloadShape& statusNotificationShape() { return kNotification; }
const PayloadShape& planItemShape() { return kPlanItem; }
const PayloadShape& planRecordShape() { return kPlanRecord; }
const PayloadShape& profileShape() { return kProfile; }
const PayloadShape& flightPlanListReqShape() { return kFlightPlanListReq; }
const PayloadShape& flightPlansShape() { return kFlightPlans; }
const PayloadShape& aocProfileListShape() { return kAocProfileList; }
const PayloadShape& aocEfbStateNotificationShape() { return kAocEfbStateNotification; }
const PayloadShape& notificationMessageShape() { return kNotificationMessage; }
const PayloadShape& flightTrackAckShape() { return kFlightTrackAck; }
const PayloadShape& rawFplnShape() { return kRawFpln; }

}  // namespace zuz::com
