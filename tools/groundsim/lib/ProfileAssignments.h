#pragma once

#include "messaging/payloads/DispatcherRecords.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace groundsim {

/// What the ground service keeps between a dispatcher and the aircraft: the
/// content of the profiles the dispatcher sent, and per flight the profile
/// assigned to it with the assignment's subtype, message and time. A flight's
/// profile request is answered with its assignment until another one replaces it.
class ProfileAssignments {
public:
    struct Assignment {
        std::string profileId;
        std::string subType;
        std::string message;
        /// When it was assigned (seconds since 1970): the answers carry it as the
        /// profile's "createdAt", so that the aircraft tells a new sending of the
        /// same profile from the same one answered again.
        std::int64_t assignedAt = 0;
    };

    /// Starts out knowing these profiles, as if a dispatcher had sent them.
    explicit ProfileAssignments(const zuz::com::AocFlightProfiles& known = {});

    /// A profile send (its payload): keeps each profile's content; a deletion forgets it.
    void rememberProfiles(const std::string& payload);
    /// An assignment (its payload): kept for each of its flights, replacing what they had,
    /// stamped now and after every assignment before; false when it names no flight.
    bool assign(const std::string& payload);
    /// A dispatcher's work given at start: one document with the profiles it sent
    /// ("AocProfiles", optional) and its assignment ("AocProfileAssignment"), as if
    /// both had arrived. False when the document assigns nothing.
    bool load(const std::string& document);
    /// The payload answering a profile request for a flight with an assignment:
    /// the flight as asked, the assigned profile's content, subtype and message, and the
    /// time of the assignment as its "createdAt".
    /// None for requests without a flight or for flights without an assignment.
    std::optional<std::string> answer(const std::string& requestPayload) const;

    std::optional<Assignment> assignmentOf(const std::string& flightId) const;

private:
    mutable std::mutex mMutex;
    std::map<std::string, zuz::com::AocProfile> mProfiles;
    std::map<std::string, Assignment> mAssignments;
    std::int64_t mLastStamp = 0;
};

}  // namespace groundsim
