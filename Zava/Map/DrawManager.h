#pragma once

struct TFlightPlanElements;

/// The base of the map and the vertical profile: the zoom model of thirteen
/// levels with their scale in nautical miles per inch on the equator, and the
/// physical size of the display that turns a scale into miles across it.
/// The display values are process-wide and refreshed by every construction.
class DrawManager {
public:
    static constexpr int ZOOM_LEVEL_COUNT = 13;
    static constexpr double MAX_ZOOM = ZOOM_LEVEL_COUNT - 1;

    DrawManager();
    virtual ~DrawManager() = default;
    DrawManager(const DrawManager&) = delete;
    DrawManager& operator=(const DrawManager&) = delete;

    virtual void setFlightPlan(const TFlightPlanElements& plan) = 0;

    /// Reads the display's width and height in inches and its pixels per inch
    /// again: from the application's display device when an application is
    /// registered, else from the device of the display scale; without either
    /// the values stay as they were.
    static void refreshDisplaySize();
    /// The pixels per inch read last.
    static double getDisplayValue();
    static double getDisplayWidthInches();
    static double getDisplayHeightInches();
    /// Forgets the display values (0 until the next refresh).
    static void resetDisplaySize();

    static double getZoomLevelCount() { return ZOOM_LEVEL_COUNT; }
    /// The scale of a zoom level 0-12, interpolated between whole levels; -1,
    /// logged, for any other value.
    static double getMilesPerInchOnEquator(double zoom);
    /// Nautical miles across the display's physical width; throws
    /// LoggedException for a zoom outside 0-12.
    static double getMilesPerScreenWidth(double zoom);
    /// The product's on/off flag for the gridded products; false for the text
    /// products (4, 5, 10) and every other id.
    static bool getProductFlag(unsigned id);

    double getFrameSeconds() const { return frameSeconds; }

protected:
    /// The value last given to the drawer's per-frame update.
    double frameSeconds = 0.01;
};
