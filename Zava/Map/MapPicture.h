#pragma once

#include <array>
#include <cstdint>
#include <vector>

/// Everything a picture of the whole map depends on. Two frames with equal
/// keys draw the same pixels, provided every visible layer reports its changes.
struct MapPictureKey {
    /// One entry per layer, in list order.
    struct LayerState {
        bool visible = false;
        std::uint64_t generation = 0;
        bool operator==(const LayerState&) const = default;
    };

    /// The map window's GL viewport and the frame buffer drawn into.
    std::array<int, 4> window{};
    int framebuffer = 0;
    double latitude = 0.0;
    double longitude = 0.0;
    /// The visible box: south, west, north, east.
    std::array<double, 4> box{};
    double degreesAcross = 0.0;
    int viewWidth = 0;
    int viewHeight = 0;
    /// Every move, zoom, resize, level, pointer event or declutter pass the map passed on.
    std::uint64_t mapGeneration = 0;
    unsigned palette = 0;
    /// The product and layer-group switches.
    std::uint64_t switches = 0;
    /// A digest of the map colours and the window colours the layers use.
    std::uint64_t colors = 0;
    std::vector<LayerState> layers;

    bool operator==(const MapPictureKey&) const = default;
};

/// The last finished picture of the map window, copied from the frame buffer
/// after all layers drew, and put back with one opaque quad while its key
/// holds. It takes whatever lay under the map too, which is the window's
/// unchanging background. GUI thread only, with a current GL context.
class MapPicture {
public:
    MapPicture() = default;
    ~MapPicture();
    MapPicture(const MapPicture&) = delete;
    MapPicture& operator=(const MapPicture&) = delete;

    bool holds(const MapPictureKey& key) const { return mValid && key == mKey; }
    /// Copies the window of the key from the bound frame buffer.
    void keep(const MapPictureKey& key);
    /// Puts the picture over the current viewport, which is the key's window, moved by whole pixels
    /// (x right, y up); what it leaves uncovered is left as it was.
    void draw(int offsetX = 0, int offsetY = 0) const;
    void forget() { mValid = false; }
    /// The key of the picture kept, or none.
    const MapPictureKey* kept() const { return mValid ? &mKey : nullptr; }

private:
    MapPictureKey mKey;
    unsigned int mTexture = 0;
    int mTextureWidth = 0;
    int mTextureHeight = 0;
    bool mValid = false;
};
