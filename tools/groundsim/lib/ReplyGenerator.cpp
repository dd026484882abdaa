/*
 * Turns a client's request into generated replies, chosen by the message type number alone.
 * Weather requests are answered package by package through a callback, while other kinds are built
 * whole in otherRepliesTo and then handed to the same callback; repliesTo merely collects what
 * that callback receives. The builders decode the request's JSON where they need it, and a payload
 * that does not parse still gets a reply made from defaults. Answering changes no member, so
 * profiles a client sends are acknowledged but not kept, and the settings have to be in place
 * before answering starts.
 */
#include "tools/groundsim/lib/ReplyGenerator.h"

#include "framework/time/CurrentTime.h"
#include "framework/time/DateTimeText.h"
#include "messaging/coding/Base64.h"
#include "messaging/message/Message.h"
#include "messaging/payloads/AiracDescriptorCodec.h"
#include "messaging/payloads/DispatcherPayloads.h"
#include "messaging/payloads/FlightPayloads.h"
#include "messaging/payloads/JsonMembers.h"
#include "messaging/payloads/WxDescriptorCodec.h"
#include "messaging/tiles/UplinkWxSettings.h"
#include "tools/groundsim/lib/A633PlanParts.h"
#include "tools/groundsim/lib/CustomizationDocument.h"
#include "tools/groundsim/lib/DispatcherFlights.h"
#include "tools/groundsim/lib/OnePagePdf.h"
#include "tools/groundsim/lib/ZipArchiveWriter.h"

#include <cctype>
#include <map>

namespace groundsim {

namespace {

using zuz::com::JsonAllocator;
using zuz::com::JsonDocument;
using zuz::com::JsonValue;

// The encoder works on char vectors, hence the copies in and out. Plan texts hold quotes and line
// breaks, and in this form they travel as one plain JSON string.
std::string base64(const std::string& text) {
    std::vector<char> out;
    zuz::com::encodeBase64(std::vector<char>(text.begin(), text.end()), out);
    return std::string(out.begin(), out.end());
}

// A message without metadata and one without the header both give an empty text, so callers
// compare the value directly. A request lacking "responsePolicy", for example, is simply not
// "single".
std::string header(const zuz::com::Message& message, const std::string& name) {
    if (!message.mMetaData) {
        return std::string();
    }
    const auto found = message.mMetaData->mHeaders.find(name);
    return found == message.mMetaData->mHeaders.end() ? std::string() : found->second;
}

/// An ICAO flight plan text for a flight, enough for a parser to accept. Its route fix and destination
/// are ones the generated navigation data holds, so a client running on that data can draw the plan.
std::string flightPlanText(const zuz::com::UniqueFlight& flight) {
    // Only the id, airport and time have fallbacks. A flight from EFHK at 1200 gives the line
    // "-EFHK1200"; the destination stays LFPG whatever was asked.
    const std::string id = flight.FlightID.empty() ? "SIM001" : flight.FlightID;
    const std::string from = flight.DepartureAirport.empty() ? "EDDF" : flight.DepartureAirport;
    return "(FPL-" + id + "-IS\n-A320/M-SDFGRWY/S\n-" + from + (flight.DepartureTime.empty() ? "1200" : flight.DepartureTime) +
           "\n-N0450F350 DCT DIKAT DCT\n-LFPG0100\n-DOF/" + flight.DepartureDate + ")";
}

/// Text of a client's request made safe inside an XML attribute or element.
std::string xmlText(const std::string& text) {
    // Each character is looked at once, so the "&" of an entity just written is not escaped again:
    // "A&B" becomes "A&amp;B". Bytes of multi-byte characters pass through unchanged.
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default: out += c;
        }
    }
    return out;
}

