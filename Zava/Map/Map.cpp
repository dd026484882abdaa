/*
 * Owns the map's layers and draws them bottom to top, reusing earlier pictures where it can. Each
 * draw() first settles the visible box, then passes on pending resizes and moves, and only then
 * compares a key of everything the picture depends on with that of the kept picture. If they
 * differ, the layers draw, though the lowest, ground-fixed ones may be replaced by a shifted
 * picture of themselves. Inputs and settings step generation counters that go into these keys, so
 * a method that changes what is shown must step the right ones.
 */
#include "Zava/Map/Map.h"

#include "Zava/Graphics/Drawer/FrameRecorder.h"
#include "Zava/Graphics/Drawer/GlState.h"
#include "Zava/Graphics/Drawer/InterpolationShader.h"
#include "Zava/Graphics/Drawer/Symbols/GuiColors.h"
#include "Zava/Graphics/Drawer/Symbols/MapColors.h"
#include "Zava/Graphics/Drawer/RenderBuffer.h"
#include "Zava/Map/Base/RedrawDemand.h"
#include "Zava/Map/CoverageTileGrid.h"
#include "Zava/Map/IDeclutterIndex.h"
#include "Zava/Map/Layers/Layer.h"
#include "Zava/Map/MapLayerWatch.h"
#include "Zava/Map/MapManager.h"
#include "Zava/Map/ProductFlags.h"
#include "Zava/Map/services/IMapScreen.h"
#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"

#include <GL/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <optional>

namespace {

using zuz::modules::MAP;

/// Projection centres closer than this are the same.
constexpr double CENTER_TOLERANCE = 1e-4;
/// Overshoots up to this are removed in one frame.
constexpr double OVERSHOOT_SNAP = 0.1;
/// The spring-back removes the share frame time / this of what is left.
constexpr double SPRING_BACK_SECONDS = 0.2;
constexpr double DEFAULT_FRAME_SECONDS = 1.0 / 30.0;

/// FNV-1a over the colours any layer may read; colours are plain globals that anyone may set.
std::uint64_t colorDigest() {
    std::uint64_t digest = 14695981039346656037ull;
    const auto add = [&digest](const Color& color) {
        unsigned char bytes[sizeof(float) * 4];
        std::memcpy(bytes, color.data(), sizeof bytes);
        for (const unsigned char byte : bytes) {
            digest = (digest ^ byte) * 1099511628211ull;
        }
    };
    for (const MapColorRow& row : mapColorRows()) {
        add(*row.color);
    }
    // A colour that is neither in the rows above nor in this list does not alter the digest, so
    // changing it would not by itself make the map draw afresh.
    for (const Color* color : {&GuiColors::dlsText, &GuiColors::dlsAmber, &GuiColors::dlsPanelBackground,
                               &GuiColors::currentFlight, &GuiColors::verticalProfileGray1,
                               &GuiColors::verticalProfileGray2, &GuiColors::verticalProfileGray3}) {
        add(*color);
    }
    return digest;
}

}  // namespace

Map::Map(IMapScreen* screen, std::vector<IDeclutterIndex*> declutterIndexes)
    : mScreen(screen), mDeclutterIndexes(std::move(declutterIndexes)) {}

Map::~Map() {
    mRenderBuffer.reset();
    destroyCoverageTileGrid();
}

// The layer list, draw counts and move steps share one index and must grow together. The returned
// reference stays valid as more layers are added, because the list holds pointers, and ends with
// deleteLayers().
Layer& Map::addLayer(std::unique_ptr<Layer> layer) {
    mLayers.push_back(std::move(layer));
    mDrawCounts.push_back(0);
    mMoveSteps.push_back(0);
    ++mGeneration;
    ++mGroundGeneration;
    return *mLayers.back();
}

void Map::update(double seconds) {
    for (const auto& layer : mLayers) {
        layer->update(seconds);
    }
}

