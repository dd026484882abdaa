/*
 * Shows airports on the map with their weather report symbols or as plain icons or dots, and
 * passes on clicks on them. reloadData sorts the airports into three point lists, and each list is
 * a client of the shared declutter index, which updateZoomState switches on and off by zoom,
 * visibility and the weather and airport switches. Map changes mark the layout as stale, and draw
 * calls layOut when needed before it uses the batches and labels.
 */
#include "Zava/Map/Layers/LayerMetars.h"

#include "Zava/Graphics/Drawer/BitmapFont.h"
#include "Zava/Graphics/Drawer/GlState.h"
#include "Zava/Map/Declutter/DeclutterIndex.h"

LayerMetars::LayerMetars(std::string name, BitmapFont* labelFont, double zoom, double iconZoom, double dotZoom,
                         LoadAirports loadAirports, AirportClicked onAirportClicked, Switch isAirportWeatherOn,
                         Switch areAirportsShown, int level, DeclutterIndex& index)
    : LayerSymbols(std::move(name), labelFont),
      mIndex(index),
      mLevel(level),
      mIconZoom(iconZoom),
      mDotZoom(dotZoom),
      mLoadAirports(std::move(loadAirports)),
      mOnAirportClicked(std::move(onAirportClicked)),
      mIsAirportWeatherOn(std::move(isAirportWeatherOn)),
      mAreAirportsShown(std::move(areAirportsShown)),
      mFont(labelFont) {
    mIconBatch.SetSymbol(ICON_IMAGE);
    mIconBatch.SetScale(0.5);
    mDotBatch.SetSymbol(DOT_IMAGE);
    mDotBatch.SetScale(1.0);
    // The clients' callbacks refer to this object and its lists, so the layer must stay at one
    // address until the destructor releases them.
    mPlainReportClient = mIndex.addClient(plainClient(mPlainReports));
    mPlainClient = mIndex.addClient(plainClient(mPlain));
    mMetarClient = mIndex.addClient(mReports.client([this] { return mSymbolsShown; },
                                                    [this] { return mSymbolsShown; },
                                                    [this] { return mIconBatch.GetScaledWidth(); }));
    setClientIndex(mPlainReportClient);
    // The base class version is called so that updateZoomState runs only once, below, with false,
    // which also allows the report symbols to be placed.
    Layer::setZoom(zoom);
    updateZoomState(zoom, false);
}

LayerMetars::~LayerMetars() {
    mIndex.releaseClient(mPlainReportClient);
    mIndex.releaseClient(mPlainClient);
    mIndex.releaseClient(mMetarClient);
}

std::pair<double, double> LayerMetars::halfPlainSize() const {
    const Zava::BatchSymbol& batch = mFullSymbols ? mIconBatch : mDotBatch;
    return {batch.GetScaledWidth() / 2, batch.GetScaledHeight() / 2};
}

// The callbacks keep points by reference, so it must outlive the client. Labels are enabled only
// with full symbols, which is why the symbol size for labels can be the icon width and ignore the
// dots.
DeclutterClient LayerMetars::plainClient(LabelledPoints& points) {
    DeclutterClient client = points.client();
    client.getSymbolBox = [this, &points](int item, GenericBox& box) {
        const LabelledPoints::Pixel p = points.screenPosition(item);
        const auto [halfWidth, halfHeight] = halfPlainSize();
        box = GenericBox{p.first - halfWidth, p.first + halfWidth, p.second - halfHeight, p.second + halfHeight};
    };
    client.labelsEnabled = [this] { return mFullSymbols; };
    client.getLabelMetrics = [this, &points](int item, double& width, double& height, double& symbolSize, double&,
                                             double&) {
        points.labelMetrics(item, width, height);
        symbolSize = mIconBatch.GetScaledWidth();
    };
    return client;
}

void LayerMetars::updateZoomState(double zoom, bool fromZoomChange) {
    // While the layer is hidden both flags keep their old values; setVisible calls this again when
    // it is shown.
    if (isVisible()) {
        // Rounded to the nearest whole zoom: with mIconZoom 7, a zoom of 6.5 becomes 7 and shows
        // icons, while 6.4 becomes 6 and does not.
        const int rounded = static_cast<int>(zoom + 0.5);
        mFullSymbols = mIconZoom <= rounded;
        mSymbolsShown = mFullSymbols || mDotZoom <= rounded;
        if (mSymbolsShown && !fromZoomChange) {
            placeMetarSymbols();
        }
    }
    const bool shown = isVisible() && mSymbolsShown;
    const bool weather = weatherOn();
    const bool airports = airportsShown();
    mIndex.setClientEnabled(mMetarClient, shown && weather);
    mIndex.setClientEnabled(mPlainClient, shown && airports);
    // An airport with a usable report is in two lists, and these conditions keep them exclusive:
    // weather on enables its report symbol, weather off its plain one if airports are shown.
    mIndex.setClientEnabled(mPlainReportClient, shown && airports && !weather);
}

