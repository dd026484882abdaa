#pragma once

#include "Zava/Graphics/Drawer/BatchSymbol.h"
#include "Zava/Map/Layers/LabelledPoints.h"
#include "Zava/Map/Layers/LayerSymbols.h"
#include "Zava/Map/Layers/ReportAirports.h"

#include <functional>
#include <string>
#include <vector>

class DeclutterIndex;
struct MetarInfo;

namespace nav {
class IAiracDataManager;
}

/// The user's favourite airports at every zoom, whatever the airports layer
/// state: the METAR station symbol while airport weather is on and the report
/// is usable, else the plain airport icon, each with its identifier where the
/// declutter index finds room. Shown exactly while there is a favourite.
class LayerFavoriteAirports : public LayerSymbols {
public:
    using LoadFavorites = std::function<void(std::vector<std::string>& favorites)>;
    /// The airport's report summary; false leaves it empty.
    using ReadReport = std::function<bool(const std::string& ident, MetarInfo& info)>;
    using AirportClicked = std::function<void(const std::string& ident, const LatLon& position)>;
    using Switch = std::function<bool()>;

    static constexpr const char* ICON_IMAGE = "arptNoData.png";

    /// The font, navigation data and index are the map's, not owned; the index outlives the layer.
    LayerFavoriteAirports(std::string name, BitmapFont* labelFont, nav::IAiracDataManager* navData,
                          ReadReport readReport, LoadFavorites loadFavorites, AirportClicked onAirportClicked,
                          Switch isAirportWeatherOn, DeclutterIndex& index);
    ~LayerFavoriteAirports() override;

    void reloadData() override;
    void draw(const LatLonBox& visible, const MapViewport& viewport) override;
    void invalidate(int left, int right, int top, int bottom) override;
    void onMoveStart() override;
    void onMapMoved() override;
    bool hitTest(double x, double y) override;
    void setZoom(double zoom) override;
    void setVisible(bool visible) override;

    const ReportAirports& getReportAirports() const { return mReports; }
    const LabelledPoints& getAirports() const { return mAirports; }
    const Zava::BatchSymbol& getIconBatch() const { return mIconBatch; }

private:
    void enableClients();
    void placeMetarSymbols();
    void layOut();
    bool weatherOn() const { return mIsAirportWeatherOn && mIsAirportWeatherOn(); }

    DeclutterIndex& mIndex;
    nav::IAiracDataManager* mNavData;
    ReadReport mReadReport;
    Zava::BatchSymbol mIconBatch;
    LoadFavorites mLoadFavorites;
    AirportClicked mOnAirportClicked;
    Switch mIsAirportWeatherOn;
    BitmapFont* mFont;
    ReportAirports mReports;
    LabelledPoints mAirports;
    int mAirportClient = -1;
    int mMetarClient = -1;
};
