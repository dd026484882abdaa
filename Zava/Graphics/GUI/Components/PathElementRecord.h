#pragma once

#include <memory>
#include <string>

namespace Gui {

class PathElementButton;

/// One element of the path bar and the list scroll remembered for its folder.
struct PathElementRecord {
    std::shared_ptr<PathElementButton> button;
    /// The root for home, the folder name for a segment, the hidden leading folders (each with "/") for the overflow.
    std::string name;
    double scrollPosition = 0.0;
};

}  // namespace Gui
