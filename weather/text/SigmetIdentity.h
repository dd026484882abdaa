#pragma once

#include <compare>
#include <optional>
#include <string>

/// Which SIGMET a text is: the location indicator in front of "SIGMET" (the FIR or its unit)
/// and the sequence of the SIGMET there ("3", "M01", "FOXTROT 3").
struct SigmetIdentity {
    std::string location;
    std::string sequence;

    auto operator<=>(const SigmetIdentity&) const = default;

    /// The identity named by a SIGMET's header (the text in front of "VALID"); empty when the
    /// header does not name one.
    static std::optional<SigmetIdentity> ofHeader(const std::string& header);
    /// The SIGMET that a cancellation ("CNL SIGMET <sequence> <validity>") in the body ends: of
    /// the cancelling SIGMET's own location. Empty when the body cancels nothing.
    static std::optional<SigmetIdentity> cancelledBy(const std::string& header, const std::string& body);
};
