#pragma once

#include "flightplan/geodesy/LatLonBox.h"

#include <cstdint>
#include <memory>

/// Samples of one coverage tile on their way to a texture: filled by the products from
/// the decoded tile planes, converted in place and uploaded by the texture managers.
template <typename T>
struct TextureDataInfoUni {
    std::int32_t width = 0;
    std::int32_t height = 0;
    LatLonBox box;
    /// Set by the texture managers once the samples were converted for upload.
    bool prepared = false;
    /// Shared so that a texture manager may keep the samples after the product refilled the record.
    std::shared_ptr<T[]> pixels;

    /// Takes the new samples and lets go of the previous ones.
    void setData(std::shared_ptr<T[]> data) { pixels = std::move(data); }
    void clearData() { pixels.reset(); }
    bool hasData() const { return static_cast<bool>(pixels); }
    T* data() const { return pixels.get(); }
};
