#pragma once

#include "Zava/Map/DrawManager.h"
#include "Zava/Map/Layers/MapControlAreas.h"
#include "Zava/Map/MapProductTable.h"
#include "Zava/Map/services/IMapProductControl.h"
#include "Zava/Map/services/MapCollaborators.h"
#include "Zava/Map/services/RelatedAirportsObserver.h"
#include "flightplan/geodesy/LatLon.h"
#include "flightplan/geodesy/LatLonBox.h"
#include "flightplan/records/FlightPlanWaypoint.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class BitmapFont;
class DeclutterIndex;
class Layer;
class LayerFlightPlan;
class Map;
struct LegendEnabledProducts;

/// The single owner of the moving map: it drives the process-wide view state
/// (centre, zoom, view size and scale) and owns the map view with its layers.
/// The view state's queries and conversions are static and need no instance;
/// the operations that change the view are called on the single instance.
/// Pixels are map-window pixels from its lower-left corner, y up. GUI thread only.
class MapManager : public DrawManager, public RelatedAirportsObserver, public IMapProductControl {
public:
    /// A copied waypoint of the active flight plan and the flight-plan layer's flag.
    struct RoutePoint {
        FlightPlanWaypoint waypoint;
        bool flag = false;
    };

    /// Builds the map view and its layer stack and becomes the single instance;
    /// throws std::runtime_error "Multiple instances of MapManager", leaving the
    /// first one untouched, while another instance exists.
    explicit MapManager(MapCollaborators collaborators = {});
    ~MapManager() override;

    /// The single instance, or none.
    static MapManager* getInstance();

    /// Copies the plan's waypoints as the route, reloads the flight-plan layer and invalidates the view.
    void setFlightPlan(const TFlightPlanElements& plan) override;
    bool hasRoute() const { return mRoutePoints.size() > 1; }
    const std::vector<RoutePoint>& getRoutePoints() const { return mRoutePoints; }
    void setFlightPlanVisible(bool visible);
    /// The single flight-plan layer over the symbol index; a second one throws LoggedException.
    std::unique_ptr<Layer> createFlightPlanLayer(DeclutterIndex& symbolIndex);

    // Products and layer groups. Switches and data changes only mark what must
    // be reloaded; the next update reloads each changed layer once.
    void setProductState(unsigned id, bool on) override;
    /// False for 12 and 13; logged and false for other unknown ids.
    bool GetProductState(unsigned id) const override;
    /// The data of a product changed; throws LoggedException for 12-14, ignores ids above 14.
    void SetProductChange(unsigned id);
    /// An airport list changed (kinds 0-4).
    void setAirportWxListProducts(unsigned kind);
    /// A layer-group command 0-17; unknown ones are logged.
    void setLayerState(unsigned command);
    void reloadChangedLayers();
    void refreshTimeBar();
    /// Shows, hides and reloads the three tile coverage layers after the products.
    void updateCoverageLayers();
    void updateTextProductLayers();
    void setFlightLevel(int flightLevel);
    /// The terrain layer draws the plain background instead of terrain.
    void setPlainMap(bool plain);
    bool isPlainMap() const { return mPlainMap; }
    /// How the terrain layer learns of setPlainMap; its row of the stack installs it.
    void setPlainMapHandler(std::function<void(bool plain)> handler) { mPlainMapHandler = std::move(handler); }
    int getFlightLevel() const { return mFlightLevel; }
    void selectNavPoint(const std::string& name, const LatLon& position, int type, bool reloadNow);
    const std::string& getSelectedNavPointName() const { return mSelectedName; }
    const LatLon& getSelectedNavPointPosition() const { return mSelectedPosition; }
    /// An ApplicationDelegate::NavPointType.
    int getSelectedNavPointType() const { return mSelectedType; }
    void clearTextProductSelection();
    void getEnabledProducts(LegendEnabledProducts& products) const;
    /// The mean along-route distance of the route part on screen; -1 while unknown.
    double getVisibleRouteMidKm() const;
    const ReloadFlags& getReloadFlags() const { return mChangeFlags; }
    bool isInitialised() const { return mInitialised; }
    bool isStateDirty() const { return mStateDirty; }

    // Frame and input from the map window (pixels from its lower-left corner).
    void update(double seconds);
    void draw();
    void pointerDown(double x, double y);
    void pointerUp(double x, double y);
    void dragTo(double x, double y);
    void click(double x, double y);
    void clickBlocked();

    // Airport-lists notifications: they may come from any thread and are served by the next update.
    void favoriteAirportAdded(const std::string& code) override;
    void favoriteAirportRemoved(const std::string& code) override;

    /// The layer of that name in the stack, or none.
    Layer* findLayer(std::string_view name) const;

