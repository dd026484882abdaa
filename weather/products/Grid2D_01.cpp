/*
 * Ends the 2-D product's connection on destruction, provided it has a source.
 */
#include "weather/products/Grid2D_01.h"

CGrid2D_01::~CGrid2D_01() {
    if (mSourceType != kNoSource) {
        disconnect();
    }
}