void Map::draw(int width, int height, double degreesAcross, double seconds) {
    mProjection.apply(width, height, degreesAcross);
    updateVisibleArea(width, height, degreesAcross, seconds);
    checkGlError(__FILE__, __LINE__, "Map::draw before the layers");
    const int windowWidth = mapWindowWidth();
    const int windowHeight = mapWindowHeight();
    // Runs before the key is taken, because layers that hear of a resize or move may step their
    // change counts, and those steps belong in this frame's key.
    runPasses(windowWidth, windowHeight);
    MapPictureKey key;
    const bool keepable = mPictureKept && pictureKey(degreesAcross, key);
    // Animations and playback ask for frames: those frames are always drawn afresh.
    if (keepable && RedrawDemand::instance().getLevel() == 0 && mPicture.holds(key)) {
        mPicture.draw();
        checkGlError(__FILE__, __LINE__, "Map::draw of the kept picture");
        return;
    }
    // A frame drawn by the layers is never one a kept frame picture could stand in for.
    FrameRecorder::spoil();
    const bool groundShifted = drawLayers(windowWidth, windowHeight, degreesAcross);
    checkGlError(__FILE__, __LINE__, "Map::draw after the layers");
    MapPictureKey after;
    // A layer that reported a change while drawing (a tile still loading) is drawn again next frame.
    // A moved ground is close to the view but need not be exact: the first still frame draws it afresh.
    if (keepable && !groundShifted && pictureKey(degreesAcross, after) && after == key) {
        mPicture.keep(key);
    } else {
        mPicture.forget();
    }
}

void Map::runPasses(int windowWidth, int windowHeight) {
    if (mResizePending) {
        ++mGroundGeneration;
        for (const auto& layer : mLayers) {
            layer->invalidate(0, windowWidth, windowHeight, 0);
        }
        updateVisibleCoverageTiles();
        mResizePending = false;
    }
    // The indexes are brought up to the new box before the layers hear of the move, so a layer
    // that consults one in onMapMoved() finds it current. A stale index alone is updated without
    // telling the layers.
    if (mMoved || mDeclutterStale) {
        for (IDeclutterIndex* index : mDeclutterIndexes) {
            index->update(mVisibleBox);
        }
        mDeclutterStale = false;
    }
    if (mMoved) {
        notifyOfMove([](Layer& layer) { layer.onMapMoved(); });
        mMoved = false;
    }
}

// Records how much each layer's change count rises through the move alone. If a count goes from 7
// to 9 here, its move steps grow by 2 and contentGeneration() stays the same, so the move does not
// pass for new content.
template <typename Notify>
void Map::notifyOfMove(Notify notify) {
    std::vector<std::uint64_t> before;
    before.reserve(mLayers.size());
    for (const auto& layer : mLayers) {
        before.push_back(layer->getChangeGeneration());
    }
    for (const auto& layer : mLayers) {
        notify(*layer);
    }
    // Measured over the whole pass, so steps of state that layers share are counted for each of them.
    for (std::size_t i = 0; i < mLayers.size(); ++i) {
        mMoveSteps[i] += mLayers[i]->getChangeGeneration() - before[i];
    }
}

std::uint64_t Map::contentGeneration(std::size_t index) const {
    return mLayers[index]->getChangeGeneration() - mMoveSteps[index];
}

// Draws the ground layers, or shifts their kept picture and fills in the uncovered edges, then
// draws the remaining layers on top. Returns whether the ground was shifted, in which case draw()
// does not keep the full picture.
bool Map::drawLayers(int windowWidth, int windowHeight, double degreesAcross) {
    const MapViewport viewport{0, windowWidth, 0, windowHeight};
    const std::size_t groundLayers = groundLayerCount();
    MapPictureKey key;
    const bool keepable = mPictureKept && groundLayers > 0 && groundKey(degreesAcross, groundLayers, key);
    // Only a move by whole pixels is shifted, whoever asks for frames: a still frame, and any
    // change the ground layers report, draws the ground afresh.
    const std::optional<GroundPicture::Shift> shift = keepable ? mGround.shiftTo(key) : std::nullopt;
    if (shift) {
        ++mGroundShifts;
        drawUncoveredGround(*shift, groundLayers, viewport);
    }
    for (std::size_t i = 0; i < groundLayers; ++i) {
        // Counted in shifted frames too, where the layer drew the uncovered strips at most.
        ++mDrawCounts[i];
        if (!shift) {
            drawLayer(i, viewport, nullptr);
        }
    }
    MapPictureKey after;
    // The key is taken again because a layer may change while it draws; only an unchanged key
    // describes what is now on screen. This has to come before the upper layers draw, or they
    // would become part of the ground picture.
    if (keepable && groundKey(degreesAcross, groundLayers, after) && after == key) {
        mGround.keep(key);
    } else {
        mGround.forget();
    }
    for (std::size_t i = groundLayers; i < mLayers.size(); ++i) {
        ++mDrawCounts[i];
        drawLayer(i, viewport, nullptr);
    }
    return shift.has_value();
}

