/*
 * Keeps profiles by id and assignments by flight, and joins the two when a flight asks for its
 * profile. An assignment holds only the profile's id, so content sent or deleted later changes the
 * following answers. One mutex guards both maps and the last stamp; payloads are parsed before it
 * is taken, and the reply is turned into text after it is released.
 */
#include "tools/groundsim/lib/ProfileAssignments.h"

#include "framework/logger/Logger.h"
#include "framework/time/CurrentTime.h"
#include "framework/time/DateTimeText.h"
#include "messaging/payloads/DispatcherPayloads.h"
#include "messaging/payloads/JsonMembers.h"

#include <algorithm>

namespace groundsim {

namespace {

const zuz::ModuleId kSimModule = zuz::moduleId("GSIM");

}  // namespace

ProfileAssignments::ProfileAssignments(const zuz::com::AocFlightProfiles& known) {
    for (const zuz::com::AocProfile& profile : known.profiles) {
        mProfiles[profile.pid] = profile;
    }
}

void ProfileAssignments::rememberProfiles(const std::string& payload) {
    zuz::com::AocFlightProfiles sent;
    if (!zuz::com::DecodeAocProfileList(payload, sent)) {
        return;
    }
    const std::lock_guard lock(mMutex);
    for (const zuz::com::AocProfile& profile : sent.profiles) {
        if (profile.pid.empty()) {
            continue;
        }
        // Entries apply in list order, so a profile deleted and then listed again stays known.
        // Assignments naming a deleted profile remain, and their answers then carry its id without
        // content.
        if (profile.type == "deleted") {
            mProfiles.erase(profile.pid);
        } else {
            mProfiles[profile.pid] = profile;
        }
    }
}

bool ProfileAssignments::assign(const std::string& payload) {
    zuz::com::JsonDocument document;
    if (!zuz::com::StringToJson(payload, document)) {
        ZUZ_LOG(zuz::LOG_ERROR, kSimModule, "ProfileAssignments: an assignment that is no JSON is ignored");
        return false;
    }
    const zuz::com::JsonValue* assignment = zuz::com::FindMember(document, "AocProfileAssignment");
    if (assignment == nullptr || !assignment->IsObject()) {
        return false;
    }
    Assignment kept{zuz::com::GetStringMember(*assignment, "profileId"),
                    zuz::com::GetStringMember(*assignment, "profileSubType"),
                    zuz::com::GetStringMember(*assignment, "infoMsg")};
    const zuz::com::JsonValue* flights = zuz::com::FindMember(*assignment, "flightNumbers");
    if (flights == nullptr || !flights->IsArray()) {
        return false;
    }
    bool keptAny = false;
    // Held from reading mLastStamp until it is written back, so that two assignments arriving
    // together cannot get the same stamp. If the last stamp is 1000 and the clock still says 1000,
    // this one gets 1001; once the clock reads 1010, the next gets 1010. Stamps keep rising even
    // if the clock is set back.
    const std::lock_guard lock(mMutex);
    // The stamp is whole seconds: a dispatcher who sends the same again within one would not be told apart.
    kept.assignedAt = std::max(currentTime(), mLastStamp + 1);
    // Entries that are not strings or are empty are skipped without rejecting the rest. The
    // flights of one assignment share its stamp.
    for (const zuz::com::JsonValue& flight : flights->GetArray()) {
        if (flight.IsString() && flight.GetStringLength() > 0) {
            mAssignments[std::string(flight.GetString(), flight.GetStringLength())] = kept;
            keptAny = true;
        }
    }
    // An assignment that reached no flight leaves the last stamp as it was.
    if (keptAny) {
        mLastStamp = kept.assignedAt;
    }
    return keptAny;
}

bool ProfileAssignments::load(const std::string& document) {
    // Profiles go in first, so that an answer finding the new assignment also finds its content. A
    // document without profiles is no failure; only the assignment decides the result.
    rememberProfiles(document);
    return assign(document);
}

// An empty result is no error for GroundSimulator: it then lets the generator answer the request.
std::optional<std::string> ProfileAssignments::answer(const std::string& requestPayload) const {
    zuz::com::JsonDocument document;
    if (!zuz::com::StringToJson(requestPayload, document)) {
        return std::nullopt;
    }
    const zuz::com::JsonValue* request = zuz::com::FindMember(document, "AocProfileRequest");
    const zuz::com::JsonValue* asked = request != nullptr ? zuz::com::FindMember(*request, "AocProfiles") : nullptr;
    zuz::com::AocFlightProfiles flight;
    if (asked == nullptr || !zuz::com::DecodeAocProfiles(*asked, flight) || flight.FlightId.empty()) {
        return std::nullopt;
    }
    // A flight the dispatcher assigned settings to is dispatched: the aircraft applies received settings only then.
    zuz::com::AocFlightProfiles reply(flight.FlightId, flight.DepartureAirport, flight.DepartureDate,
                                      flight.DepartureTime, true);
    {
        const std::lock_guard lock(mMutex);
        const auto assigned = mAssignments.find(flight.FlightId);
        if (assigned == mAssignments.end()) {
            return std::nullopt;
        }
        zuz::com::AocProfile profile;
        const auto known = mProfiles.find(assigned->second.profileId);
        if (known != mProfiles.end()) {
            profile = known->second;
        } else {
            // Without content the aircraft cannot use it; it still learns which profile was meant.
            profile.pid = assigned->second.profileId;
        }
        // These overwrite fields of a copy; the stored profile keeps what the dispatcher sent, so
        // flights sharing a profile can each have their own subtype, message and time.
        profile.subType = assigned->second.subType;
        profile.infoMsg = assigned->second.message;
        profile.createdAt = formatUtcDateTime(assigned->second.assignedAt);
        reply.profiles.push_back(profile);
    }
    zuz::com::JsonDocument out;
    out.SetObject();
    zuz::com::AppendAocProfiles(out, reply, out.GetAllocator());
    return zuz::com::JsonToString(out);
}

// Hands out a copy, so the caller can read it without the lock while another assignment replaces
// the stored one.
std::optional<ProfileAssignments::Assignment> ProfileAssignments::assignmentOf(const std::string& flightId) const {
    const std::lock_guard lock(mMutex);
    const auto found = mAssignments.find(flightId);
    if (found == mAssignments.end()) {
        return std::nullopt;
    }
    return found->second;
}

}  // namespace groundsim
