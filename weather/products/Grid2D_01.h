#pragma once

#include "weather/products/Grid2D.h"

/// Satellite, lightning, CB tops and the ConRad radar grid.
class CGrid2D_01 final : public CGrid2D<unsigned char> {
public:
    using CGrid2D<unsigned char>::CGrid2D;
    ~CGrid2D_01() override;
};
