/*
 * Shows one picked point. reloadData asks a callback for the point, sets the label, images and
 * weather symbol, and stores a single position. The declutter index reads that position and the
 * label's size through the client built in makeClient, and the label's offset comes back in
 * mLabelOffsets. draw combines the two, so the label is placed there and not when the point is
 * loaded. Moves and zoom changes re-anchor the symbols at once and ask for a new layout, which
 * lets the label follow at the next draw.
 */
#include "Zava/Map/Layers/LayerSelectedNavPoint.h"

#include "Zava/Graphics/Drawer/GlState.h"
#include "Zava/Map/Declutter/DeclutterIndex.h"
#include "Zava/Map/MapManager.h"

namespace {

struct PointImages {
    const char* focus;
    const char* point;
};

constexpr PointImages AIRPORT_IMAGES{"metarFocus.png", "arptNoData.png"};
constexpr PointImages NAVAID_IMAGES{"NavaidFocus.png", "navaid.png"};
constexpr PointImages WAYPOINT_IMAGES{"WaypointFocus.png", "waypt.png"};

// The fields are filled by position, so their order here must match their order in
// AirportWeatherFields.
Zava::AirportWeatherFields weatherOf(const AirportInfo& airport) {
    return Zava::AirportWeatherFields{airport.flightCategory, airport.cloudCover, airport.wind, airport.isSpeci};
}

}  // namespace

LayerSelectedNavPoint::LayerSelectedNavPoint(std::string name, BitmapFont* labelFont, DeclutterIndex& index,
                                             GetSelectedPoint getSelectedPoint, OnSelectionShown onSelectionShown,
                                             AirportWeatherShown airportWeatherShown)
    : LayerSymbols(std::move(name), labelFont),
      mIndex(index),
      mGetSelectedPoint(std::move(getSelectedPoint)),
      mOnSelectionShown(std::move(onSelectionShown)),
      mAirportWeatherShown(std::move(airportWeatherShown)) {
    mLabel.setFont(labelFont);
    for (Zava::Symbol* symbol : {&mFocusSymbol, &mPointSymbol}) {
        symbol->setCentred(true);
        symbol->setScale(0.5);
    }
    // The client captures this and holds pointers to member vectors, so the layer must stay at its
    // address while registered, and the destructor releases the client.
    setClientIndex(mIndex.addClient(makeClient()));
}

LayerSelectedNavPoint::~LayerSelectedNavPoint() {
    mIndex.releaseClient(getClientIndex());
}

DeclutterClient LayerSelectedNavPoint::makeClient() {
    DeclutterClient client;
    client.getSymbolBox = [this](int, GenericBox& box) {
        // The point symbol is only measured, here and for the label metrics; draw paints just the
        // focus symbol and the label for a navaid or waypoint.
        const Bounds bounds = mIsAirport ? mAirportSymbol.getBounds() : mPointSymbol.getBounds();
        box = GenericBox{bounds.left, bounds.right, bounds.bottom, bounds.top};
    };
    client.labelsEnabled = [] { return true; };
    client.getLabelMetrics = [this](int, double& width, double& height, double& symbolSize, double& gapAbove,
                                    double& gapBelow) {
        width = mLabel.GetWidth();
        height = mLabel.GetHeight();
        symbolSize = mPointSymbol.getWidth();
        // A special or partial weather symbol need not reach equally far above and below its
        // position, so both gaps are measured from there: top 120, position 100 and bottom 92 give
        // 20 above and 8 below. In other cases the caller's values stay as they are.
        if (mIsAirport && (mAirportSymbol.isSpecial() || mAirportSymbol.isPartial())) {
            const Bounds bounds = mAirportSymbol.getBounds();
            const double y = mAirportSymbol.getPosition().second;
            gapAbove = bounds.top - y;
            gapBelow = y - bounds.bottom;
        }
    };
    client.getItemName = [this](int) { return mLabel.copyTextMember(); };
    client.keepLabelPositions = [this] { return !mRelabel; };
    client.itemPositions = &mItemPositions;
    client.visibleItems = &mVisibleItems;
    client.labelledItems = &mLabelledItems;
    client.labelOffsets = &mLabelOffsets;
    return client;
}

