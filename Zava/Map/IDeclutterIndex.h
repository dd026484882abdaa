#pragma once

class LatLonBox;

/// A declutter index as the map view drives it: one pass over the symbols of
/// its clients for the area on screen, run in the draw pass after a move.
class IDeclutterIndex {
public:
    virtual ~IDeclutterIndex() = default;
    virtual void update(const LatLonBox& visible) = 0;
};
