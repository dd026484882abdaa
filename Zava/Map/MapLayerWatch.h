#pragma once

#include <cstddef>

/// Told when each layer of the map starts and ends drawing, for measurements of what a frame
/// draws; draws between are the map's own (its kept pictures). A layer that draws two strips of
/// a pan is told of twice. GUI thread only.
class MapLayerWatch {
public:
    virtual ~MapLayerWatch() = default;
    virtual void layerStarts(std::size_t index) = 0;
    virtual void layerEnded(std::size_t index) = 0;
};