// Null strips mean the whole view. The watch is told of the start and end in both cases, so its
// calls stay paired unless the layer throws.
void Map::drawLayer(std::size_t index, const MapViewport& viewport, const std::vector<ScissorRect>* strips) {
    if (mLayerWatch != nullptr) {
        mLayerWatch->layerStarts(index);
    }
    if (strips != nullptr) {
        mLayers[index]->drawUncoveredStrips(mVisibleBox, viewport, *strips);
    } else {
        mLayers[index]->draw(mVisibleBox, viewport);
    }
    if (mLayerWatch != nullptr) {
        mLayerWatch->layerEnded(index);
    }
}

void Map::drawUncoveredGround(const GroundPicture::Shift& shift, std::size_t groundLayers,
                              const MapViewport& viewport) {
    mGround.draw(shift);
    const int width = viewport.right - viewport.left;
    const int height = viewport.top - viewport.bottom;
    // A column for the sideways part of the move, then a row beside it: each pixel is drawn once.
    const int columnLeft = shift.x > 0 ? 0 : width + shift.x;
    // A shift of (5, -3) in an 800 x 600 view uncovers a column at x 0, 5 wide and 600 high, and a
    // row at x 5, y 597, 795 wide and 3 high. With x -5 the column lies at 795 and the row starts
    // at 0.
    const int columnWidth = std::abs(shift.x);
    const int rowLeft = shift.x > 0 ? shift.x : 0;
    const int rowBottom = shift.y > 0 ? 0 : height + shift.y;
    // Scissor rectangles count from the window's corner, not the viewport's, so the viewport's
    // origin is added to each strip.
    std::array<GLint, 4> window{};
    glGetIntegerv(GL_VIEWPORT, window.data());
    std::vector<ScissorRect> strips;
    for (const ScissorRect& strip : {ScissorRect{columnLeft, 0, columnWidth, height},
                                     ScissorRect{rowLeft, rowBottom, width - columnWidth, std::abs(shift.y)}}) {
        // A purely sideways or purely vertical move leaves one of the two strips without area.
        if (strip.width > 0 && strip.height > 0) {
            strips.push_back({window[0] + strip.x, window[1] + strip.y, strip.width, strip.height});
        }
    }
    if (strips.empty()) {
        return;
    }
    // Layer by layer, each over all strips: the strips share no pixel, so the picture is the same as strip
    // by strip, and a layer drawn through an off-screen target fills and reads it once a frame, not once a strip.
    for (std::size_t i = 0; i < groundLayers; ++i) {
        drawLayer(i, viewport, &strips);
    }
}

// Counts only the unbroken run at the bottom. A ground-fixed layer above one that is not has to be
// drawn over it and so cannot join the ground picture.
std::size_t Map::groundLayerCount() const {
    std::size_t count = 0;
    while (count < mLayers.size() && mLayers[count]->fixedToGround()) {
        ++count;
    }
    return count;
}

// Fills the parts that the ground key and the full picture key have in common; the caller passes
// its own generation and appends its layers afterwards. It reads the viewport and framebuffer from
// OpenGL, so a context must be current.
void Map::viewKey(double degreesAcross, std::uint64_t generation, MapPictureKey& key) const {
    glGetIntegerv(GL_VIEWPORT, key.window.data());
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &key.framebuffer);
    const LatLon& centre = mProjection.getCenter();
    key.latitude = centre.latitude;
    key.longitude = centre.longitude;
    key.box = {mVisibleBox.south, mVisibleBox.west, mVisibleBox.north, mVisibleBox.east};
    key.degreesAcross = degreesAcross;
    key.viewWidth = mViewWidth;
    key.viewHeight = mViewHeight;
    key.mapGeneration = generation;
    key.palette = InterpolationShader::paletteGeneration();
    key.switches = ProductFlags::generation();
    key.colors = colorDigest();
    key.layers.clear();
}