void LayerMetars::placeMetarSymbols() {
    if (weatherOn()) {
        mReports.placeSymbols();
    }
}

void LayerMetars::reloadData() {
    mReports.clear();
    mPlainReports.clear();
    mPlain.clear();
    mItems.clear();
    if (mLoadAirports) {
        mLoadAirports(mLevel, mItems);
    }
    for (const auto& [airport, report] : mItems) {
        if (const auto codes = ReportAirports::usableCodes(report)) {
            // The same airport goes into both lists, so updateZoomState can swap between them
            // without a reload. Its plain label is the report's icao, while airports without
            // usable codes are labelled with their ident.
            mReports.add(report, *codes, airport.position, mFont);
            mPlainReports.add(airport.position, report.icao, mFont);
        } else {
            mPlain.add(airport.position, airport.ident, mFont);
        }
    }
    placeMetarSymbols();
    setNeedsLayout(true);
}

void LayerMetars::setZoom(double zoom) {
    Layer::setZoom(zoom);
    updateZoomState(zoom, true);
    setNeedsLayout(true);
}

void LayerMetars::setVisible(bool visible) {
    Layer::setVisible(visible);
    updateZoomState(getZoom(), false);
}

// The area is ignored: the whole layer is laid out again.
void LayerMetars::invalidate(int, int, int, int) {
    placeMetarSymbols();
    setNeedsLayout(true);
}

void LayerMetars::onMoveStart() {
    placeMetarSymbols();
    setNeedsLayout(true);
}

void LayerMetars::onMapMoved() {
    setNeedsLayout(true);
}

void LayerMetars::layOut() {
    std::vector<LabelledPoints::Pixel> points;
    points.reserve(mPlain.visibleItems().size() + mPlainReports.visibleItems().size());
    mPlain.appendVisibleScreenPositions(points);
    mPlainReports.appendVisibleScreenPositions(points);
    mReports.points().placeLabels();
    mPlain.placeLabels();
    mPlainReports.placeLabels();
    // Plain airports are icons exactly when one of their labels found room.
    if (mPlain.labelOffsets().empty() && mPlainReports.labelOffsets().empty()) {
        mDotBatch.SetSymbols(points);
        mIconBatch.Clear();
    } else {
        mIconBatch.SetSymbols(points);
        mDotBatch.Clear();
    }
}

void LayerMetars::draw(const LatLonBox&, const MapViewport& viewport) {
    if (!isVisible() || !mSymbolsShown) {
        return;
    }
    // Several changes between two frames cost one layout, because the work waits until here.
    if (needsLayout()) {
        layOut();
        setNeedsLayout(false);
    }
    setScreenProjection(viewport);
    glState->usePlainTextureShader();
    glState->setBlendMode(1);
    mReports.drawVisibleSymbols();
    mIconBatch.useShader();
    mIconBatch.Draw();
    mDotBatch.useShader();
    mDotBatch.Draw();
    glState->popProjectionMatrix();
    glState->popModelViewMatrix();
    if (mFont != nullptr) {
        mFont->beginPrint();
        mReports.points().drawLabels();
        mPlain.drawLabels();
        mPlainReports.drawLabels();
        mFont->endPrint();
    }
}

bool LayerMetars::hitTest(double x, double y) {
    if (!isVisible() || !mSymbolsShown) {
        return false;
    }
    // Report symbols are tested first and win over a plain airport at the same spot. They can be
    // clicked whenever symbols are shown, plain airports only when they are full symbols.
    int item = mReports.itemAt(x, y);
    if (item >= 0) {
        if (mOnAirportClicked) {
            mOnAirportClicked(mReports.points().labelText(item), mReports.points().position(item));
        }
        return true;
    }
    if (!mFullSymbols) {
        return false;
    }
    const double halfWidth = mIconBatch.GetScaledWidth() / 2;
    const double halfHeight = mIconBatch.GetScaledHeight() / 2;
    for (LabelledPoints* points : {&mPlain, &mPlainReports}) {
        item = points->itemInBoxAt(x, y, halfWidth, halfHeight);
        if (item >= 0) {
            if (mOnAirportClicked) {
                mOnAirportClicked(points->labelText(item), points->position(item));
            }
            return true;
        }
    }
    return false;
}
