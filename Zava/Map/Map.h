#pragma once

#include "Zava/Map/GroundPicture.h"
#include "Zava/Map/MapPicture.h"
#include "Zava/Map/ProjOrtho.h"
#include "flightplan/geodesy/LatLonBox.h"

#include <cstdint>
#include <memory>
#include <vector>

class IDeclutterIndex;
class IMapScreen;
class Layer;
class MapLayerWatch;
struct MapViewport;
class RenderBuffer;
struct ScissorRect;

/// The map view: the ordered layer list, the visible box, the projection and
/// the off-screen target the weather patches draw through. It turns the view
/// state's centre and scale into GL matrices, keeps the view between the poles
/// with a short spring-back, and passes frames, zoom, moves and pointer input
/// to its layers in a fixed order. GUI thread only.
class Map {
public:
    /// screen may be none (a map without a screen draws into its view size);
    /// the declutter indexes are run in order A, B, C; none is owned.
    Map(IMapScreen* screen, std::vector<IDeclutterIndex*> declutterIndexes);
    ~Map();
    Map(const Map&) = delete;
    Map& operator=(const Map&) = delete;

    /// Appends a layer, drawn over the earlier ones; the map owns it.
    Layer& addLayer(std::unique_ptr<Layer> layer);
    const std::vector<std::unique_ptr<Layer>>& getLayers() const { return mLayers; }

    void update(double seconds);
    /// One frame: projection, visible area, size, declutter and move passes, then every layer's draw;
    /// or, when nothing the last picture shows changed, that picture with one quad. While the view
    /// moves by whole pixels the ground's last picture is moved and its layers draw only the strips
    /// uncovered; the first still frame draws everything afresh.
    void draw(int width, int height, double degreesAcross, double seconds);
    /// How often the layer at that list position drew; its picture kept by the map does not count,
    /// a frame in which it drew only the strips a pan uncovered counts once.
    std::uint64_t getDrawCount(std::size_t index) const;
    /// How many frames moved the ground's kept picture in place of drawing the ground afresh.
    std::uint64_t getGroundShiftCount() const { return mGroundShifts; }
    /// Takes a centre only when it moved by more than 1e-4 degrees.
    void setProjectionCenter(const LatLon& center);
    /// Floating windows follow, the visible tiles are recomputed, every layer learns the zoom.
    void setZoom(double zoom);
    /// The view moves: the next frame reruns the declutter and move passes.
    void moveStarted();
    void invalidate() {
        mMoved = true;
        ++mGeneration;
    }
    /// The declutter indexes rerun at the next frame, without a move pass for the layers.
    void markDeclutterStale() {
        mDeclutterStale = true;
        ++mGeneration;
    }
    void requestLayerResize() {
        mResizePending = true;
        ++mGeneration;
        ++mGroundGeneration;
    }
    void setFlightLevel(int flightLevel);
    /// Off, no picture of the whole map or of its ground is kept or put back, so every frame calls
    /// the visible layers in full: what measurements of the layers' own drawing need.
    void setPictureKept(bool kept) {
        mPictureKept = kept;
        mPicture.forget();
        mGround.forget();
    }
    /// Told of each layer's draws from now on; none ends it. Not owned.
    void setLayerWatch(MapLayerWatch* watch) { mLayerWatch = watch; }
    /// While set the view may pass the poles.
    void setPoleClampSuspended(bool suspended) { mPoleClampSuspended = suspended; }
    void clearLayers();
    void deleteLayers();

    /// Pointer input, top layer first; x and y are map-window pixels from the lower-left corner.
    void click(double x, double y);
    void pointerDown(double x, double y);
    void pointerUp(double x, double y);
    /// True when a layer took the drag (otherwise the map pans).
    bool drag(double x, double y);
    /// A click that a modal window or pop-up took: every layer's hook.
    void notifyClickBlocked();