/// An ARINC 633 plan for a flight, as the ground service answers a single flight: unlike the ICAO text it
/// carries the registration and the out and in times that a pilot's or dispatcher's client insists on.
/// It goes from the flight's departure airport (EDDF when none is asked) via DIKAT to LFPG, each point with
/// its position from the navigation data served, as a client leaves a point without one out of the route.
std::string arinc633PlanText(const zuz::com::UniqueFlight& flight) {
    // Escaped once here because the id appears both as an attribute and as element text below.
    const std::string id = xmlText(flight.FlightID.empty() ? "SIM001" : flight.FlightID);
    // Two forms of the airport are kept: the plain one to look up coordinates, the escaped one to
    // write into the XML. Looking up the escaped form could miss a point's position.
    const std::string departure = flight.DepartureAirport.empty() ? "EDDF" : flight.DepartureAirport;
    const std::string from = xmlText(departure);
    // Only the length is tested. A date such as "2026-12-10" has 10 characters and can take
    // "T12:00:00Z" behind it, while the compact "20261210" has 8 and is replaced by the fixed
    // date.
    const std::string date = flight.DepartureDate.size() == 10 ? xmlText(flight.DepartureDate) : "2026-12-10";
    // The out and in times are always 12:00 and 13:00 UTC on that date; the departure time asked
    // for does not enter the plan.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<FlightPlan xmlns=\"http://aeec.aviation-ia.net/633\" flightPlanId=\"" + id + "\">\n"
           "<M633Header versionNumber=\"7\"/>\n"
           "<M633SupplementaryHeader><Flight flightOriginDate=\"" + date + "\">"
           "<FlightIdentification><FlightIdentifier>" + id + "</FlightIdentifier>" + a633FlightNumber(id) +
           "</FlightIdentification>"
           "<DepartureAirport><AirportICAOCode>" + from + "</AirportICAOCode></DepartureAirport>"
           "<ArrivalAirport><AirportICAOCode>LFPG</AirportICAOCode></ArrivalAirport></Flight>"
           "<Aircraft aircraftRegistration=\"D-AKIV\"><AircraftModel><AircraftICAOType>A320</AircraftICAOType>"
           "</AircraftModel></Aircraft></M633SupplementaryHeader>\n" + a633PlanFigures() +
           "<Waypoints><Waypoint waypointId=\"" + from + "\" waypointName=\"" + from + "\">" +
           a633Coordinates(departure) + a633WaypointFigures(240, 7400) + "</Waypoint>"
           "<Waypoint waypointId=\"DIKAT\" waypointName=\"DIKAT\">" + a633Coordinates("DIKAT") +
           a633WaypointFigures(20, 3600) + "</Waypoint><Waypoint waypointId=\"LFPG\" waypointName=\"LFPG\">" +
           a633Coordinates("LFPG") + "</Waypoint></Waypoints>\n"
           "<FlightPlanSummary><OutTime><EstimatedTime><Value>" + date + "T12:00:00Z</Value></EstimatedTime></OutTime>"
           "<InTime><EstimatedTime><Value>" + date + "T13:00:00Z</Value></EstimatedTime></InTime></FlightPlanSummary>\n"
           "</FlightPlan>\n";
}

// Both ends are in seconds since 1970, as currentTime() gives them.
void addRange(JsonValue& parent, const char* name, std::int64_t from, std::int64_t to, JsonAllocator& allocator) {
    zuz::com::EncodeRangeInfo(parent, name, zuz::com::TimeRange(from, to), allocator);
}

// Sends the decoded flight back beside its plan, so the client can tell which flight the answer
// belongs to. Fallbacks such as SIM001 or EDDF show up only inside the plan text; the echoed
// fields stay as the request gave them.
std::string flightPlanReply(const zuz::com::Message& request) {
    JsonDocument in;
    zuz::com::UniqueFlight flight;
    if (zuz::com::StringToJson(request.getPayloadText(), in)) {
        zuz::com::DecodeUniqueFlight(in, flight);
    }
    JsonDocument out;
    out.SetObject();
    zuz::com::EncodeUniqueFlight(out, flight, out.GetAllocator());
    zuz::com::AddStringMember(out, "FlightPlan", base64(arinc633PlanText(flight)), out.GetAllocator());
    return zuz::com::JsonToString(out);
}

