#pragma once

#include "flightplan/parsers/PlanLimits.h"

#include <libxml/tree.h>

#include <cstddef>
#include <string>

namespace zuz::fplparser::a633 {

/// Takes the texts and attribute values that go into a plan record, none longer than such a
/// field of any real plan: identifiers, names, codes, times, units and numbers are a few dozen
/// characters at most, a route description a few hundred to a few thousand. The plan's id is
/// copied into every waypoint and airport, so a longer one would multiply the text by the
/// waypoints; a longer value of any field is nothing a plan holds, and the plan is refused
/// rather than shown cut, as a value cut short could be read as a different one. A value is
/// measured before it is copied.
class KeptText {
public:
    static constexpr std::size_t kMaxBytes = kMaxPlanTextLength;
    static constexpr std::size_t kMaxRouteDescriptionBytes = 8192;

    /// The content of the element's first child node; empty when there is none, and when it
    /// is longer than `maxBytes` (noted).
    std::string text(const xmlNode* element, std::size_t maxBytes = kMaxBytes);
    /// The attribute's value; `fallback` when the element or the attribute is missing, empty
    /// when the value is longer than `kMaxBytes` (noted).
    std::string attribute(const xmlNode* element, const char* name, const std::string& fallback);

    /// Why the plan cannot be taken: the first value found too long, or empty.
    const std::string& overlong() const { return mOverlong; }
    /// Forgets what was noted, for the next plan.
    void clear() { mOverlong.clear(); }

private:
    void note(const std::string& what, const xmlNode* element, std::size_t bytes, std::size_t maxBytes);

    std::string mOverlong;
};

}  // namespace zuz::fplparser::a633
