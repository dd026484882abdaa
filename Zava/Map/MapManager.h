#pragma once

#include "Zava/Map/DrawManager.h"
#include "Zava/Map/services/MapCollaborators.h"
#include "Zava/Map/services/RelatedAirportsObserver.h"
#include "flightplan/geodesy/LatLon.h"
#include "flightplan/geodesy/LatLonBox.h"
#include "flightplan/records/FlightPlanWaypoint.h"

#include <memory>
#include <vector>

class Map;

/// The single owner of the moving map: it drives the process-wide view state
/// (centre, zoom, view size and scale) and owns the map view with its layers.
/// The view state's queries and conversions are static and need no instance;
/// the operations that change the view are called on the single instance.
/// Pixels are map-window pixels from its lower-left corner, y up. GUI thread only.
class MapManager : public DrawManager, public RelatedAirportsObserver {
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

    /// Copies the plan's waypoints as the route and invalidates the view.
    void setFlightPlan(const TFlightPlanElements& plan) override;
    bool hasRoute() const { return mRoutePoints.size() > 1; }
    const std::vector<RoutePoint>& getRoutePoints() const { return mRoutePoints; }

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
    /// Moves the content by (dx, dy) pixels.
    void panBy(double dx, double dy);
    /// The largest whole zoom, from 12 down, at which the box fits the map
    /// window around its centre; 0 when none larger does. Nothing changes.
    void zoomToBox(const LatLonBox& box, double& zoom, LatLon& centre) const;
    /// Takes the map window's size as the view size (the map window's layout calls it).
    void resize();
    void invalidateMap();

    Map& getMap() { return *mMap; }
    const MapCollaborators& getCollaborators() const { return mCollaborators; }
    /// The layer stack of the moving map, added to the map view in draw order.
    void createLayers();

private:
    MapCollaborators mCollaborators;
    int mIntegerZoom;
    std::unique_ptr<Map> mMap;
    LatLon mPendingCenter;
    bool mHasPendingCenter = false;
    std::vector<RoutePoint> mRoutePoints;
    int mFlightLevel = 360;
};
