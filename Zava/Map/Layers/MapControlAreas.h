#pragma once

#include <vector>

/// The places of the controls that stand over the map (zoom, map-centre button,
/// flight-level selector), in map pixels from the map's lower-left corner, y up.
/// Layers that write text at the map's edges keep it out of them.
class MapControlAreas {
public:
    struct Area {
        int left = 0;
        int bottom = 0;
        int right = 0;
        int top = 0;
    };

    void add(const Area& area) { mAreas.push_back(area); }
    bool empty() const { return mAreas.empty(); }
    const std::vector<Area>& areas() const { return mAreas; }

    /// Whether a control covers any part of the box.
    bool covers(const Area& box) const;
    /// The box's left edge moved right, past every control that covers it, with a gap after it.
    int clearLeft(const Area& box, int gap) const;

    bool operator==(const MapControlAreas& other) const;

private:
    std::vector<Area> mAreas;
};
