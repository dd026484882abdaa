#pragma once

#include "Zava/Graphics/Drawer/Color.h"
#include "Zava/Graphics/Drawer/TextStyle.h"
#include "Zava/Map/Base/AnimationQueue.h"
#include "Zava/Map/DrawManager.h"
#include "Zava/Map/IProfileScroll.h"
#include "Zava/Map/Profile/ProfileRoutePoint.h"
#include "Zava/Map/Profile/ProfileRun.h"
#include "flightplan/records/TFlightPlanElements.h"

#include <array>
#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class IWxDataManager;

/// The vertical profile: the weather along the active flight plan from FL60 to
/// FL500 against the distance along the route, with the planned vertical path,
/// waypoint names, the distance to go and the selected flight level. Its
/// horizontal scale follows the map's zoom. Coordinates are pixels of the
/// profile window, from its lower-left corner. GUI thread only, except that
/// a new plan may be marked at any time.
class VerticalProfileManager : public DrawManager, public IProfileScroll {
public:
    static constexpr int ROW_COUNT = 45;
    static constexpr int FIRST_LEVEL = 6;
    static constexpr double SAMPLE_STEP_NM = 5.0;
    using Rows = std::array<std::vector<ProfileRun>, ROW_COUNT>;

    /// The window's place and size in pixels.
    struct WindowMetrics {
        int left = 0;
        int bottom = 0;
        int width = 0;
        int height = 0;
    };

    class Shifter;

    /// The weather data is not owned; none leaves the bands empty.
    explicit VerticalProfileManager(IWxDataManager* wxDataManager);
    ~VerticalProfileManager() override;

    void initLayout();
    void setFlightPlan(const TFlightPlanElements& plan) override;
    void resampleProducts();
    void setZoom(double zoom);
    /// The flight level in tens (35 for FL350), kept within FL60..FL500.
    void setFlightLevel(int level);
    void setMapRouteDistanceKm(double km);
    void setFlightVisible(bool visible) { flightVisible = visible; }
    void setRouteColorScheme(bool dispatcher);
    void setUserScroll(int pixels) override { userScrollPx = pixels; }
    void scrollBack();
    void beginDrag(float x, float y);
    void drag(float x, float y);
    void update(double seconds);
    void draw(bool flightLevelSelectorShown);
    /// Draws the bands of one layer (0 turbulence, 1 CB tops, 2 icing) between two window x.
    void getLayerData(int kind, int left, int right, int scroll);

    // The route and layout (after a draw or an explicit rebuild), for the window and tests.
    /// Rebuilds the route now when a plan is pending.
    void rebuildIfDirty();
    /// Recomputes the pixel places of the route points and their labels.
    void layoutRoute();
    /// Recomputes the automatic scroll and lets a user scroll outside the route spring back.
    void updateScroll();
    /// The text under the distance grid line of that index from the padded start; empty for none.
    std::string distanceLabel(int gridIndex) const;
    /// Window y of a flight level (hundreds of feet) on the planned path, before clipping.
    float flightLevelY(int flightLevel) const;
    /// The planned path's segments inside the band, as (x0, y0, x1, y1), in window pixels.
    std::vector<std::array<float, 4>> plannedPathSegments() const;
    /// Window x of each route point's printed name, none where the name is not printed.
    std::vector<std::optional<int>> waypointLabelLefts() const;
    /// Window x of a distance label of that width under the grid line at gridX.
    int distanceLabelLeft(int gridX, int numberWidth, int textWidth) const;
    /// The message shown instead of the profile; empty when the profile is drawn.
    std::string messageText() const;

    /// A flight-level label of the left axis as printed: the text box from its lower-left corner.
    struct LevelLabel {
        std::string text;
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
        Color color;
    };
    /// The left axis' labels in printing order, the selected level's last while the selector is
    /// shown; a label the selected level's box would cover is left out.
    std::vector<LevelLabel> leftAxisLabels(bool selectorShown) const;
    /// The selected level's box as (left, bottom, right, top).
    std::array<float, 4> selectedLevelBox() const;