// Answers with the same three flights whatever range was asked; the range is only decoded to be
// sent back.
std::string flightPlanListReply(const zuz::com::Message& request) {
    JsonDocument in;
    zuz::com::RangeUpdateInfo range;
    if (zuz::com::StringToJson(request.getPayloadText(), in)) {
        zuz::com::DecodeRangeUpdateInfo(in, range);
    }
    JsonDocument out;
    out.SetObject();
    // Values added to a document must come from that document's allocator, which owns their memory
    // until the document goes away. The builders below follow the same rule.
    JsonAllocator& allocator = out.GetAllocator();
    // The time of this answer replaces the client's own value and has to be set before the range
    // is encoded.
    range.lastUpdate = currentTime();
    zuz::com::EncodeRangeUpdateInfo(out, range, allocator);
    JsonValue list(rapidjson::kArrayType);
    for (int i = 1; i <= 3; ++i) {
        const zuz::com::UniqueFlight flight("SIM00" + std::to_string(i), "20261210", "1200", "EFHK");
        JsonValue item(rapidjson::kObjectType);
        zuz::com::EncodeUniqueFlight(item, flight, allocator);
        // The second flight is marked as out of date, so a client meets both values of the flag in
        // one list.
        zuz::com::AddBoolMember(item, "Up2Date", i != 2, allocator);
        zuz::com::AddStringMember(item, "FlightPlan", base64(flightPlanText(flight)), allocator);
        // PushBack moves the value and leaves item null, which is why a new one is declared in
        // each round.
        list.PushBack(item, allocator);
    }
    out.AddMember("FlightList", list, allocator);
    return zuz::com::JsonToString(out);
}

std::string airacReply(const zuz::com::Message& request) {
    JsonDocument in;
    // These defaults hold only when the payload has no "AiracDescriptor". Once one is found, both
    // values are taken from it.
    std::string action = "current";
    std::string type = "at";
    if (zuz::com::StringToJson(request.getPayloadText(), in)) {
        if (const JsonValue* descriptor = zuz::com::FindMember(in, "AiracDescriptor")) {
            action = zuz::com::GetStringMember(*descriptor, "Action");
            type = zuz::com::GetStringMember(*descriptor, "ReqType");
        }
    }
    JsonDocument out;
    out.SetObject();
    JsonAllocator& allocator = out.GetAllocator();
    JsonValue data(rapidjson::kObjectType);
    zuz::com::AddStringMember(data, "Action", action, allocator);
    zuz::com::AddStringMember(data, "ReqType", type, allocator);
    zuz::com::AddStringMember(data, "Cycle", "2613", allocator);
    zuz::com::AddTimeMember(data, "EffectiveFrom", 1796947200, allocator);
    // The type asked for is part of the content, so files for different request types can be told
    // apart: "at" gives "generated navigation data at".
    zuz::com::AddStringMember(data, "File", base64("generated navigation data " + type), allocator);
    out.AddMember("AiracData", data, allocator);
    return zuz::com::JsonToString(out);
}

/// The current customization document, or nothing when the client's hash says
/// it holds that document already.
Reply featuresReply(const zuz::com::Message& request, const std::string& document) {
    // Stays empty when the payload is not JSON or has no "FeaturesRequest"; the comparison below
    // then runs against an empty hash.
    std::string clientHash;
    JsonDocument in;
    if (zuz::com::StringToJson(request.getPayloadText(), in)) {
        if (const JsonValue* features = zuz::com::FindMember(in, "FeaturesRequest")) {
            clientHash = zuz::com::GetStringMember(*features, "hash");
        }
    }
    // A matching hash empties the payload only. The reply still goes out as type 16 with its
    // header, so the client is not left waiting.
    Reply reply{16, clientHash == customizationDocumentHash(document) ? std::string() : document, {}};
    reply.headers["AdminEmailAddress"] = adminEmailAddress();
    return reply;
}

