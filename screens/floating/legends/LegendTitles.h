#pragma once

#include <string>

namespace Gui {

/// The legend title of a product group: its display name and the suffix.
std::string legendTitle(int groupId, const std::string& suffix = {});

}  // namespace Gui