bool Map::groundKey(double degreesAcross, std::size_t groundLayers, MapPictureKey& key) const {
    // While the map springs back from a pole the view changes from frame to frame, so no key is
    // given.
    if (mPoleOvershoot != 0.0 || glState == nullptr) {
        return false;
    }
    viewKey(degreesAcross, mGroundGeneration, key);
    key.layers.reserve(groundLayers);
    for (std::size_t i = 0; i < groundLayers; ++i) {
        // A single layer that does not report its changes rules out the key, since its picture
        // could go out of date unnoticed.
        if (!mLayers[i]->reportsChanges()) {
            return false;
        }
        // Uses the count without move steps: a ground layer that merely heard of a move can still
        // be shifted.
        key.layers.push_back({mLayers[i]->isVisible(), contentGeneration(i)});
    }
    return true;
}

// Covers all layers and uses their full change counts, move steps included, because the kept full
// picture is only ever shown unshifted.
bool Map::pictureKey(double degreesAcross, MapPictureKey& key) const {
    if (mPoleOvershoot != 0.0) {
        return false;
    }
    viewKey(degreesAcross, mGeneration, key);
    key.layers.reserve(mLayers.size());
    for (const auto& layer : mLayers) {
        if (!layer->reportsChanges()) {
            return false;
        }
        key.layers.push_back({layer->isVisible(), layer->getChangeGeneration()});
    }
    return true;
}

std::uint64_t Map::getDrawCount(std::size_t index) const {
    return index < mDrawCounts.size() ? mDrawCounts[index] : 0;
}

void Map::setProjectionCenter(const LatLon& center) {
    // Compared with the centre last applied, not the last one requested, so a slow drift in tiny
    // steps still gets through once it adds up to more than the tolerance.
    if (!center.isNear(mProjection.getCenter(), CENTER_TOLERANCE)) {
        mProjection.setCenter(center);
    }
}

void Map::setZoom(double zoom) {
    ++mGeneration;
    // A shift cannot reproduce a change of scale, so the ground picture has to go as well.
    ++mGroundGeneration;
    notifyScreenOfMove();
    updateVisibleCoverageTiles();
    for (const auto& layer : mLayers) {
        layer->setZoom(zoom);
    }
}

void Map::moveStarted() {
    // The ground generation is left alone on purpose: stepping it would rule out shifting the
    // ground picture during the move.
    ++mGeneration;
    // Layers get onMoveStart() at once but onMapMoved() only in the next runPasses(), so several
    // calls before a frame lead to one onMapMoved().
    mMoved = true;
    updateVisibleCoverageTiles();
    notifyScreenOfMove();
    notifyOfMove([](Layer& layer) { layer.onMoveStart(); });
}

void Map::setFlightLevel(int flightLevel) {
    ++mGeneration;
    ++mGroundGeneration;
    for (const auto& layer : mLayers) {
        layer->setIntSetting(flightLevel);
    }
}

void Map::clearLayers() {
    ++mGeneration;
    ++mGroundGeneration;
    for (const auto& layer : mLayers) {
        layer->clear();
    }
}

// Destroys the layers, so references handed out by addLayer() become invalid. The lists that share
// the layer index are emptied with them, and both kept pictures are dropped.
void Map::deleteLayers() {
    ++mGeneration;
    ++mGroundGeneration;
    mLayers.clear();
    mDrawCounts.clear();
    mMoveSteps.clear();
    mPicture.forget();
    mGround.forget();
}

void Map::click(double x, double y) {
    ++mGeneration;
    // Goes from the top layer down, against the drawing order, and stops at the first layer that
    // takes the click. The generation has been stepped by then, so even a click that hits nothing
    // makes the next frame draw afresh.
    for (auto it = mLayers.rbegin(); it != mLayers.rend(); ++it) {
        if ((*it)->hitTest(x, y)) {
            return;
        }
    }
}

void Map::pointerDown(double x, double y) {
    ++mGeneration;
    for (auto it = mLayers.rbegin(); it != mLayers.rend(); ++it) {
        if ((*it)->onPointerDown(x, y)) {
            return;
        }
    }
}

void Map::pointerUp(double x, double y) {
    ++mGeneration;
    for (auto it = mLayers.rbegin(); it != mLayers.rend(); ++it) {
        if ((*it)->onPointerUp(x, y)) {
            return;
        }
    }
}

// Offers the drag from the top layer down; false tells the caller that no layer took it.
bool Map::drag(double x, double y) {
    ++mGeneration;
    for (auto it = mLayers.rbegin(); it != mLayers.rend(); ++it) {
        if ((*it)->onPointerDrag(x, y)) {
            return true;
        }
    }
    return false;
}