/// Keeps a flight's text usable inside a file name: letters, digits and "-" stay.
std::string fileNamePart(const std::string& text, const char* fallback) {
    // The fallback replaces only an empty text, and it runs through the same loop. "AY 12/3"
    // becomes "AY-12-3"; as "_" is replaced too, the underscores joining the parts of a file name
    // stay unambiguous.
    std::string part = text.empty() ? std::string(fallback) : text;
    for (char& c : part) {
        // The cast is needed because isalnum is undefined for negative values, which a plain char
        // can hold for bytes above 127.
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-') {
            c = '-';
        }
    }
    return part;
}

/// A one-page PDF naming the flight.
std::string briefingDocument(const zuz::com::UniqueFlight& flight, const std::string& issued) {
    // The flight's fields go in as the request gave them, without the fallbacks used for the file
    // name.
    return onePagePdf("Preflight briefing " + flight.FlightID + " " + flight.DepartureAirport + " " +
                      flight.DepartureDate + " issued " + issued);
}

/// A zip archive with the flight's briefing as "FlightID_Airport_Date.pdf", and
/// the issue and preparation times as headers. A dispatcher's briefed flight gets the
/// briefing prepared at its "preflight" stamp; any other one is issued now.
Reply preflightReply(const zuz::com::Message& request, const std::optional<DispatcherFlights>& day) {
    JsonDocument in;
    zuz::com::UniqueFlight flight;
    if (zuz::com::StringToJson(request.getPayloadText(), in)) {
        zuz::com::DecodeUniqueFlight(in, flight);
    }
    // Testing day first guards the access to it in the next line: it is empty unless the
    // dispatcher's flights are served.
    const bool briefed = day && flight.FlightID == DispatcherFlights::BRIEFED_FLIGHT;
    // Formatted once, so that the PDF text and both headers agree even if the clock moves on
    // meanwhile.
    const std::string issued = formatUtcDateTime(briefed ? day->briefingStamp() : currentTime());
    // An empty request gives "SIM001_EFHK_2026-12-10.pdf".
    const std::string name = fileNamePart(flight.FlightID, "SIM001") + "_" +
                             fileNamePart(flight.DepartureAirport, "EFHK") + "_" +
                             fileNamePart(flight.DepartureDate, "2026-12-10") + ".pdf";
    // The archive is the payload as it is, raw bytes held in a string and not Base64, so it must
    // be handled by its length and not as zero-terminated text.
    Reply reply{20, writeZipArchive({{name, briefingDocument(flight, issued)}}), {}};
    // The time of day is cut from the last eight characters of this stamp: one ending in
    // "12:34:56" gives just that.
    reply.headers["issueTime"] = issued;
    // The time of day the briefing was prepared.
    reply.headers["preflightTime"] = issued.size() >= 8 ? issued.substr(issued.size() - 8) : std::string("00:00:00");
    return reply;
}

// Acknowledges everything up to the present moment; the track that was sent is not looked at.
std::string flightTrackAck() {
    JsonDocument out;
    out.SetObject();
    JsonValue ack(rapidjson::kObjectType);
    zuz::com::AddTimeMember(ack, "LastLogTimestamp", currentTime(), out.GetAllocator());
    out.AddMember("FlightTrackAck", ack, out.GetAllocator());
    return zuz::com::JsonToString(out);
}

