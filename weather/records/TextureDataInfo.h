#pragma once

#include "flightplan/geodesy/LatLonBox.h"

#include <cstdint>
#include <memory>

/// The samples of one coverage tile that a weather product hands to the texture
/// managers: width x height values row by row, the tile's box, and whether the
/// managers have already converted the values in place for upload.
template <typename T>
struct TextureDataInfo {
    std::int32_t width = 0;
    std::int32_t height = 0;
    LatLonBox box;
    bool prepared = false;
    std::shared_ptr<T[]> pixels;

    /// Takes over an array made with new[] and releases the previous one.
    void setData(T* data) { pixels.reset(data); }
    void setData(std::shared_ptr<T[]> data) { pixels = std::move(data); }
    bool hasPixels() const { return pixels != nullptr; }
};

using TextureDataInfoUni = TextureDataInfo<unsigned char>;
