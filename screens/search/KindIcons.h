#pragma once

namespace Gui {

/// The texture of a kind of point (0 airport, 1 navaid, 2 waypoint) from the symbol registry; 0 for other kinds.
unsigned int kindIconTexture(int type);

}  // namespace Gui