    // The process-wide view state.
    static void getCenter(double& longitude, double& latitude);
    static const LatLon& getCenterRef();
    /// Adds to the centre at once, without normalising it.
    static void moveCenterBy(const LatLon& offset);
    static double getZoom();
    /// Degrees per pixel of the current zoom.
    static double getScale();
    /// Degrees of longitude per pixel, cached; recomputed on a zoom change or when forced.
    static double getDegreesPerPixel(bool force = false);
    static int getScreenWidth();
    static int getScreenHeight();
    /// The area on screen as the map view drew it last; empty without a map view.
    static LatLonBox getVisibleBox();
    static void latLonToScreen(double latitude, double longitude, double& x, double& y);
    static void screenToLatLon(double x, double y, double& latitude, double& longitude);
    /// As the two above, at the scale of zoom 12 and without the pole overshoot.
    static void latLonToScreenAtMaxZoom(double latitude, double longitude, double& x, double& y);
    static void screenToLatLonAtMaxZoom(double x, double y, double& latitude, double& longitude);

    /// A new centre, normalised, taken over by the next update.
    void setCenter(double latitude, double longitude);
    bool hasPendingCenter() const { return mHasPendingCenter; }
    const LatLon& getPendingCenter() const { return mPendingCenter; }
    /// Clamps into 0..12; a change reaches every layer at once.
    void setZoom(double zoom);
    /// Zooms so that the position under (x, y) stays there.
    void zoomAtPoint(double zoom, double x, double y);
    /// Zooms about the centre's own screen point, so the centre stays where it is; unlike setZoom this
    /// is also a move, after which every layer places its symbols again at the new scale.
    void zoomAboutCentre(double zoom);
    /// Moves the content by (dx, dy) pixels.
    void panBy(double dx, double dy);
    /// The largest whole zoom, from 12 down, at which the box fits the map
    /// window around its centre; 0 when none larger does. Nothing changes.
    void zoomToBox(const LatLonBox& box, double& zoom, LatLon& centre) const;
    /// Takes the map window's size as the view size: the screen's map window, when the map has a screen.
    void resize();
    /// Takes the given size as the view size; the map window's layout calls it with its own size,
    /// which a map without a screen has no other way to learn.
    void resize(int width, int height);
    void invalidateMap();

    /// The box of the route's points; a route across the antimeridian has west > east. Needs one point.
    LatLonBox routeBoundingBox() const;
    void zoomToRoute(double& zoom, LatLon& centre) const;
    /// With two points or more, asks the application to animate the map onto the route.
    void animateToRoute() const;

    Map& getMap() { return *mMap; }
    /// Declutter index A of the symbol, shapefile and most text-product layers and of the debug grids.
    DeclutterIndex& getSymbolIndex() { return *mSymbolIndex; }
    /// Index B of the ConRad hail and lightning cells.
    DeclutterIndex& getTextProductIndex() { return *mTextProductIndex; }
    /// Index C of the dispatcher's aircraft.
    DeclutterIndex& getAircraftIndex() { return *mAircraftIndex; }
    /// The map labels' font, fetched at construction; none without fonts.
    BitmapFont* getLabelFont() const { return mLabelFont; }
    const MapCollaborators& getCollaborators() const { return mCollaborators; }
    /// The layer stack of the moving map, added to the map view in draw order; registers "TOGGLE-LAYER".
    void createLayers();
    /// The developer console's layer switch: "TILEGRID" toggles every tile edge, a debug layer's key its
    /// visibility; anything else is logged. The legend reloads in every case.
    void toggleDebugLayer(const std::string& argument);
    /// Where the scale bar sits: its left end and its height above the map's bottom edge.
    void setScaleLayerPosition(int anchorX, int verticalOffset);
    /// The controls standing over the map, in map pixels: the layers keep their edge texts out of them.
    void setControlAreas(const MapControlAreas& areas);

private:
    void onFavoriteAirportsChanged();
    void setLayersVisible(const LayerNames& names, bool visible);
    void reloadLayers(const LayerNames& names);
    bool reloadConditionHolds(const ReloadRow& row) const;
    void reloadLegend();
    void closeTextWindow();
    void panFromLastPointer(double x, double y);
    void markChanged();

    MapCollaborators mCollaborators;
    bool mInitialised = false;
    bool mStateDirty = false;
    ReloadFlags mChangeFlags;
    std::atomic<bool> mFavouritesChanged{false};
    double mLastX = 0.0;
    double mLastY = 0.0;
    std::string mSelectedName;
    LatLon mSelectedPosition;
    int mSelectedType = 0;
    bool mPlainMap = false;
    std::function<void(bool)> mPlainMapHandler;
    int mIntegerZoom;
    // Declared before the map, whose layers register in them, so they outlive it.
    std::unique_ptr<DeclutterIndex> mSymbolIndex;
    std::unique_ptr<DeclutterIndex> mTextProductIndex;
    std::unique_ptr<DeclutterIndex> mAircraftIndex;
    std::unique_ptr<Map> mMap;
    BitmapFont* mLabelFont = nullptr;
    LatLon mPendingCenter;
    bool mHasPendingCenter = false;
    std::vector<RoutePoint> mRoutePoints;
    int mFlightLevel = 360;
    // Owned by the map's layer list, which lives as long as the manager.
    LayerFlightPlan* mFlightPlanLayer = nullptr;
};
