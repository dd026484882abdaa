#include "Zava/Map/Map.h"

#include "Zava/Graphics/Drawer/GlState.h"
#include "Zava/Graphics/Drawer/RenderBuffer.h"
#include "Zava/Map/Base/RedrawDemand.h"
#include "Zava/Map/CoverageTileGrid.h"
#include "Zava/Map/IDeclutterIndex.h"
#include "Zava/Map/Layers/Layer.h"
#include "Zava/Map/MapManager.h"
#include "Zava/Map/services/IMapScreen.h"
#include "framework/logger/Logger.h"

#include <algorithm>
#include <cmath>
#include <exception>

namespace {

const zuz::ModuleId MAP = zuz::moduleId("MAP ");

/// Projection centres closer than this are the same.
constexpr double CENTER_TOLERANCE = 1e-4;
/// Overshoots up to this are removed in one frame.
constexpr double OVERSHOOT_SNAP = 0.1;
/// The spring-back removes the share frame time / this of what is left.
constexpr double SPRING_BACK_SECONDS = 0.2;
constexpr double DEFAULT_FRAME_SECONDS = 1.0 / 30.0;

}  // namespace

Map::Map(IMapScreen* screen, std::vector<IDeclutterIndex*> declutterIndexes)
    : mScreen(screen), mDeclutterIndexes(std::move(declutterIndexes)) {}

Map::~Map() {
    mRenderBuffer.reset();
    destroyCoverageTileGrid();
}

Layer& Map::addLayer(std::unique_ptr<Layer> layer) {
    mLayers.push_back(std::move(layer));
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
    if (mResizePending) {
        for (const auto& layer : mLayers) {
            layer->invalidate(0, windowWidth, windowHeight, 0);
        }
        updateVisibleCoverageTiles();
        mResizePending = false;
    }
    if (mMoved || mDeclutterStale) {
        for (IDeclutterIndex* index : mDeclutterIndexes) {
            index->update(mVisibleBox);
        }
        mDeclutterStale = false;
    }
    if (mMoved) {
        for (const auto& layer : mLayers) {
            layer->onMapMoved();
        }
        mMoved = false;
    }
    const MapViewport viewport{0, windowWidth, 0, windowHeight};
    for (const auto& layer : mLayers) {
        layer->draw(mVisibleBox, viewport);
    }
    checkGlError(__FILE__, __LINE__, "Map::draw after the layers");
}

void Map::setProjectionCenter(const LatLon& center) {
    if (!center.isNear(mProjection.getCenter(), CENTER_TOLERANCE)) {
        mProjection.setCenter(center);
    }
}

void Map::setZoom(double zoom) {
    notifyScreenOfMove();
    updateVisibleCoverageTiles();
    for (const auto& layer : mLayers) {
        layer->setZoom(zoom);
    }
}

void Map::moveStarted() {
    mMoved = true;
    updateVisibleCoverageTiles();
    notifyScreenOfMove();
    for (const auto& layer : mLayers) {
        layer->onMoveStart();
    }
}

void Map::setFlightLevel(int flightLevel) {
    for (const auto& layer : mLayers) {
        layer->setIntSetting(flightLevel);
    }
}

void Map::clearLayers() {
    for (const auto& layer : mLayers) {
        layer->clear();
    }
}

void Map::deleteLayers() {
    mLayers.clear();
}

void Map::click(double x, double y) {
    for (auto it = mLayers.rbegin(); it != mLayers.rend(); ++it) {
        if ((*it)->hitTest(x, y)) {
            return;
        }
    }
}

void Map::pointerDown(double x, double y) {
    for (auto it = mLayers.rbegin(); it != mLayers.rend(); ++it) {
        if ((*it)->onPointerDown(x, y)) {
            return;
        }
    }
}

void Map::pointerUp(double x, double y) {
    for (auto it = mLayers.rbegin(); it != mLayers.rend(); ++it) {
        if ((*it)->onPointerUp(x, y)) {
            return;
        }
    }
}

bool Map::drag(double x, double y) {
    for (auto it = mLayers.rbegin(); it != mLayers.rend(); ++it) {
        if ((*it)->onPointerDrag(x, y)) {
            return true;
        }
    }
    return false;
}

void Map::notifyClickBlocked() {
    for (auto it = mLayers.rbegin(); it != mLayers.rend(); ++it) {
        (*it)->hook();
    }
}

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

    const bool wasOvershooting = mPoleOvershoot != 0.0;
    mPoleOvershoot = 0.0;
    if (!mPoleClampSuspended) {
        const double beyondSouth = south < -90.0 ? south + 90.0 : 0.0;
        const double beyondNorth = north > 90.0 ? north - 90.0 : 0.0;
        if (beyondSouth != 0.0) {
            south = -90.0;
            mPoleOvershoot = -beyondSouth;
        }
        if (beyondNorth != 0.0) {
            north = 90.0;
            mPoleOvershoot = beyondSouth != 0.0 ? -(beyondNorth + beyondSouth) / 2.0 : -beyondNorth;
        }
        if (std::fabs(mPoleOvershoot) > OVERSHOOT_SNAP) {
            const double frame = seconds != 0.0 ? seconds : DEFAULT_FRAME_SECONDS;
            mPoleOvershoot *= std::min(frame / SPRING_BACK_SECONDS, 1.0);
        }
        MapManager::moveCenterBy(LatLon(mPoleOvershoot, 0.0));
    }
    mVisibleBox = LatLonBox(south, west, north, east);
    if (wasOvershooting) {
        RedrawDemand::instance().request(RedrawDemand::STANDARD_LEVEL);
        moveStarted();
    }
}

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
