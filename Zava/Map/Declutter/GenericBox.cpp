/*
 * Cuts geographic boxes at the date line, so that plain interval tests hold on each part.
 */
#include "Zava/Map/Declutter/GenericBox.h"

GeoBoxParts GeoBoxParts::split(const GenericBox& box) {
    GeoBoxParts result;
    result.parts[0] = box;
    if (box.max1 > 180.0) {
        result.parts[0].max1 = 180.0;
        // Longitudes 170 to 190 become 170 to 180 and -180 to -170.
        result.parts[1] = GenericBox{box.min0, box.max0, -180.0, box.max1 - 360.0};
        result.count = 2;
    } else if (box.min1 < -180.0) {
        // Longitudes -190 to -170 give the same two halves.
        result.parts[0].min1 = box.min1 + 360.0;
        result.parts[0].max1 = 180.0;
        result.parts[1] = GenericBox{box.min0, box.max0, -180.0, box.max1};
        result.count = 2;
    }
    return result;
}

bool GeoBoxParts::overlaps(const GeoBoxParts& other) const {
    for (int i = 0; i < count; ++i) {
        for (int j = 0; j < other.count; ++j) {
            if (parts[i].overlaps(other.parts[j])) {
                return true;
            }
        }
    }
    return false;
}
