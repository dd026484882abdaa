#pragma once

#include "Zava/Graphics/Drawer/KeptImage.h"
#include "Zava/Map/Layers/Layer.h"

#include <array>
#include <memory>
#include <vector>

class LatLonBox;
class LayerTextureManager;

/// The base of the gridded weather layers: one texture per visible coverage
/// tile, placed on the tile's box and drawn by the subclass's shader. A tile
/// is tried only after reloadData; a tile found without data is skipped until
/// the next reload. While the view stands still and nothing it shows changes,
/// the layer puts its kept picture on the map instead of drawing its tiles;
/// while the view moves it draws its tiles straight. GUI thread only.
class LayerPatches : public Layer {
public:
    static constexpr int TILE_COUNT = 96;

    explicit LayerPatches(std::string name);
    ~LayerPatches() override;

    /// Owned from now on; the map manager gives it right after construction.
    void setTextureManager(std::unique_ptr<LayerTextureManager> manager);
    LayerTextureManager* getTextureManager() const { return mTextureManager.get(); }

    void draw(const LatLonBox& visible, const MapViewport& viewport) override;
    /// Its tiles straight, as in a moving view: a kept picture would need the whole view.
    void drawUncovered(const LatLonBox& visible, const MapViewport& viewport) override;
    /// A layer that draws through a target draws every strip in one pass of it (drawsStripsInOnePass).
    void drawUncoveredStrips(const LatLonBox& visible, const MapViewport& viewport,
                             const std::vector<ScissorRect>& strips) override;
    /// A tile that failed to bind counts as a change, so it is tried again at the next frame.
    bool reportsChanges() const override { return true; }
    bool fixedToGround() const override { return true; }
    /// Ages the texture pool once per frame.
    void update(double seconds) override;
    /// Every tile is tried again and every cached texture dropped.
    void reloadData() override;

    bool getReloadFlag(int column, int row) const;
    void clear() override;
    void invalidate(int left, int right, int top, int bottom) override;
    void onMoveStart() override;
    void onMapMoved() override;
    void setZoom(double zoom) override;
    void setVisible(bool visible) override;
    void setIntSetting(int value) override;
    /// How often the layer drew its tiles rather than its kept picture.
    int getTileDraws() const { return mTileDraws; }
    /// How many tiles those passes drew: a pass over a view without data draws none.
    int getTilesDrawn() const { return mTilesDrawn; }
    /// The tile level of the flight level setting (hundreds of feet): 350 gives 35.
    int tileLevel() const { return getIntSetting() / 10; }

protected:
    virtual void beginDraw() = 0;
    virtual void endDraw() = 0;
    /// quad: (west, south), (east, south), (east, north), (west, north); texCoords to match.
    virtual void drawTile(const float* quad, const float* texCoords, int column, int row) = 0;
    /// Builds the tile's quad with a texel inset of the bound texture and draws it.
    virtual void drawTileBox(const LatLonBox& box, int column, int row);

    /// Whether the strips a pan uncovered are drawn in one pass between beginDraw and endDraw, each strip
    /// announced by stripStarts before its tiles and clipped by the layer itself (the map sets no clip);
    /// otherwise each strip is a pass of its own under the map's clip.
    virtual bool drawsStripsInOnePass() const { return false; }
    /// In a one-pass strip draw: the strip (window pixels) whose tiles come next.
    virtual void stripStarts(const ScissorRect&) {}

    void drawTiles(const LatLonBox& visible);
    /// Called by a tile's draw once it has drawn the tile.
    void countTileDrawn() { ++mTilesDrawn; }

private:
    /// What the kept picture depends on beyond the layer's own events.
    struct View {
        double latitude = 0.0;
        double longitude = 0.0;
        double scale = 0.0;
        int width = 0;
        int height = 0;
        unsigned palette = 0;
        bool operator==(const View&) const = default;
    };
    static View currentView();
    /// A moving view's frame: no kept picture is valid after it.
    void forgetKeptForMove();
    void drawStraight(const LatLonBox& visible);

    std::unique_ptr<LayerTextureManager> mTextureManager;
    std::array<bool, TILE_COUNT> mReloadFlags{};
    KeptImage mKept;
    bool mKeptValid = false;
    bool mMoving = false;
    View mKeptView;
    /// The change generation the kept picture was drawn at: it folds in state the layer reads but does not own.
    std::uint64_t mKeptGeneration = 0;
    int mTileDraws = 0;
    int mTilesDrawn = 0;
};

/// Moves a tile box next to the visible box across the antimeridian: an east
/// edge below the west is unwrapped, then the box shifts by 360 towards the view.
LatLonBox placeTileBox(LatLonBox box, const LatLonBox& visible);