// Unlike the other pointer calls, this reaches every layer and does not stop early.
void Map::notifyClickBlocked() {
    ++mGeneration;
    for (auto it = mLayers.rbegin(); it != mLayers.rend(); ++it) {
        (*it)->hook();
    }
}

// A later call sets up the existing buffer again instead of replacing it, so those who share the
// pointer see the new size. On failure this map drops its share and passes the exception on;
// getRenderBuffer() then tries again at the next request.
void Map::MapViewInitialize(int width, int height) {
    try {
        if (!mRenderBuffer) {
            mRenderBuffer = std::make_shared<RenderBuffer>();
        }
        mRenderBuffer->init(width, height);
    } catch (const std::exception& error) {
        mRenderBuffer.reset();
        ZUZ_LOG(zuz::LOG_ERROR, MAP,
                "Map::MapViewInitialize(): Memory allocation failed. " << error.what() << " Re-throwing.");
        throw;
    }
}

std::shared_ptr<RenderBuffer> Map::getRenderBuffer() {
    if (!mRenderBuffer) {
        MapViewInitialize(mViewWidth, mViewHeight);
    }
    return mRenderBuffer;
}

void Map::updateVisibleArea(int width, int height, double degreesAcross, double seconds) {
    if (width != mViewWidth || height != mViewHeight) {
        mViewWidth = width;
        mViewHeight = height;
        MapViewInitialize(width, height);
    }
    const double high = ProjOrtho::degreesHigh(width, height, degreesAcross);
    const LatLon& center = MapManager::getCenterRef();
    double south = center.latitude - high / 2.0;
    const double west = center.longitude - degreesAcross / 2.0;
    double north = south + high;
    const double east = west + degreesAcross;

    // Read before the reset below, as it tells whether the previous frame moved the centre.
    const bool wasOvershooting = mPoleOvershoot != 0.0;
    mPoleOvershoot = 0.0;
    // While the clamp is suspended the overshoot stays 0 and the box may reach past the poles.
    if (!mPoleClampSuspended) {
        const double beyondSouth = south < -90.0 ? south + 90.0 : 0.0;
        const double beyondNorth = north > 90.0 ? north - 90.0 : 0.0;
        // Latitude 85 with a view 20 high spans 75 to 95: the box is cut at 90 and the overshoot
        // becomes -5, the sign being the direction the centre must move.
        if (beyondSouth != 0.0) {
            south = -90.0;
            mPoleOvershoot = -beyondSouth;
        }
        if (beyondNorth != 0.0) {
            north = 90.0;
            // Past both poles the centre heads for the middle: -100 to 120 gives -(30 - 10) / 2 =
            // -10, which takes a centre at 10 to 0.
            mPoleOvershoot = beyondSouth != 0.0 ? -(beyondNorth + beyondSouth) / 2.0 : -beyondNorth;
        }
        if (std::fabs(mPoleOvershoot) > OVERSHOOT_SNAP) {
            const double frame = seconds != 0.0 ? seconds : DEFAULT_FRAME_SECONDS;
            // At 1/30 s a frame, a sixth of the overshoot goes: -5 becomes about -0.83. Frames of
            // 0.2 s or longer remove all of it at once.
            mPoleOvershoot *= std::min(frame / SPRING_BACK_SECONDS, 1.0);
        }
        // The edges were computed before this step, so the box stored below belongs to the old
        // centre and the next frame shows the moved one.
        MapManager::moveCenterBy(LatLon(mPoleOvershoot, 0.0));
    }
    mVisibleBox = LatLonBox(south, west, north, east);
    // Also true in the first frame without overshoot, so the last step of the spring-back is
    // announced too. As draw() calls runPasses() next, the layers hear of it in this same frame.
    if (wasOvershooting) {
        RedrawDemand::instance().request(RedrawDemand::STANDARD_LEVEL);
        moveStarted();
    }
}

// The screen's own map size counts when there is a screen; otherwise the size of the last draw
// does.
int Map::mapWindowWidth() const {
    return mScreen != nullptr ? mScreen->getMapWidth() : mViewWidth;
}

int Map::mapWindowHeight() const {
    return mScreen != nullptr ? mScreen->getMapHeight() : mViewHeight;
}

void Map::notifyScreenOfMove() {
    if (mScreen != nullptr) {
        mScreen->onMapMoved();
    }
}
