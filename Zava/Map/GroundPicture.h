#pragma once

#include "Zava/Map/MapPicture.h"

#include <optional>

/// The last picture of the layers fixed to the ground (the bottom of the stack),
/// kept so that a pan can move it by whole pixels with one opaque quad and have
/// those layers draw only the strips it uncovered. The map's view is equirectangular
/// at equal degrees per pixel, so a move of the centre by whole pixels moves every
/// such layer's picture by exactly as many pixels. GUI thread only, with a current GL context.
class GroundPicture {
public:
    /// A move of the picture in window pixels, x right and y up.
    struct Shift {
        int x = 0;
        int y = 0;
        bool operator==(const Shift&) const = default;
    };

    /// Centre moves further than this share of a pixel from a whole pixel are not shifted.
    static constexpr double PIXEL_TOLERANCE = 0.01;
    /// Views wider than this are always drawn afresh: they reach the antimeridian copies of the world.
    static constexpr double MAX_DEGREES_ACROSS = 90.0;

    /// How the kept picture moves to show the view of key, or none when it cannot: nothing kept,
    /// anything but the centre differs, the move is no whole number of pixels, is half the
    /// window or more (or crosses the antimeridian), or is no move at all (a still view is drawn afresh, which also
    /// makes the picture exact again after a pan). key.layers and key.mapGeneration are the
    /// ground layers' and the ground's own.
    std::optional<Shift> shiftTo(const MapPictureKey& key) const;
    /// Copies the window of the key from the bound frame buffer.
    void keep(const MapPictureKey& key) { mPicture.keep(key); }
    /// The kept picture, moved, over the current viewport.
    void draw(const Shift& shift) const { mPicture.draw(shift.x, shift.y); }
    void forget() { mPicture.forget(); }

private:
    MapPicture mPicture;
};