    const Rows& getCbTopsRows() const { return cbTopsRows; }
    const Rows& getTurbulenceRows() const { return turbulenceRows; }
    const Rows& getIcingRows() const { return icingRows; }
    const std::vector<ProfileRoutePoint>& getRoutePoints() const { return routePoints; }
    const std::vector<LatLon>& getSamplePositions() const { return samplePositions; }
    const std::vector<double>& getSampleDistances() const { return sampleDistances; }
    double getDistancePerStep() const { return distancePerStep; }
    double getTotalDistance() const { return totalDistance; }
    double getPadDistance() const { return padDistance; }
    int getPadPx() const { return padPx; }
    int getScrollPx() const { return scrollPx; }
    int getUserScrollPx() const { return userScrollPx; }
    int getSelectedRow() const { return selectedRow; }
    int getMarginPx() const { return marginPx; }
    int getStepPx() const { return stepPx; }
    int getTopY() const { return topY; }
    int getBottomY() const { return bottomY; }
    int getRouteLengthPx() const { return routeLengthPx; }
    int getDataWidth() const { return dataWidth; }
    int getCoordLabelWidth() const { return coordLabelWidth; }
    double getIdleSeconds() const { return idleSeconds; }
    float getRowY(int row) const { return rowY[row]; }
    const WindowMetrics& getWindowMetrics() const { return window; }
    const Color& getRouteColor() const { return routeColor; }
    bool isAnimating() const { return animations.isRunning(); }
    Shifter& getShifter() { return *shifter; }

private:
    void readWindowMetrics();
    void rebuildRoute();
    void sampleCbTops(const std::vector<unsigned char>& samples);
    void sampleLevels(const std::vector<std::vector<unsigned char>>& samples, Rows& rows);
    void appendRuns(const std::vector<std::uint8_t>& cells, std::vector<ProfileRun>& runs) const;
    void computeDistancePerStep();
    int nmToPx(double nm) const;
    double pxPerNm() const;
    void fillRect(float x0, float y0, float x1, float y1, const Color& color) const;
    void drawLine(float x0, float y0, float x1, float y1, float width, const Color& color) const;
    void drawBands(int left, int right, int scroll);
    void drawStrip();
    void drawGrid(bool selectorShown);
    void drawDistanceLabels();
    void drawWaypoints();
    void drawProductNames();
    void drawLeftAxis(bool selectorShown);

    Rows cbTopsRows;
    Rows turbulenceRows;
    Rows icingRows;
    IWxDataManager* wxDataManager;
    TextStyle textStyle;
    Color routeColor{1.0f, 1.0f, 1.0f, 1.0f};
    int topY = 0;
    int bottomY = 0;
    double padDistance = 0.0;
    int padPx = 0;
    int scrollPx = 0;
    int userScrollPx = 0;
    int mapRoutePx = 0;
    double phasePx = 0.0;
    int coordLabelWidth = 0;
    double idleSeconds = 0.0;
    double halfMmPx = 0.0;
    int dataWidth = 0;
    std::array<float, ROW_COUNT> rowY{};
    int dragX = 0;
    int dragY = 0;
    int routeLengthPx = 0;
    int selectedRow = 0;
    bool flightVisible = true;
    std::atomic<bool> routeDirty{true};
    TFlightPlanElements flightPlan;
    std::vector<ProfileRoutePoint> routePoints;
    std::vector<LatLon> samplePositions;
    std::vector<double> sampleDistances;
    AnimationQueue animations;
    std::unique_ptr<Shifter> shifter;

    WindowMetrics window;
    int marginPx = 0;
    int stepPx = 1;
    double distancePerStep = 1.0;
    double totalDistance = 0.0;
    double lastFrameSeconds = 1.0 / 30.0;
    std::vector<std::string> productNames;
};
