#pragma once

namespace Gui {

/// What the related-airports list offers: the weather of each airport, or adding and removing airports.
enum class AirportListMode { NORMAL = 0, EDIT = 1 };

}  // namespace Gui
