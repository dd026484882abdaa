/*
 * Draws one set of points as a single batch whose image depends on the zoom. updateZoomState picks
 * icon, dot or nothing and enables the declutter client to match; reloadData fills mPoints. The
 * client works on those same points, and layOut turns the visible ones into batch positions and
 * label places before the next draw. Events only request that layout, so a frame without changes
 * reuses the last one.
 */
#include "Zava/Map/Layers/LayerSymbolUniformZoomChanging.h"

#include "Zava/Graphics/Drawer/BitmapFont.h"
#include "Zava/Graphics/Drawer/GlState.h"
#include "Zava/Map/Declutter/DeclutterIndex.h"
#include "Zava/Map/MapManager.h"

LayerSymbolUniformZoomChanging::LayerSymbolUniformZoomChanging(std::string name, BitmapFont* labelFont, double zoom,
                                                               double dotZoom, IconSpec icon,
                                                               NavPointQuery loadPoints, PointClicked onPointClicked,
                                                               int level, ApplicationDelegate::NavPointType type,
                                                               DeclutterIndex& index)
    : LayerSymbols(std::move(name), labelFont),
      mIndex(index),
      mType(type),
      mLevel(level),
      mLoadPoints(std::move(loadPoints)),
      mOnPointClicked(std::move(onPointClicked)),
      mDotZoom(dotZoom),
      mIcon(std::move(icon)),
      mFont(labelFont) {
    mBatch.SetScale(0.5);
    // The points supply the basic client; the layer replaces the callbacks that depend on the
    // batch's size or the zoom state. They capture this, so the destructor must release the
    // client.
    DeclutterClient client = mPoints.client();
    client.getSymbolBox = [this](int item, GenericBox& box) {
        const LabelledPoints::Pixel p = mPoints.screenPosition(item);
        const double halfWidth = mBatch.GetScaledWidth() / 2;
        const double halfHeight = mBatch.GetScaledHeight() / 2;
        // The box is centred on the point: a 16 by 12 symbol at (100, 50) covers 92 to 108 across
        // and 44 to 56 in height.
        box = GenericBox{p.first - halfWidth, p.first + halfWidth, p.second - halfHeight, p.second + halfHeight};
    };
    // The flag is read at each call, so labels come and go with the icons without registering the
    // client again.
    client.labelsEnabled = [this] { return mClickable; };
    client.getLabelMetrics = [this](int item, double& width, double& height, double& symbolSize, double&, double&) {
        mPoints.labelMetrics(item, width, height);
        symbolSize = mBatch.GetScaledWidth();
    };
    setClientIndex(mIndex.addClient(client));
    Layer::setZoom(zoom);
    // This must follow the registration, because it enables or disables the client by its index.
    updateZoomState(zoom);
}

LayerSymbolUniformZoomChanging::~LayerSymbolUniformZoomChanging() {
    mIndex.releaseClient(getClientIndex());
}

void LayerSymbolUniformZoomChanging::setBatchImage(const std::string& image) {
    if (image != mBatchImage) {
        mBatch.SetSymbol(image);
        mBatchImage = image;
    }
}

void LayerSymbolUniformZoomChanging::updateZoomState(double zoom) {
    if (isVisible()) {
        // Halves round up and the icon is tested first. With an icon zoom of 7 and a dot zoom of
        // 5, zoom 6.5 counts as 7 and shows icons, 6.4 counts as 6 and shows dots, and 4.4 shows
        // nothing.
        const int rounded = static_cast<int>(zoom + 0.5);
        if (mIcon.zoom <= rounded) {
            setBatchImage(mIcon.image);
            mSymbolsShown = true;
            mClickable = true;
        } else if (mDotZoom <= rounded) {
            setBatchImage(DOT_IMAGE);
            mSymbolsShown = true;
            mClickable = false;
        } else {
            mSymbolsShown = false;
            mClickable = false;
        }
    }
    // This runs for a hidden layer too, whose flags stay unchanged above, so visibility has to be
    // part of the condition.
    mIndex.setClientEnabled(getClientIndex(), isVisible() && mSymbolsShown);
}

// Loads whether or not the layer is visible. Without a query the list simply ends up empty.
void LayerSymbolUniformZoomChanging::reloadData() {
    std::vector<nav::NavPointInfo> points;
    if (mLoadPoints) {
        mLoadPoints(mLevel, points);
    }
    mPoints.clear();
    mPoints.reserve(points.size());
    for (const nav::NavPointInfo& point : points) {
        mPoints.add(point.position, point.ident, mFont);
    }
    setNeedsLayout(true);
}

void LayerSymbolUniformZoomChanging::setZoom(double zoom) {
    Layer::setZoom(zoom);
    updateZoomState(zoom);
    setNeedsLayout(true);
}

void LayerSymbolUniformZoomChanging::setVisible(bool visible) {
    Layer::setVisible(visible);
    // Zoom changes made while the layer was hidden did not update the image or flags, so they are
    // brought up to date from the stored zoom.
    updateZoomState(getZoom());
}

// The batch and labels hold screen pixels, which no longer fit once the map moves.
void LayerSymbolUniformZoomChanging::onMoveStart() {
    setNeedsLayout(true);
}

void LayerSymbolUniformZoomChanging::onMapMoved() {
    setNeedsLayout(true);
}

void LayerSymbolUniformZoomChanging::layOut() {
    std::vector<LabelledPoints::Pixel> screen;
    screen.reserve(mPoints.visibleItems().size());
    mPoints.appendVisibleScreenPositions(screen);
    mBatch.SetSymbols(screen);
    mPoints.placeLabels();
}

void LayerSymbolUniformZoomChanging::draw(const LatLonBox&, const MapViewport& viewport) {
    if (!isVisible() || !mSymbolsShown) {
        return;
    }
    if (needsLayout()) {
        layOut();
        setNeedsLayout(false);
    }
    setScreenProjection(viewport);
    mBatch.useShader();
    mBatch.Draw();
    glState->popProjectionMatrix();
    glState->popModelViewMatrix();
    // Without a font the symbols are still drawn, just without their labels.
    if (mFont != nullptr) {
        mFont->beginPrint();
        mPoints.drawLabels();
        mFont->endPrint();
    }
}

bool LayerSymbolUniformZoomChanging::hitTest(double x, double y) {
    // The map offers clicks to hidden layers too, and a hidden layer keeps its flags.
    if (!isVisible() || !mClickable) {
        return false;
    }
    // The half sizes match those of the declutter box, so the area that takes a click is the area
    // reserved for the symbol.
    const int item =
        mPoints.itemInBoxAt(x, y, mBatch.GetScaledWidth() / 2, mBatch.GetScaledHeight() / 2);
    if (item < 0) {
        return false;
    }
    // A hit is taken even when no callback is set.
    if (mOnPointClicked) {
        mOnPointClicked(mPoints.labelText(item), mPoints.position(item), mType);
    }
    return true;
}
