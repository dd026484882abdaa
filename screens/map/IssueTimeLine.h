#pragma once

#include <string>

namespace Gui {

/// One product's line of an issue-time window.
struct IssueTimeLine {
    /// The product's display name.
    std::string name;
    /// "hhmmz" or "No Data".
    std::string time;
    /// The issue time has reached the warning age of its group, or is missing.
    bool outdated = false;

    bool operator==(const IssueTimeLine&) const = default;
};

}  // namespace Gui
