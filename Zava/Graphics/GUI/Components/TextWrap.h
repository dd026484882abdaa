#pragma once

#include "Zava/Graphics/Drawer/TextStyle.h"

#include <string>
#include <vector>

namespace Gui {

/// The line in pieces no wider than width: broken at a blank where there is one, else after a path's separator,
/// else where it must. Every piece holds at least one character, so any line and any width end.
std::vector<std::string> wrapLine(const TextStyle& style, const std::string& line, int width);

}  // namespace Gui
