#pragma once

#include "Zava/Map/Declutter/GenericBox.h"

/// The conversions of the declutter pass through the map's current view.
namespace DeclutterGeometry {

/// The geographic box of a screen box's corners, split at the date line when it crosses it.
GeoBoxParts toGeo(const GenericBox& screenBox);

}  // namespace DeclutterGeometry
