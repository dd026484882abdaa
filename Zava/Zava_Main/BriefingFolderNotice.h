#pragma once

#include <string>

namespace preflight {
struct BriefingFolderFault;
}

/// What the crew is told while briefings cannot be stored: the place that refused, or whose
/// disk did not take the briefing, and what would mend it.
class BriefingFolderNotice {
public:
    static constexpr const char* kTitle = "Briefings are not stored";

    static std::string text(const preflight::BriefingFolderFault& fault);
};
