#pragma once

#include <string>
#include <vector>

namespace Gui {

/// One line of the dispatched-EFB panel. Colour codes: 0 "dlsText", 1 "dlsAmber", 2 "green", 3 "red".
struct EfbStatusLine {
    static constexpr int TEXT = 0;
    static constexpr int AMBER = 1;
    static constexpr int GREEN = 2;
    static constexpr int RED = 3;

    bool operator==(const EfbStatusLine&) const = default;

    std::string label;
    std::string value;
    int colour = TEXT;
};

/// What the panel shows of one EFB: its state, then the issue times of its weather.
struct EfbLines {
    std::vector<EfbStatusLine> status;
    std::vector<EfbStatusLine> weather;
};

}  // namespace Gui