/// The stored content of a generated profile, in the JSON form the dispatcher's
/// profiles keep: without it a received item names no profile and is dropped.
std::string profileData(const std::string& pid, const std::string& name, int periodicMinutes) {
    // Tiles and products go through the settings type so that their text has the form that type
    // writes, instead of being spelled out here.
    zuz::com::UplinkWxSettings selection;
    selection.tiles = {zuz::com::TileIndexes(5, 6), zuz::com::TileIndexes(6, 6)};
    selection.products = {"METAR", "TAF"};
    JsonDocument out;
    out.SetObject();
    JsonAllocator& allocator = out.GetAllocator();
    zuz::com::AddStringMember(out, "profileId", pid, allocator);
    zuz::com::AddStringMember(out, "name", name, allocator);
    zuz::com::AddStringMember(out, "tiles", selection.tilesText(), allocator);
    zuz::com::AddStringMember(out, "aircrafts", "OH-SM1,OH-SM2", allocator);
    zuz::com::AddIntMember(out, "observationsMinutes", 120, allocator);
    zuz::com::AddIntMember(out, "forecastsMinutes", 360, allocator);
    zuz::com::AddStringMember(out, "products", selection.productsText(), allocator);
    // A period of 0 means no periodic sending: "Standard" with 30 is enabled, "Winter" with 0 is
    // not.
    zuz::com::AddBoolMember(out, "periodicEnabled", periodicMinutes > 0, allocator);
    zuz::com::AddIntMember(out, "periodicMinutes", periodicMinutes, allocator);
    return zuz::com::JsonToString(out);
}

// The list is the same on every request, since profiles acknowledged by aocPushAck are not stored.
std::string aocProfilesReply() {
    const zuz::com::AocFlightProfiles list = ReplyGenerator::generatedProfiles();
    JsonDocument out;
    out.SetObject();
    zuz::com::AppendAocProfiles(out, list, out.GetAllocator());
    return zuz::com::JsonToString(out);
}

/// Acknowledges every profile of a send by its id alone (a name would mean the
/// ground service renamed it); deletions are acknowledged as "deleted". With a
/// rename suffix every saved profile is acknowledged as renamed to its name and the suffix, except
/// one whose name already ends in it: the client saves a renamed profile again under its new name,
/// which the ground then takes as free, or every rename would bring the next.
std::string aocPushAck(const zuz::com::Message& request, const std::string& renameSuffix) {
    zuz::com::AocFlightProfiles sent;
    zuz::com::DecodeAocProfileList(request.getPayloadText(), sent);
    zuz::com::AocFlightProfiles ack;
    for (const zuz::com::AocProfile& profile : sent.profiles) {
        // The acknowledgement refers to a profile by its id, so one without an id has nothing to
        // be acknowledged by.
        if (profile.pid.empty()) continue;
        zuz::com::AocProfile item;
        item.pid = profile.pid;
        // Deletion is tested before the rename, so a deleted profile never gets a new name even
        // when a suffix is set.
        if (profile.type == "deleted") {
            item.type = profile.type;
        } else if (!renameSuffix.empty() && !profile.name.ends_with(renameSuffix)) {
            // With the suffix "-2", "Standard" is answered as "Standard-2". When the client then
            // saves "Standard-2", the name already ends in the suffix and the answer carries the
            // id alone.
            item.name = profile.name + renameSuffix;
        }
        ack.profiles.push_back(item);
    }
    JsonDocument out;
    out.SetObject();
    zuz::com::AppendAocProfiles(out, ack, out.GetAllocator());
    return zuz::com::JsonToString(out);
}

// Takes no request: the range is always one hour to each side of now, and the two flights are
// fixed.
std::string flightsReply() {
    JsonDocument out;
    out.SetObject();
    JsonAllocator& allocator = out.GetAllocator();
    const std::int64_t now = currentTime();
    addRange(out, "RangeInfo", now - 3600, now + 3600, allocator);
    zuz::com::AddTimeMember(out, "LastUpdate", now, allocator);
    JsonValue flights(rapidjson::kArrayType);
    for (int i = 1; i <= 2; ++i) {
        JsonValue flight(rapidjson::kObjectType);
        // Gives OH-SM1 and OH-SM2, the same aircraft that profileData names, so the generated
        // profiles fit the listed flights.
        zuz::com::AddStringMember(flight, "tailnumber", "OH-SM" + std::to_string(i), allocator);
        zuz::com::EncodeUniqueFlight(flight, zuz::com::UniqueFlight("SIM00" + std::to_string(i), "20261210", "1200", "EFHK"),
                                     allocator);
        zuz::com::AddStringMember(flight, "flightId", "SIM00" + std::to_string(i), allocator);
        zuz::com::AddTimeMember(flight, "timestamp", now, allocator);
        flights.PushBack(flight, allocator);
    }
    out.AddMember("Flights", flights, allocator);
    return zuz::com::JsonToString(out);
}

