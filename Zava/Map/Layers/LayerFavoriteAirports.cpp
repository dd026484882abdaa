/*
 * Draws the favourite airports as plain icons, adds METAR symbols while airport weather is on, and
 * answers clicks on both. reloadData() resolves the favourites to positions and fills two
 * collections, mAirports and mReports, each registered with the declutter index as its own client.
 * Moves and reloads mark the layout stale, and the next draw() runs layOut() once to place icons
 * and labels for the visible items. Visibility and the weather switch together decide which
 * clients are enabled.
 */
#include "Zava/Map/Layers/LayerFavoriteAirports.h"

#include "Zava/Graphics/Drawer/BitmapFont.h"
#include "Zava/Graphics/Drawer/GlState.h"
#include "Zava/Map/Declutter/DeclutterIndex.h"
#include "navdata/airac/IAiracDataManager.h"
#include "weather/text/MetarReport.h"

LayerFavoriteAirports::LayerFavoriteAirports(std::string name, BitmapFont* labelFont, nav::IAiracDataManager* navData,
                                             ReadReport readReport, LoadFavorites loadFavorites,
                                             AirportClicked onAirportClicked, Switch isAirportWeatherOn,
                                             DeclutterIndex& index)
    : LayerSymbols(std::move(name), labelFont),
      mIndex(index),
      mNavData(navData),
      mReadReport(std::move(readReport)),
      mLoadFavorites(std::move(loadFavorites)),
      mOnAirportClicked(std::move(onAirportClicked)),
      mIsAirportWeatherOn(std::move(isAirportWeatherOn)),
      mFont(labelFont) {
    mIconBatch.SetSymbol(ICON_IMAGE);
    mIconBatch.SetScale(0.5);
    DeclutterClient airports = mAirports.client();
    // The box is centred on the airport's screen position: an icon scaled to 20 by 20 at (100, 50)
    // claims 90 to 110 across and 40 to 60 vertically.
    airports.getSymbolBox = [this](int item, GenericBox& box) {
        const LabelledPoints::Pixel p = mAirports.screenPosition(item);
        const double halfWidth = mIconBatch.GetScaledWidth() / 2;
        const double halfHeight = mIconBatch.GetScaledHeight() / 2;
        box = GenericBox{p.first - halfWidth, p.first + halfWidth, p.second - halfHeight, p.second + halfHeight};
    };
    airports.labelsEnabled = [] { return true; };
    airports.getLabelMetrics = [this](int item, double& width, double& height, double& symbolSize, double&,
                                      double&) {
        mAirports.labelMetrics(item, width, height);
        symbolSize = mIconBatch.GetScaledWidth();
    };
    mAirportClient = mIndex.addClient(airports);
    mMetarClient = mIndex.addClient(mReports.client([] { return true; }, [] { return true; },
                                                    [this] { return mIconBatch.GetScaledWidth(); }));
    setClientIndex(mAirportClient);
    if (isVisible()) {
        placeMetarSymbols();
    }
    enableClients();
}

// The registered callbacks capture this, so both clients must be released before the members they
// read are destroyed.
LayerFavoriteAirports::~LayerFavoriteAirports() {
    mIndex.releaseClient(mAirportClient);
    mIndex.releaseClient(mMetarClient);
}

// The weather switch is polled through a callback, so a change takes effect here at the next call.
// The plain icons depend on visibility alone and stay enabled when weather is off.
void LayerFavoriteAirports::enableClients() {
    mIndex.setClientEnabled(mMetarClient, isVisible() && weatherOn());
    mIndex.setClientEnabled(mAirportClient, isVisible());
}

void LayerFavoriteAirports::placeMetarSymbols() {
    if (weatherOn()) {
        mReports.placeSymbols();
    }
}

void LayerFavoriteAirports::reloadData() {
    std::vector<std::string> favorites;
    if (mLoadFavorites) {
        mLoadFavorites(favorites);
    }
    // Runs before the collections are cleared, so METAR placing triggered here works on the old
    // reports; the calls after the loop repeat it for the new ones.
    setVisible(!favorites.empty());
    mReports.clear();
    mAirports.clear();
    for (const std::string& ident : favorites) {
        MetarInfo report;
        // A failed read may have filled some fields already, so the report is reset to its
        // defaults.
        if (mReadReport && !mReadReport(ident, report)) {
            report = MetarInfo{};
        }
        nav::NavPointInfo airport;
        if (mNavData == nullptr || !mNavData->findNavPoint(ident, airport, {nav::kAirport})) {
            continue;
        }
        if (const auto codes = ReportAirports::usableCodes(report)) {
            mReports.add(report, *codes, airport.position, mFont);
        }
        // Added with or without a usable report, so the plain icon is available when weather is
        // switched off, without a reload. Item numbers in the two collections can therefore
        // differ.
        mAirports.add(airport.position, airport.ident, mFont);
    }
    placeMetarSymbols();
    enableClients();
    setNeedsLayout(true);
}

void LayerFavoriteAirports::setVisible(bool visible) {
    Layer::setVisible(visible);
    if (visible) {
        placeMetarSymbols();
    }
    enableClients();
}

void LayerFavoriteAirports::setZoom(double zoom) {
    Layer::setZoom(zoom);
    enableClients();
    setNeedsLayout(true);
}

void LayerFavoriteAirports::invalidate(int, int, int, int) {
    placeMetarSymbols();
    setNeedsLayout(true);
}

void LayerFavoriteAirports::onMoveStart() {
    placeMetarSymbols();
    setNeedsLayout(true);
}

void LayerFavoriteAirports::onMapMoved() {
    if (isVisible()) {
        placeMetarSymbols();
    }
    enableClients();
    setNeedsLayout(true);
}

void LayerFavoriteAirports::layOut() {
    mReports.points().placeLabels();
    std::vector<LabelledPoints::Pixel> points;
    points.reserve(mAirports.visibleItems().size());
    mAirports.appendVisibleScreenPositions(points);
    mIconBatch.SetSymbols(points);
    mAirports.placeLabels();
}

void LayerFavoriteAirports::draw(const LatLonBox&, const MapViewport& viewport) {
    if (!isVisible()) {
        return;
    }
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
    glState->popProjectionMatrix();
    glState->popModelViewMatrix();
    if (mFont != nullptr) {
        mFont->beginPrint();
        mReports.points().drawLabels();
        mAirports.drawLabels();
        mFont->endPrint();
    }
}

bool LayerFavoriteAirports::hitTest(double x, double y) {
    if (!isVisible()) {
        return false;
    }
    // METAR symbols are tested first because an airport with a usable report is in both
    // collections. A hit counts as handled even when no click callback is set.
    int item = weatherOn() ? mReports.itemAt(x, y) : -1;
    if (item >= 0) {
        if (mOnAirportClicked) {
            mOnAirportClicked(mReports.points().labelText(item), mReports.points().position(item));
        }
        return true;
    }
    // The half sizes match those in getSymbolBox, so the clickable area is the box given to the
    // declutter index.
    item = mAirports.itemInBoxAt(x, y, mIconBatch.GetScaledWidth() / 2, mIconBatch.GetScaledHeight() / 2);
    if (item < 0) {
        return false;
    }
    if (mOnAirportClicked) {
        mOnAirportClicked(mAirports.labelText(item), mAirports.position(item));
    }
    return true;
}
