#pragma once

#include <string>

namespace Gui {

/// Whether a path chosen in a file page may be handed on: an existing regular
/// file that, links resolved, lies within the page's root (an empty root holds
/// everything).
bool isChosenFileUsable(const std::string& path, const std::string& root);

}  // namespace Gui