    /// Creates the render target when there is none and sizes it; an allocation
    /// failure drops it, is logged and thrown on.
    void MapViewInitialize(int width, int height);
    /// The render target, made at the stored view size when there is none yet.
    std::shared_ptr<RenderBuffer> getRenderBuffer();

    /// Moves the view's box and pulls a view beyond a pole back by a share of the overshoot.
    void updateVisibleArea(int width, int height, double degreesAcross, double seconds);

    const LatLonBox& getVisibleBox() const { return mVisibleBox; }
    double getPoleOvershoot() const { return mPoleOvershoot; }
    bool isMoved() const { return mMoved; }
    bool isDeclutterStale() const { return mDeclutterStale; }
    bool isResizePending() const { return mResizePending; }
    bool isPoleClampSuspended() const { return mPoleClampSuspended; }
    int getViewWidth() const { return mViewWidth; }
    int getViewHeight() const { return mViewHeight; }
    const ProjOrtho& getProjection() const { return mProjection; }

private:
    /// The map window's size, or the view's without a screen.
    int mapWindowWidth() const;
    int mapWindowHeight() const;
    void notifyScreenOfMove();
    /// The window, view, colours and switches of this frame into key, with the given generation of the
    /// map's own events; no layer yet.
    void viewKey(double degreesAcross, std::uint64_t generation, MapPictureKey& key) const;
    /// The key of this frame; false when some visible layer cannot say whether it changed.
    bool pictureKey(double degreesAcross, MapPictureKey& key) const;
    /// The size, declutter and move passes that events since the last frame asked for.
    void runPasses(int windowWidth, int windowHeight);
    /// Every layer's draw; true when the ground was the kept one moved, which is no picture to keep.
    bool drawLayers(int windowWidth, int windowHeight, double degreesAcross);
    /// The run of layers at the bottom of the list that are fixed to the ground.
    std::size_t groundLayerCount() const;
    /// The key of the ground's picture; false when one of its layers cannot report changes.
    bool groundKey(double degreesAcross, std::size_t groundLayers, MapPictureKey& key) const;
    /// The ground layers, drawn only where the kept ground moved by shift leaves the window uncovered.
    void drawUncoveredGround(const GroundPicture::Shift& shift, std::size_t groundLayers,
                             const MapViewport& viewport);
    /// Draws one layer, whole or (with strips) only in the strips a pan uncovered, telling the watch.
    void drawLayer(std::size_t index, const MapViewport& viewport, const std::vector<ScissorRect>* strips);
    /// Calls each layer; what its generation moved by then is the move's, not a change of what it shows.
    template <typename Notify>
    void notifyOfMove(Notify notify);
    /// The generation of what the layer shows, without the steps its move notices made.
    std::uint64_t contentGeneration(std::size_t index) const;

    double mPoleOvershoot = 0.0;
    bool mResizePending = true;
    bool mMoved = false;
    bool mDeclutterStale = false;
    int mViewWidth = 0;
    int mViewHeight = 0;
    IMapScreen* mScreen;
    std::vector<IDeclutterIndex*> mDeclutterIndexes;
    std::vector<std::unique_ptr<Layer>> mLayers;
    LatLonBox mVisibleBox;
    ProjOrtho mProjection;
    bool mPoleClampSuspended = false;
    std::shared_ptr<RenderBuffer> mRenderBuffer;
    std::uint64_t mGeneration = 0;
    MapLayerWatch* mLayerWatch = nullptr;
    MapPicture mPicture;
    bool mPictureKept = true;
    GroundPicture mGround;
    /// Zoom, size, level and layer list changes: everything but moves the ground depends on.
    std::uint64_t mGroundGeneration = 0;
    /// Per layer: how far move notices moved its change generation.
    std::vector<std::uint64_t> mMoveSteps;
    std::vector<std::uint64_t> mDrawCounts;
    std::uint64_t mGroundShifts = 0;
};