// Lists plans for the same two flights and tail numbers as flightsReply, so a client can pair the
// lists. Change the ids, dates or tails in both places together.
std::string flightPlansReply() {
    JsonDocument out;
    out.SetObject();
    JsonAllocator& allocator = out.GetAllocator();
    const std::int64_t now = currentTime();
    addRange(out, "RangeInfo", now - 3600, now + 3600, allocator);
    zuz::com::AddTimeMember(out, "LastUpdate", now, allocator);
    JsonValue plans(rapidjson::kArrayType);
    for (int i = 1; i <= 2; ++i) {
        const zuz::com::UniqueFlight flight("SIM00" + std::to_string(i), "20261210", "1200", "EFHK");
        JsonValue plan(rapidjson::kObjectType);
        zuz::com::EncodeUniqueFlight(plan, flight, allocator);
        zuz::com::AddStringMember(plan, "tailnumber", "OH-SM" + std::to_string(i), allocator);
        zuz::com::AddStringMember(plan, "flightId", flight.FlightID, allocator);
        zuz::com::AddTimeMember(plan, "timestamp", now, allocator);
        // This list carries the ICAO text, unlike the reply for a single flight, which holds an
        // ARINC 633 plan.
        zuz::com::AddStringMember(plan, "raw", base64(flightPlanText(flight)), allocator);
        plans.PushBack(plan, allocator);
    }
    out.AddMember("FlightPlans", plans, allocator);
    return zuz::com::JsonToString(out);
}

}  // namespace

int ReplyGenerator::replyTypeOf(int requestType) {
    // Has to match the numbers written in otherRepliesTo, plus the weather pair 6 and 7, because
    // those places do not consult this table.
    static const std::map<int, int> kReplies = {{3, 4},   {6, 7},   {11, 12}, {15, 16}, {17, 18},
                                                {19, 20}, {23, 24}, {25, 26}, {30, 31}, {32, 33}};
    const auto found = kReplies.find(requestType);
    return found == kReplies.end() ? 0 : found->second;
}

zuz::com::AocFlightProfiles ReplyGenerator::generatedProfiles() {
    // The id and name are given twice, in the list entry and inside its stored content, and the
    // two must agree.
    zuz::com::AocFlightProfiles list;
    // A client reads a creation time as UTC "YYYY-MM-DD hh:mm:ss", and reports it back with the profile's state.
    list.profiles.emplace_back("sim-p1", "Standard", "wx", "route", "2026-12-10 12:00:00",
                               profileData("sim-p1", "Standard", 30), "", "");
    // The second profile has an empty creation time and no periodic sending, so that a client
    // meets those cases too.
    list.profiles.emplace_back("sim-p2", "Winter", "wx", "area", "", profileData("sim-p2", "Winter", 0), "", "");
    return list;
}

// Type 14 is missing from replyTypeOf because a notification is pushed and answers no request.
Reply ReplyGenerator::notification(const std::string& type, const std::string& text) {
    JsonDocument out;
    out.SetObject();
    JsonValue message(rapidjson::kObjectType);
    zuz::com::AddStringMember(message, "Type", type, out.GetAllocator());
    zuz::com::AddStringMember(message, "Text", text, out.GetAllocator());
    out.AddMember("NotificationMessage", message, out.GetAllocator());
    return Reply{14, zuz::com::JsonToString(out), {}};
}

