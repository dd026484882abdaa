#include "Zava/Map/Declutter/DeclutterGeometry.h"

#include "Zava/Map/MapManager.h"
#include "flightplan/geodesy/Geodesy.h"

namespace DeclutterGeometry {

GeoBoxParts toGeo(const GenericBox& screenBox) {
    double lat0 = 0.0;
    double lon0 = 0.0;
    double lat1 = 0.0;
    double lon1 = 0.0;
    MapManager::screenToLatLon(screenBox.min0, screenBox.min1, lat0, lon0);
    MapManager::screenToLatLon(screenBox.max0, screenBox.max1, lat1, lon1);
    // The converted corners are wrapped into -180..180: a box across the date
    // line would come out inverted without bringing its east edge next to its west.
    return GeoBoxParts::split(GenericBox{lat0, lat1, lon0, alignLongitude(lon0, lon1)});
}

}  // namespace DeclutterGeometry
