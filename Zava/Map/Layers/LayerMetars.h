#pragma once

#include "Zava/Graphics/Drawer/BatchSymbol.h"
#include "Zava/Map/Layers/LabelledPoints.h"
#include "Zava/Map/Layers/LayerSymbols.h"
#include "Zava/Map/Layers/ReportAirports.h"
#include "navdata/airac/NavPointInfo.h"
#include "weather/text/MetarReport.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

class DeclutterIndex;

/// One importance level of airports. While airport weather is on, an airport
/// with a usable report is its METAR station symbol; every other airport is a
/// plain icon, or further out a white dot. Three declutter clients: the
/// airports with a report drawn plain, the plain airports, and the METAR
/// symbols, which the index places first.
class LayerMetars : public LayerSymbols {
public:
    using Airports = std::vector<std::pair<nav::NavPointInfo, MetarInfo>>;
    using LoadAirports = std::function<void(int level, Airports& airports)>;
    using AirportClicked = std::function<void(const std::string& ident, const LatLon& position)>;
    using Switch = std::function<bool()>;

    static constexpr const char* ICON_IMAGE = "arptNoData.png";
    static constexpr const char* DOT_IMAGE = "WhiteDot.png";

    /// The font and the index are the map's, not owned; the index outlives the layer.
    LayerMetars(std::string name, BitmapFont* labelFont, double zoom, double iconZoom, double dotZoom,
                LoadAirports loadAirports, AirportClicked onAirportClicked, Switch isAirportWeatherOn,
                Switch areAirportsShown, int level, DeclutterIndex& index);
    ~LayerMetars() override;

    void reloadData() override;
    void draw(const LatLonBox& visible, const MapViewport& viewport) override;
    void invalidate(int left, int right, int top, int bottom) override;
    void onMoveStart() override;
    void onMapMoved() override;
    bool hitTest(double x, double y) override;
    void setZoom(double zoom) override;
    void setVisible(bool visible) override;

    bool areSymbolsShown() const { return mSymbolsShown; }
    bool areFullSymbolsShown() const { return mFullSymbols; }
    const ReportAirports& getReportAirports() const { return mReports; }
    const LabelledPoints& getPlainAirports() const { return mPlain; }
    /// The airports with a report while they are drawn plain.
    const LabelledPoints& getPlainReportAirports() const { return mPlainReports; }
    const Zava::BatchSymbol& getIconBatch() const { return mIconBatch; }
    const Zava::BatchSymbol& getDotBatch() const { return mDotBatch; }

private:
    void updateZoomState(double zoom, bool fromZoomChange);
    void placeMetarSymbols();
    void layOut();
    bool weatherOn() const { return mIsAirportWeatherOn && mIsAirportWeatherOn(); }
    bool airportsShown() const { return mAreAirportsShown && mAreAirportsShown(); }
    /// Half the size of the batch the plain symbols are drawn with now.
    std::pair<double, double> halfPlainSize() const;
    DeclutterClient plainClient(LabelledPoints& points);

    DeclutterIndex& mIndex;
    bool mSymbolsShown = false;
    bool mFullSymbols = false;
    int mLevel;
    double mIconZoom;
    double mDotZoom;
    Zava::BatchSymbol mIconBatch;
    Zava::BatchSymbol mDotBatch;
    LoadAirports mLoadAirports;
    AirportClicked mOnAirportClicked;
    Switch mIsAirportWeatherOn;
    Switch mAreAirportsShown;
    BitmapFont* mFont;
    Airports mItems;
    ReportAirports mReports;
    // The report airports' points a second time: as plain symbols they have their own client output.
    LabelledPoints mPlainReports;
    LabelledPoints mPlain;
    int mMetarClient = -1;
    int mPlainClient = -1;
    int mPlainReportClient = -1;
};
