#pragma once

#include "Zava/Graphics/Drawer/Canvas.h"

#include <array>
#include <vector>

namespace icongen {

/// The corners of a polygon in canvas pixels, in drawing order.
using Outline = std::vector<std::array<float, 2>>;

/// Whether the outline turns the same way at every corner (straight corners count as either way).
bool isConvex(const Outline& outline);

/// Fills a simple polygon of any shape. The canvas fills convex polygons only (a concave one
/// comes out as the intersection of its edges' half-planes), so a concave outline is cut into
/// triangles whose union is blended once: no seam shows along the cuts, also in a translucent colour.
void fillSimplePolygon(Canvas& canvas, const Outline& outline, const Color& color);

/// Fills the union of simple polygons, each pixel blended once: where they overlap, a translucent
/// colour does not grow more opaque.
void fillUnion(Canvas& canvas, const std::vector<Outline>& outlines, const Color& color);

}  // namespace icongen