void ReplyGenerator::eachWeatherReply(const zuz::com::Message& request, const std::function<void(Reply)>& send,
                                      const std::function<bool()>& goOn) const {
    WxDescriptor wanted;
    zuz::com::DecodeWxDescriptor(request.getPayloadText(), wanted);
    // One package then covers the whole request, and goOn is not asked.
    if (header(request, "responsePolicy") == "single") {
        send(Reply{7, mPackages.makePackage(wanted), {}});
        return;
    }
    for (const WxDescriptor& part : WeatherPackageGenerator::splitByFrame(wanted)) {
        // Asked before each package is made, including the first, so a stop saves that work and
        // may leave the request with no reply at all. An empty goOn counts as yes; calling it
        // would throw.
        if (goOn && !goOn()) {
            return;
        }
        // Handed over before the next package is made, which is what lets the client see progress.
        send(Reply{7, mPackages.makePackage(part), {}});
    }
}

// Built anew for each request. Without a fixed moment the flights follow the clock; with one, each
// call starts from the same time. A fixed moment of 0 counts as set, as the optional tells it from
// none.
DispatcherFlights ReplyGenerator::dispatcherDay() const {
    return DispatcherFlights(mDispatcherMoment.value_or(currentTime()), mAssignments);
}

std::vector<Reply> ReplyGenerator::repliesTo(const zuz::com::Message& request) const {
    std::vector<Reply> replies;
    // No goOn is passed, so every weather frame is made and held at once. Capturing the local
    // vector by reference works because send is called only before eachReplyTo returns.
    eachReplyTo(request, [&replies](Reply reply) { replies.push_back(std::move(reply)); });
    return replies;
}

void ReplyGenerator::eachReplyTo(const zuz::com::Message& request, const std::function<void(Reply)>& send,
                                 const std::function<bool()>& goOn) const {
    // Weather has to branch off here: otherRepliesTo has no case for type 6 and would return
    // nothing.
    if (request.mMessageType == 6) {
        eachWeatherReply(request, send, goOn);
        return;
    }
    // These replies are already complete when the loop starts, so goOn is not consulted for them.
    for (Reply& reply : otherRepliesTo(request)) {
        send(std::move(reply));
    }
}

std::vector<Reply> ReplyGenerator::otherRepliesTo(const zuz::com::Message& request) const {
    switch (request.mMessageType) {
    case 3: {
        // The plan's issue time travels as a header; the request's own is empty.
        const std::map<std::string, std::string> issued = {{"issueTime", formatUtcDateTime(currentTime())}};
        // Any other value, or no such header, gets the plan of a single flight.
        if (header(request, "FlightPlanType") == "list") {
            return {Reply{4, flightPlanListReply(request), issued}};
        }
        return {Reply{4, flightPlanReply(request), issued}};
    }
    case 11: return {Reply{12, airacReply(request)}};
    case 15: return {featuresReply(request, mCustomization)};
    case 17: return {Reply{18, flightTrackAck()}};
    case 19:
        // The dispatcher's day is built only when those flights are served; otherwise the briefing
        // is issued at the current time.
        return {preflightReply(request, mDispatcherFlights ? std::optional(dispatcherDay()) : std::nullopt)};
    case 23: return {Reply{24, aocProfilesReply()}};
    case 25: return {Reply{26, aocPushAck(request, mRenameSuffix)}};
    // The same flag picks the source here and for the plans below, so both lists describe the same
    // flights.
    case 30: return {Reply{31, mDispatcherFlights ? dispatcherDay().flightsReply() : flightsReply()}};
    case 32: return {Reply{33, mDispatcherFlights ? dispatcherDay().flightPlansReply() : flightPlansReply()}};
    // An empty list means that nothing is sent, as for status messages and unknown types.
    default: return {};
    }
}

}  // namespace groundsim