void LayerSelectedNavPoint::setImages(NavPointType type) {
    const PointImages* images = nullptr;
    switch (type) {
        case NavPointType::Airport: images = &AIRPORT_IMAGES; break;
        case NavPointType::Navaid: images = &NAVAID_IMAGES; break;
        case NavPointType::Waypoint: images = &WAYPOINT_IMAGES; break;
    }
    // A type outside the three cases keeps the images of the previous point.
    if (images == nullptr) {
        return;
    }
    mFocusImage = images->focus;
    mPointImage = images->point;
    mFocusSymbol.setSymbol(mFocusImage);
    mPointSymbol.setSymbol(mPointImage);
}

void LayerSelectedNavPoint::reloadData() {
    if (!isVisible() || !mGetSelectedPoint) {
        return;
    }
    std::string name;
    LatLon position;
    NavPointType type = NavPointType::Airport;
    AirportInfo airport;
    mGetSelectedPoint(name, position, type, airport);
    mLabel.setText(name);
    setImages(type);
    mIsAirport = type == NavPointType::Airport;
    if (mIsAirport) {
        // Without a report, or with the weather display off or its callback unset, the symbol is
        // reset, so that an earlier airport's weather does not carry over.
        if (airport.hasReport && mAirportWeatherShown && mAirportWeatherShown()) {
            mAirportSymbol.setFromAirportInfo(weatherOf(airport));
        } else {
            mAirportSymbol.reset();
        }
    }
    // The list holds one item at most, which is why the client callbacks ignore their item number.
    mItemPositions = {{position.latitude, position.longitude}};
    placeSymbols(false);
    // The label's offset comes with the next declutter pass: place it at the next draw.
    setNeedsLayout(true);
    // This runs for navaids and waypoints too; airport then holds its defaults unless the query
    // filled it.
    if (mOnSelectionShown) {
        mOnSelectionShown(airport, position);
    }
}

void LayerSelectedNavPoint::placeSymbols(bool withLabel) {
    if (mItemPositions.empty()) {
        return;
    }
    double x = 0.0;
    double y = 0.0;
    MapManager::latLonToScreen(mItemPositions.front().first, mItemPositions.front().second, x, y);
    if (mIsAirport) {
        mAirportSymbol.setPosition(x, y);
    }
    mFocusSymbol.setAnchor(x, y);
    mPointSymbol.setAnchor(x, y);
    // The offset is relative to the point's pixel: a point at (400, 300) with offset (12, -8) puts
    // the label at (412, 292). The event handlers pass false and leave this step to draw.
    if (withLabel && !mLabelOffsets.empty()) {
        mLabel.SetPosition(x + mLabelOffsets.front().first, y + mLabelOffsets.front().second);
    }
}

void LayerSelectedNavPoint::draw(const LatLonBox&, const MapViewport& viewport) {
    mDrewSelection = false;
    if (!isVisible()) {
        return;
    }
    if (needsLayout()) {
        placeSymbols(true);
        setNeedsLayout(false);
    }
    // Without room for the label the selection is not drawn at all.
    if (mItemPositions.empty() || mLabelOffsets.empty()) {
        return;
    }
    // The two pops at the end undo this projection, so an early return has to come before it. The
    // blend mode is likewise put back after the label.
    setScreenProjection(viewport);
    glState->usePlainTextureShader();
    const int blend = glState->setBlendMode(1);
    mFocusSymbol.draw();
    if (mIsAirport) {
        mAirportSymbol.draw(true);
    }
    mLabel.Draw();
    glState->setBlendMode(blend);
    glState->popProjectionMatrix();
    glState->popModelViewMatrix();
    mDrewSelection = true;
}

void LayerSelectedNavPoint::clear() {
    mItemPositions.clear();
    mLabel.setText("");
    markChanged();
}

void LayerSelectedNavPoint::onMoveStart() {
    placeSymbols(false);
    setNeedsLayout(true);
}

void LayerSelectedNavPoint::onMapMoved() {
    placeSymbols(false);
    setNeedsLayout(true);
}

void LayerSelectedNavPoint::setZoom(double) {
    placeSymbols(false);
    setNeedsLayout(true);
}

bool LayerSelectedNavPoint::hitTest(double, double) {
    if (!isVisible()) {
        return false;
    }
    clear();
    setVisible(false);
    return true;
}

// reloadData does nothing while the layer is hidden, so show the layer first and load the point
// afterwards.
void LayerSelectedNavPoint::setVisible(bool visible) {
    Layer::setVisible(visible);
    mIndex.setClientEnabled(getClientIndex(), visible);
}

void LayerSelectedNavPoint::setRelabel(bool relabel) {
    if (isVisible()) {
        mRelabel = relabel;
        markChanged();
    }
}
