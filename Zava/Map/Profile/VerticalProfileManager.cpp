/*
 * Draws a flight plan as a vertical profile, distance to the right and flight level upwards, over
 * bands of turbulence, icing and CB tops. A new plan only marks the route dirty; the next draw
 * turns it into route points and weather samples and stores each product row as runs of equal
 * value. Distances become pixels through the miles per grid step, so that scale must be computed
 * before the layout. The scroll is an automatic offset that follows the map plus a user offset
 * from dragging, which springs or glides back. Pixels count from the window's lower-left corner.
 */
#include "Zava/Map/Profile/VerticalProfileManager.h"

#include "Zava/Graphics/Drawer/BitmapFont.h"
#include "Zava/Graphics/Drawer/GlShaders.h"
#include "Zava/Graphics/Drawer/GlState.h"
#include "Zava/Graphics/Drawer/InterpolationShader.h"
#include "Zava/Graphics/Drawer/Matrix4.h"
#include "Zava/Graphics/Drawer/NamedColors.h"
#include "Zava/Graphics/Drawer/PlainColorShader.h"
#include "Zava/Graphics/Drawer/Symbols/GuiColors.h"
#include "Zava/Graphics/Drawer/Symbols/MapColors.h"
#include "Zava/Map/AnimationVPMove.h"
#include "Zava/Map/Base/RedrawDemand.h"
#include "Zava/Map/MapManager.h"
#include "Zava/Map/Profile/ProfileScale.h"
#include "Zava/Map/Profile/VerticalProfileShifter.h"
#include "Zava/Zava_Main/interfaces/ApplicationDelegate.h"
#include "flightplan/geodesy/Geodesy.h"
#include "flightplan/utils/FlightPlanUtils.h"
#include "framework/display/DisplayScale.h"
#include "framework/exceptions/LoggedException.h"
#include "weather/data/IWxDataManager.h"
#include "weather/products/Grid2D.h"
#include "weather/products/Grid3D.h"
#include "weather/records/WxProductCatalogue.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr const char* SOURCE_NAME = "Zava/Zava_Main/VerticalProfileManager";
constexpr const char* NOT_VISIBLE_TEXT = "To display vertical profile, please check the flight visibility on the map.";
constexpr const char* NO_PLAN_TEXT = "Flight plan is missing.";
constexpr int CB_TOPS = 7;
constexpr int TURBULENCE = 8;
constexpr int ICING = 9;
constexpr double KM_PER_NM = 1.852;
constexpr double SPRING_SECONDS = 0.2;
constexpr double IDLE_SECONDS = 10.0;
constexpr int LAST_ROW = VerticalProfileManager::ROW_COUNT - 1;

/// The lowest CB-tops class that reaches a row: the class bands end at FL190, FL290 and FL390.
std::uint8_t cbTopsThreshold(int row) {
    // Row r stands for flight level 60 + 10 r, so the limits 13, 23 and 33 are FL190, FL290 and
    // FL390.
    if (row <= 13) {
        return 0;
    }
    if (row <= 23) {
        return 1;
    }
    if (row <= 33) {
        return 2;
    }
    return 3;
}

int roundHalfUp(double value) { return static_cast<int>(value + 0.5); }

}  // namespace

VerticalProfileManager::VerticalProfileManager(IWxDataManager* wxData)
    : wxDataManager(wxData), shifter(std::make_unique<Shifter>()) {}

VerticalProfileManager::~VerticalProfileManager() = default;

void VerticalProfileManager::readWindowMetrics() {
    ApplicationDelegate* delegate = ApplicationDelegate::getInstance();
    if (delegate == nullptr) {
        return;
    }
    double left = 0.0;
    double bottom = 0.0;
    double width = 0.0;
    double height = 0.0;
    delegate->getScreenMetrics(left, bottom, width, height);
    window = WindowMetrics{roundHalfUp(left), roundHalfUp(bottom), roundHalfUp(width), roundHalfUp(height)};
}

void VerticalProfileManager::initLayout() {
    textStyle.setColor(NamedColors::white);
    textStyle.setFontHeightMm(4.43);
    const DisplayScale& scale = DisplayScale::getInstance();
    marginPx = scale.mmToPixels(15.0);
    // drawGrid moves on by this step until it passes the window edge, so a step of zero would
    // never end its loop.
    stepPx = std::max(1, scale.mmToPixels(20.0));
    readWindowMetrics();
    const int lineHeight = textStyle.font != nullptr ? textStyle.getLineHeight() : 0;
    bottomY = lineHeight + 10;
    topY = window.height - lineHeight - 10;
    // Rows are lines, not bands: ROW_COUNT lines have LAST_ROW gaps between them, so the first
    // lies on bottomY and the last on topY.
    const float rowSpacing = static_cast<float>(topY - bottomY) / static_cast<float>(LAST_ROW);
    for (int r = 0; r < ROW_COUNT; ++r) {
        rowY[r] = static_cast<float>(bottomY) + rowSpacing * static_cast<float>(r);
    }
    coordLabelWidth = textStyle.font != nullptr ? textStyle.getTextWidth("N000.0W000.0") : 0;
    dataWidth = window.width - marginPx;
    halfMmPx = scale.mmToPixels(0.5);
    shifter->configure(marginPx + 2 * stepPx, window.height, window.left, window.bottom);
    shifter->setWindowSize(window.width, window.height);
    shifter->ensureReady();
    // The bands take the weather palette, which may not be filled before the first weather shader is built.
    InterpolationShader::fillPalette();
}

// Only stores the plan and marks it; rebuildIfDirty does the work at the next draw, so several
// plans set between two draws cost one rebuild.
void VerticalProfileManager::setFlightPlan(const TFlightPlanElements& plan) {
    flightPlan = plan;
    routeDirty = true;
}

// The argument is not used: the scale is read back from the map manager, which must therefore
// already hold the new zoom. The user's scroll offset is then sent back to zero.
void VerticalProfileManager::setZoom(double) {
    computeDistancePerStep();
    scrollBack();
}

void VerticalProfileManager::setFlightLevel(int level) {
    // Levels come from sliders and outside input: a level outside FL60..FL500 never indexes past the rows.
    selectedRow = std::clamp(level, FIRST_LEVEL, FIRST_LEVEL + LAST_ROW) - FIRST_LEVEL;
}

void VerticalProfileManager::setMapRouteDistanceKm(double km) {
    // Written as a negated comparison so that NaN is caught too; such input puts the map position
    // at the route start.
    if (!(km >= 0.0) || !std::isfinite(km)) {
        mapRoutePx = 0;
        return;
    }
    mapRoutePx = nmToPx(km / KM_PER_NM);
}

void VerticalProfileManager::setRouteColorScheme(bool dispatcher) {
    routeColor = dispatcher ? GuiColors::currentFlight : MapColors::flightPlan;
}

void VerticalProfileManager::computeDistancePerStep() {
    distancePerStep =
        ProfileScale::distancePerStepForMap(stepPx, MapManager::getCenterRef().latitude, MapManager::getDegreesPerPixel());
}

double VerticalProfileManager::pxPerNm() const {
    return distancePerStep > 0.0 ? static_cast<double>(stepPx) / distancePerStep : 0.0;
}

// Rounds up to a whole pixel. With 80 pixels per step of 20 miles there are 4 pixels per mile, so
// 10.1 NM is 40.4 and gives 41.
int VerticalProfileManager::nmToPx(double nm) const { return static_cast<int>(std::ceil(nm * pxPerNm())); }

void VerticalProfileManager::rebuildIfDirty() {
    // The mark is cleared before the rebuild, so a plan marked while rebuildRoute runs is picked
    // up at the next draw.
    if (routeDirty.exchange(false)) {
        rebuildRoute();
    }
}

// Walks the positioned waypoints once, adding up leg lengths to give each point its distance from
// the start and taking weather sample positions along the legs. samplePositions and
// sampleDistances grow together, so one index serves both. With fewer than two waypoints there is
// no route: the lists stay empty, and resampleProducts still runs to empty the product rows.
void VerticalProfileManager::rebuildRoute() {
    routePoints.clear();
    samplePositions.clear();
    sampleDistances.clear();
    totalDistance = 0.0;
    computeDistancePerStep();
    const std::vector<FlightPlanWaypoint> waypoints = FlightPlanUtils::positionedWaypoints(flightPlan.waypoints);
    if (waypoints.size() < 2) {
        resampleProducts();
        return;
    }
    double running = 0.0;
    for (std::size_t i = 0; i < waypoints.size(); ++i) {
        const FlightPlanWaypoint& waypoint = waypoints[i];
        ProfileRoutePoint point;
        point.flightLevel = static_cast<int>(waypoint.geometry.altitude);
        point.position = waypoint.geometry.position;
        point.waypoint = waypoint;
        point.label = " " + FlightPlanUtils::GetWaypointName(waypoint) + " ";
        point.labelWidth = textStyle.font != nullptr ? textStyle.getTextWidth(point.label) : 0;
        if (i > 0) {
            const LatLon& from = waypoints[i - 1].geometry.position;
            double legNm = haversineNm(from, point.position);
            // A leg without a usable length counts as zero miles, since a NaN would spread into
            // the distance of every later point.
            if (!std::isfinite(legNm)) {
                legNm = 0.0;
            }
            const double bearing = initialBearingDeg(from, point.position);
            // Samples start at the leg's first point and stop short of its end, which the next leg
            // samples as its own start, so a joint is not taken twice. Were the step 5 NM, a leg
            // of 12 NM would give 0, 5 and 10, and the next leg would go on from 12.
            for (double e = 0.0; e < legNm; e += SAMPLE_STEP_NM) {
                LatLon sample;
                destinationPointNm(from, std::isfinite(bearing) ? bearing : 0.0, e, sample);
                samplePositions.push_back(sample);
                sampleDistances.push_back(running + e);
            }
            running += legNm;
        }
        point.distance = running;
        routePoints.push_back(std::move(point));
    }
    totalDistance = running;
    layoutRoute();
    resampleProducts();
}

// Turns one row of samples into runs by storing a cell only where its value differs from the one
// before. Cells 0, 0, 2, 2, 1 at miles 0, 5, 10, 15, 20 become runs of 0 from 0, 2 from 10 and 1
// from 20. It appends without clearing, so the row must be empty on entry.
void VerticalProfileManager::appendRuns(const std::vector<std::uint8_t>& cells, std::vector<ProfileRun>& runs) const {
    for (std::size_t j = 0; j < cells.size() && j < sampleDistances.size(); ++j) {
        if (j == 0 || cells[j] != cells[j - 1]) {
            runs.push_back(ProfileRun{static_cast<float>(sampleDistances[j]), cells[j]});
        }
    }
}

// One class per position is spread over all rows: a row keeps the class if it reaches the row's
// threshold, and otherwise takes 255 for nothing. Class 2 thus fills rows 0 to 33 and leaves those
// above empty.
void VerticalProfileManager::sampleCbTops(const std::vector<unsigned char>& samples) {
    std::vector<std::uint8_t> cells(samples.size());
    for (int r = 0; r < ROW_COUNT; ++r) {
        const std::uint8_t threshold = cbTopsThreshold(r);
        for (std::size_t j = 0; j < samples.size(); ++j) {
            cells[j] = samples[j] >= threshold ? samples[j] : 255;
        }
        appendRuns(cells, cbTopsRows[r]);
    }
}

void VerticalProfileManager::sampleLevels(const std::vector<std::vector<unsigned char>>& samples, Rows& rows) {
    for (int r = 0; r < ROW_COUNT && r < static_cast<int>(samples.size()); ++r) {
        appendRuns(samples[r], rows[r]);
    }
}

// Refills the runs of the switched-on products from the current grids. All rows are emptied first,
// before the early return, so a product that is off, has no grid or fails to sample keeps no runs
// from an earlier route.
void VerticalProfileManager::resampleProducts() {
    for (Rows* rows : {&cbTopsRows, &turbulenceRows, &icingRows}) {
        for (std::vector<ProfileRun>& row : *rows) {
            row.clear();
        }
    }
    if (wxDataManager == nullptr || samplePositions.empty()) {
        return;
    }
    if (DrawManager::getProductFlag(CB_TOPS)) {
        auto* grid = dynamic_cast<CGrid2D<unsigned char>*>(wxDataManager->GetWxProduct(CB_TOPS));
        std::vector<unsigned char> samples;
        // appendRuns pairs samples with distances by index, so a result of another length is not
        // used.
        if (grid != nullptr && grid->sampleAlongCurrent(samplePositions, samples) &&
            samples.size() == samplePositions.size()) {
            sampleCbTops(samples);
        }
    }
    const std::pair<int, Rows*> levelled[] = {{TURBULENCE, &turbulenceRows}, {ICING, &icingRows}};
    for (const auto& [id, rows] : levelled) {
        if (!DrawManager::getProductFlag(static_cast<unsigned>(id))) {
            continue;
        }
        auto* grid = dynamic_cast<CGrid3D<unsigned char>*>(wxDataManager->GetWxProduct(id));
        std::vector<std::vector<unsigned char>> samples;
        if (grid != nullptr &&
            grid->sampleAlongLevels(samplePositions, FIRST_LEVEL, FIRST_LEVEL + ROW_COUNT, samples)) {
            sampleLevels(samples, *rows);
        }
    }
}

// Sets padding, pixel positions and name places from the current scale. The scale can change
// without a new plan, so draw calls this each frame.
void VerticalProfileManager::layoutRoute() {
    if (routePoints.size() < 2) {
        return;
    }
    const int steps = ProfileScale::evenStepCount(totalDistance, distancePerStep);
    // The padding shifts the grid left so that its last, even-numbered line falls on the route
    // end. A route of 110 NM at 20 NM per step gets 6 steps, or 120 NM, and so 10 NM of padding.
    padDistance = steps * distancePerStep - totalDistance;
    padPx = nmToPx(padDistance);
    for (ProfileRoutePoint& point : routePoints) {
        point.x = nmToPx(point.distance);
        point.labelShown = true;
    }
    // Departure and destination are placed first, so where names collide they win over the
    // waypoints between them. The rest follow in route order, each shown only if it overlaps none
    // already placed; names that just touch both stay.
    std::vector<std::size_t> order{0, routePoints.size() - 1};
    for (std::size_t i = 1; i + 1 < routePoints.size(); ++i) {
        order.push_back(i);
    }
    std::vector<std::pair<int, int>> placed;
    for (const std::size_t i : order) {
        ProfileRoutePoint& point = routePoints[i];
        const int left = point.x - point.labelWidth / 2 + 4;
        const int right = point.x + point.labelWidth / 2;
        const bool overlaps = std::any_of(placed.begin(), placed.end(), [&](const std::pair<int, int>& other) {
            return left < other.second && right > other.first;
        });
        point.labelShown = !overlaps;
        if (!overlaps) {
            point.labelLeft = left;
            point.labelRight = right;
            placed.emplace_back(left, right);
        }
    }
}

void VerticalProfileManager::updateScroll() {
    routeLengthPx = nmToPx(totalDistance);
    const int w = dataWidth;
    const bool fits = routeLengthPx < w;
    // The map position is kept in the middle of the plot, except near the ends. With a plot of
    // 800, a route of 2000 and a coordinate label of 100, position 1000 gives 600, position 1900
    // stops at 1300, and position 300 stays at 0.
    int automatic = mapRoutePx - w / 2;
    if (routeLengthPx + coordLabelWidth - w / 2 < mapRoutePx) {
        automatic = routeLengthPx + coordLabelWidth - w;
    }
    if (fits || mapRoutePx < w / 2) {
        automatic = 0;
    }
    scrollPx = automatic + userScrollPx;

    const double k = std::min(lastFrameSeconds / SPRING_SECONDS, 1.0);
    const int maxScroll = routeLengthPx + coordLabelWidth - w;
    double overshoot = 0.0;
    if (userScrollPx != 0 && (scrollPx < 0 || (fits && scrollPx > 0))) {
        overshoot = scrollPx;
    } else if (scrollPx > 0 && scrollPx > maxScroll) {
        overshoot = scrollPx - maxScroll;
    }
    if (overshoot != 0.0) {
        // Far out, only the share k is taken back each frame: an overshoot of 50 pixels in a frame
        // of 0.02 s loses 5. From 4 pixels down the factor is 1, as a share of so little could
        // round to nothing.
        const double factor = std::fabs(overshoot) <= 4.0 ? 1.0 : k;
        userScrollPx -= static_cast<int>(overshoot * factor + 0.5);
        scrollPx = automatic + userScrollPx;
        RedrawDemand::instance().request(RedrawDemand::STANDARD_LEVEL);
    }
}

void VerticalProfileManager::beginDrag(float x, float y) {
    dragX = static_cast<int>(x);
    dragY = static_cast<int>(y);
}

void VerticalProfileManager::drag(float x, float y) {
    const double dx = dragX - static_cast<double>(x);
    const double dy = dragY - static_cast<double>(y);
    // Without any movement there is no direction; a purely sideways move counts as sideways.
    const bool moved = dx != 0.0 || dy != 0.0;
    // A move counts as sideways when it goes more than half as far across as up or down: 30 across
    // and 50 down scrolls, 20 and 50 does not. Each sideways move restarts the idle time.
    if (moved && (dy == 0.0 || std::fabs(dx / dy) > 0.5)) {
        idleSeconds = IDLE_SECONDS;
        userScrollPx += static_cast<int>(std::lround(dx));
    }
    // Taken over even when nothing scrolled, so a vertical stretch is not added to the next move.
    dragX = static_cast<int>(x);
    dragY = static_cast<int>(y);
}

void VerticalProfileManager::update(double seconds) {
    lastFrameSeconds = seconds;
    frameSeconds = seconds;
    if (animations.isRunning()) {
        RedrawDemand::instance().request(RedrawDemand::STANDARD_LEVEL);
        animations.step(seconds);
    }
    if (idleSeconds > 0.0) {
        if (idleSeconds - seconds < 0.0) {
            scrollBack();
            idleSeconds = 0.0;
        } else {
            idleSeconds -= seconds;
        }
    }
}

void VerticalProfileManager::scrollBack() {
    if (userScrollPx == 0 || animations.isRunning()) {
        return;
    }
    auto move = std::make_unique<AnimationVPMove>(userScrollPx, 0.0, *this);
    move->setDuration(1.0);
    move->setEasing(1);
    animations.add(std::move(move));
}

std::string VerticalProfileManager::distanceLabel(int gridIndex) const {
    if (gridIndex < 0 || gridIndex % 2 != 0) {
        return {};
    }
    const int value = static_cast<int>(totalDistance + padDistance + 0.5) -
                      static_cast<int>(gridIndex * distancePerStep);
    if (value < 0) {
        return {};
    }
    return std::to_string(value) + " NM";
}

float VerticalProfileManager::flightLevelY(int flightLevel) const {
    const float rowHeight = rowY[1] - rowY[0];
    // Below FL60 the level is carried on at the row spacing, which lets the path be cut where it
    // crosses the lower edge. The division further down would give FL50 the row -1.
    if (flightLevel < 60) {
        return static_cast<float>(flightLevel - 60) * rowHeight / 10.0f + rowY[0];
    }
    const int row = (flightLevel - 60) / 10;
    if (row > LAST_ROW) {
        // Above FL500 the path goes on at the same spacing, so clipping finds its crossing.
        return rowY[LAST_ROW] + static_cast<float>(flightLevel - 500) * rowHeight / 10.0f;
    }
    // Levels between two rows fall to the lower one: FL245 is drawn at FL240.
    return rowY[row];
}

// Builds the planned path in window pixels, one piece for each leg that shows. Legs outside the
// scrolled range, or wholly below or above the plot, are dropped; the rest are cut at the lower,
// upper and left edges. The right edge needs no cut, as the projection ends at the window's width.
std::vector<std::array<float, 4>> VerticalProfileManager::plannedPathSegments() const {
    std::vector<std::array<float, 4>> segments;
    const float low = rowY[0];
    const float high = rowY[LAST_ROW];
    const float margin = static_cast<float>(marginPx);
    for (std::size_t i = 1; i < routePoints.size(); ++i) {
        const ProfileRoutePoint& p = routePoints[i - 1];
        const ProfileRoutePoint& c = routePoints[i];
        if (c.x < scrollPx || p.x > scrollPx + dataWidth) {
            continue;
        }
        float x0 = static_cast<float>(p.x - scrollPx + marginPx);
        float x1 = static_cast<float>(c.x - scrollPx + marginPx);
        float y0 = flightLevelY(p.flightLevel);
        float y1 = flightLevelY(c.flightLevel);
        if ((y0 < low && y1 < low) || (y0 > high && y1 > high)) {
            continue;
        }
        const float dx = x1 - x0;
        const float dy = y1 - y0;
        // Slides an end along the leg to the edge it crossed. With the lower edge at 100, a leg
        // from (0, 50) to (100, 150) starts at (50, 100) instead. The slope is that of the uncut
        // leg, so the second end still comes out right after the first has moved.
        const auto clipEnd = [&](float& x, float& y) {
            const float target = y < low ? low : (y > high ? high : y);
            if (target != y && dy != 0.0f) {
                x += (target - y) * dx / dy;
                y = target;
            }
        };
        clipEnd(x0, y0);
        clipEnd(x1, y1);
        if (x1 < margin) {
            continue;
        }
        if (x0 < margin && x1 != x0) {
            y0 += (margin - x0) * (y1 - y0) / (x1 - x0);
            x0 = margin;
        }
        segments.push_back({x0, y0, x1, y1});
    }
    return segments;
}

// An empty text means the profile can be drawn; draw prints anything else in its place.
std::string VerticalProfileManager::messageText() const {
    if (!flightVisible && routePoints.empty()) {
        return std::string(NOT_VISIBLE_TEXT) + " " + NO_PLAN_TEXT;
    }
    if (!flightVisible) {
        return NOT_VISIBLE_TEXT;
    }
    if (routePoints.empty()) {
        return NO_PLAN_TEXT;
    }
    return {};
}

void VerticalProfileManager::fillRect(float x0, float y0, float x1, float y1, const Color& color) const {
    const float quad[8] = {x0, y0, x1, y0, x1, y1, x0, y1};
    glState->usePlainColorShader();
    glState->getPlainColorShader()->drawQuad(quad, color.data());
}

void VerticalProfileManager::drawLine(float x0, float y0, float x1, float y1, float width,
                                      const Color& color) const {
    GlShaders::setLineWidth(width);
    glState->usePlainColorShader();
    glState->getPlainColorShader()->drawLine(x0, y0, x1, y1, color.data());
}

// Paints one product's runs between left and right, where scroll is the route pixel shown at the
// margin. Row r fills the space up to row r + 1, so the topmost row has none and is not painted.
// Run starts grow along a row, so a row is finished once a run passes the right end. A value
// without a palette colour is left out, and an unknown kind throws.
void VerticalProfileManager::getLayerData(int kind, int left, int right, int scroll) {
    const Rows* rows = nullptr;
    int palette = 0;
    switch (kind) {
        case 0:
            rows = &turbulenceRows;
            palette = 2;
            break;
        case 1:
            rows = &cbTopsRows;
            palette = 1;
            break;
        case 2:
            rows = &icingRows;
            palette = 4;
            break;
        default:
            throw LoggedException("VerticalProfileManager::getLayerData: Unknown layer.", zuz::moduleId("DRAW"));
    }
    const int rowEnd = std::min(window.width, right) + scrollPx;
    // The band colours are translucent over the panel background.
    glState->setBlendMode(1);
    for (int r = 0; r < LAST_ROW; ++r) {
        const std::vector<ProfileRun>& runs = (*rows)[r];
        for (std::size_t g = 0; g < runs.size(); ++g) {
            const int x0 = nmToPx(runs[g].start);
            const int x1 = g + 1 < runs.size() ? nmToPx(runs[g + 1].start) : routeLengthPx;
            const int screen0 = std::max(x0 + marginPx - scroll, left);
            const int screen1 = std::min(x1 + marginPx - scroll, right);
            if (screen0 < screen1) {
                const std::optional<Color> color = InterpolationShader::getPaletteColor(palette, runs[g].value);
                if (color) {
                    fillRect(static_cast<float>(screen0), rowY[r], static_cast<float>(screen1), rowY[r + 1], *color);
                }
            }
            if (x1 > rowEnd) {
                break;
            }
        }
    }
}

// The colours are translucent, so the order counts: turbulence goes over CB tops, and both over
// icing.
void VerticalProfileManager::drawBands(int left, int right, int scroll) {
    if (DrawManager::getProductFlag(ICING)) {
        getLayerData(2, left, right, scroll);
    }
    if (DrawManager::getProductFlag(CB_TOPS)) {
        getLayerData(1, left, right, scroll);
    }
    if (DrawManager::getProductFlag(TURBULENCE)) {
        getLayerData(0, left, right, scroll);
    }
}

// Paints one grid step of the bands into the shifter at a scroll that begins on a grid line, then
// draws the result moved by phasePx to match the real scroll.
void VerticalProfileManager::drawStrip() {
    const double stepNm = distancePerStep;
    const double scrollNm = (scrollPx + padPx) / pxPerNm();
    // With 4 pixels per mile, steps of 20 NM, 40 pixels of padding and a scroll of 100, the left
    // edge is 35 NM along the grid. The nearest line is number 2 at 40 NM, so the strip is moved
    // 20 pixels to the right.
    const int q = static_cast<int>(scrollNm / stepNm + 0.5);
    phasePx = std::ceil((q * stepNm - scrollNm) * pxPerNm());
    if (shifter->begin()) {
        drawBands(marginPx, marginPx + stepPx, q * stepPx - padPx);
        drawLine(static_cast<float>(marginPx), static_cast<float>(bottomY), static_cast<float>(marginPx + stepPx),
                 static_cast<float>(bottomY), 2.0f, NamedColors::white);
        drawLine(static_cast<float>(marginPx), static_cast<float>(topY), static_cast<float>(marginPx + stepPx),
                 static_cast<float>(topY), 2.0f, NamedColors::white);
        shifter->end();
        shifter->draw(static_cast<int>(phasePx));
    }
    // A negative phase moves the strip over the axis column, so the column is covered again; the
    // axis labels must come later.
    fillRect(0.0f, static_cast<float>(bottomY - 1), static_cast<float>(marginPx), static_cast<float>(window.height),
             GuiColors::dlsPanelBackground);
}

void VerticalProfileManager::drawGrid(bool selectorShown) {
    const double scrollNm = (1 + padPx + scrollPx) / pxPerNm();
    const int qPrime = static_cast<int>(scrollNm / distancePerStep + 0.5);
    const double originPx = marginPx - padPx - scrollPx;
    for (int i = 1;; ++i) {
        const double x = std::ceil(originPx + (i + qPrime) * stepPx);
        if (x > window.width) {
            break;
        }
        const float fx = static_cast<float>(x);
        drawLine(fx, static_cast<float>(bottomY + halfMmPx), fx, static_cast<float>(topY), 1.0f,
                 GuiColors::verticalProfileGray1);
        drawLine(fx, static_cast<float>(bottomY), fx, static_cast<float>(bottomY + halfMmPx + 2), 3.0f,
                 GuiColors::verticalProfileGray2);
        const std::string text = distanceLabel(qPrime + i);
        if (!text.empty() && textStyle.font != nullptr) {
            const int numberWidth = textStyle.getTextWidth(text.substr(0, text.size() - 3));
            const int labelX = distanceLabelLeft(static_cast<int>(fx), numberWidth, textStyle.getTextWidth(text));
            textStyle.font->beginPrint();
            textStyle.print(text, labelX, bottomY - textStyle.getLineHeight());
            textStyle.font->endPrint();
        }
    }
    const float right = static_cast<float>(window.width);
    for (const int level : {20, 30, 40}) {
        const float y = rowY[level - FIRST_LEVEL];
        drawLine(static_cast<float>(marginPx), y, right, y, 1.0f, GuiColors::verticalProfileGray1);
    }
    if (selectorShown) {
        const float y = rowY[selectedRow];
        drawLine(static_cast<float>(marginPx), y, right, y, 1.0f, GuiColors::verticalProfileGray2);
    }
    drawLine(static_cast<float>(marginPx), static_cast<float>(bottomY), right, static_cast<float>(bottomY), 2.6f,
             NamedColors::white);
    drawLine(static_cast<float>(marginPx), static_cast<float>(topY), right, static_cast<float>(topY), 2.6f,
             GuiColors::verticalProfileGray2);
    for (const std::array<float, 4>& s : plannedPathSegments()) {
        drawLine(s[0], s[1], s[2], s[3], 3.0f, routeColor);
    }
}

void VerticalProfileManager::drawWaypoints() {
    if (routePoints.empty()) {
        return;
    }
    const float top = static_cast<float>(topY);
    for (const ProfileRoutePoint& point : routePoints) {
        if (point.x < scrollPx || point.x - point.labelWidth / 2 > scrollPx + dataWidth) {
            continue;
        }
        const float x = static_cast<float>(point.x - scrollPx + marginPx);
        drawLine(x, top - 3.0f, x, top + 3.0f, 3.0f,
                 point.labelShown ? NamedColors::white : GuiColors::verticalProfileGray3);
    }
    const ProfileRoutePoint& first = routePoints.front();
    // The start lies right of the scroll only while the route is pulled beyond its beginning; the
    // gap before it is blacked out.
    if (first.x > scrollPx) {
        fillRect(static_cast<float>(marginPx + 1), static_cast<float>(bottomY + 1),
                 static_cast<float>(first.x - scrollPx + marginPx), top - 1.0f, NamedColors::black);
    }
    const ProfileRoutePoint& last = routePoints.back();
    const int lastX = last.x - scrollPx + marginPx;
    // Black covers the grid beyond the destination, which is why this has to run after drawGrid.
    if (last.labelShown && last.x >= scrollPx && lastX <= window.width) {
        fillRect(static_cast<float>(lastX), static_cast<float>(bottomY + 1), static_cast<float>(window.width),
                 top - 1.0f, NamedColors::black);
        drawLine(static_cast<float>(lastX), static_cast<float>(bottomY - 3), static_cast<float>(lastX),
                 static_cast<float>(bottomY + 3), 3.0f, NamedColors::white);
    }
    if (textStyle.font == nullptr) {
        return;
    }
    const std::vector<std::optional<int>> lefts = waypointLabelLefts();
    textStyle.font->beginPrint();
    for (std::size_t i = 0; i < routePoints.size(); ++i) {
        if (lefts[i]) {
            textStyle.print(routePoints[i].label, *lefts[i], topY + 4);
        }
    }
    textStyle.font->endPrint();
}

std::vector<std::optional<int>> VerticalProfileManager::waypointLabelLefts() const {
    std::vector<std::optional<int>> lefts(routePoints.size());
    for (std::size_t i = 0; i < routePoints.size(); ++i) {
        const ProfileRoutePoint& point = routePoints[i];
        if (!point.labelShown) {
            continue;
        }
        int left = point.labelLeft - scrollPx + marginPx;
        if (left < marginPx && i + 1 < routePoints.size()) {
            std::size_t next = i + 1;
            while (next + 1 < routePoints.size() && !routePoints[next].labelShown) {
                ++next;
            }
            const int gap = routePoints[next].labelLeft - point.labelRight;
            // A name sliding off to the left is held at the margin until the next shown name comes
            // too close. If it takes 20 pixels to bring it back to the margin, it is kept while
            // the gap to the next name is 30 and dropped when the gap is 15.
            if (marginPx - left > gap) {
                continue;
            }
            left = marginPx;
        }
        lefts[i] = left;
    }
    // The destination's name, centred on the route end, would be cut by the window's right edge when
    // the route end lies near it: it ends at the edge instead, and a name it then covers gives way.
    if (routePoints.size() >= 2 && lefts.back() && *lefts.back() + routePoints.back().labelWidth > window.width) {
        const int left = std::max(marginPx, window.width - routePoints.back().labelWidth);
        lefts.back() = left;
        for (std::size_t i = 0; i + 1 < routePoints.size(); ++i) {
            if (lefts[i] && *lefts[i] + routePoints[i].labelWidth > left) {
                lefts[i].reset();
            }
        }
    }
    return lefts;
}

// A grid line at 990 in a window of 1000, with a number 50 and a text 80 wide, puts the text at
// 920 rather than 965. The margin wins if the two limits clash.
int VerticalProfileManager::distanceLabelLeft(int gridX, int numberWidth, int textWidth) const {
    // The last label sits on the route end, which may lie at the window's right edge.
    return std::max(marginPx, std::min(gridX - numberWidth / 2, window.width - textWidth));
}

void VerticalProfileManager::drawProductNames() {
    if (productNames.empty() || textStyle.font == nullptr) {
        return;
    }
    int widest = 0;
    for (const std::string& name : productNames) {
        widest = std::max(widest, textStyle.getTextWidth(name));
    }
    const int lineHeight = textStyle.getLineHeight();
    const int w = widest + 10;
    const int left = window.width - w;
    const int top = topY - 10;
    Color fill = GuiColors::dlsPanelBackground;
    fill.a = 0.8f;
    glState->setBlendMode(1);
    fillRect(static_cast<float>(left), static_cast<float>(top - lineHeight * static_cast<int>(productNames.size())),
             static_cast<float>(window.width), static_cast<float>(top), fill);
    textStyle.font->beginPrint();
    for (std::size_t i = 0; i < productNames.size(); ++i) {
        textStyle.print(productNames[i], left + 5, top - static_cast<int>(i + 1) * lineHeight);
    }
    textStyle.font->endPrint();
}

// The box around the selected level's label, as left, bottom, right and top. leftAxisLabels tests
// against it and drawLeftAxis paints it, so both must take it from here.
std::array<float, 4> VerticalProfileManager::selectedLevelBox() const {
    const int lineHeight = textStyle.font != nullptr ? textStyle.getLineHeight() : 0;
    const float inset = static_cast<float>(DisplayScale::getInstance().getPixelsPerMm() * 0.77);
    const float y = rowY[static_cast<std::size_t>(selectedRow)];
    const float half = static_cast<float>(lineHeight) / 2.0f;
    return {inset, y - half, static_cast<float>(marginPx) - inset, y + half};
}

// Places the axis labels in drawing order. The selected level, when shown, is the last entry, and
// drawLeftAxis relies on that.
std::vector<VerticalProfileManager::LevelLabel> VerticalProfileManager::leftAxisLabels(bool selectorShown) const {
    std::vector<LevelLabel> labels;
    if (textStyle.font == nullptr) {
        return labels;
    }
    const int lineHeight = textStyle.getLineHeight();
    const auto labelAt = [&](int level, const Color& color) {
        std::string text = "FL" + std::to_string(level * 10);
        const int width = textStyle.getTextWidth(text);
        const int row = level - FIRST_LEVEL;
        return LevelLabel{std::move(text), marginPx - width - 10,
                          static_cast<int>(rowY[static_cast<std::size_t>(row)]) - lineHeight / 2 + 2, width, lineHeight,
                          color};
    };
    const Color reference = selectorShown ? GuiColors::verticalProfileGray1 : NamedColors::white;
    const std::array<std::pair<int, Color>, 5> fixed = {{{FIRST_LEVEL, NamedColors::white},
                                                         {FIRST_LEVEL + LAST_ROW, NamedColors::white},
                                                         {20, reference},
                                                         {30, reference},
                                                         {40, reference}}};
    const std::array<float, 4> box = selectedLevelBox();
    for (const auto& [level, color] : fixed) {
        LevelLabel label = labelAt(level, color);
        // The selected level's box is drawn over the axis: a label it would cover is not printed, as
        // the reference line still marks its level.
        const bool covered = static_cast<float>(label.y) < box[3] && static_cast<float>(label.y + label.height) > box[1];
        if (!selectorShown || !covered) {
            labels.push_back(std::move(label));
        }
    }
    if (selectorShown) {
        labels.push_back(labelAt(selectedRow + FIRST_LEVEL, NamedColors::white));
    }
    return labels;
}

void VerticalProfileManager::drawLeftAxis(bool selectorShown) {
    if (textStyle.font != nullptr) {
        const std::vector<LevelLabel> labels = leftAxisLabels(selectorShown);
        const auto print = [this](const LevelLabel& label) {
            TextStyle style = textStyle;
            style.setColor(label.color);
            style.font->beginPrint();
            style.print(label.text, label.x, label.y);
            style.font->endPrint();
        };
        const std::size_t referenceCount = selectorShown ? labels.size() - 1 : labels.size();
        for (std::size_t i = 0; i < referenceCount; ++i) {
            print(labels[i]);
        }
        if (selectorShown) {
            const auto [left, bottom, right, top] = selectedLevelBox();
            fillRect(left, bottom, right, top, GuiColors::verticalProfileGray1);
            const float outline[10] = {left, bottom, right, bottom, right, top, left, top, left, bottom};
            GlShaders::setLineWidth(1.0f);
            // fillRect has just made the plain colour shader current, so it is not selected again
            // here. The fifth point repeats the first to close the outline.
            glState->getPlainColorShader()->drawLineStrip(outline, 10, NamedColors::white.data());
            print(labels.back());
        }
    }
    drawLine(static_cast<float>(marginPx), static_cast<float>(bottomY), static_cast<float>(marginPx),
             static_cast<float>(window.height), 2.0f, NamedColors::white);
}

// Draws one frame. The route is rebuilt and laid out first, even when the shaders are not there
// yet. Then the window is read again and made the viewport and projection, before updateScroll,
// which needs the new widths. Bands come before grid, waypoints and axis because later steps paint
// over earlier ones. Matrices and viewport are put back at the end for whatever is drawn next.
void VerticalProfileManager::draw(bool flightLevelSelectorShown) {
    rebuildIfDirty();
    layoutRoute();
    GLint savedViewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, savedViewport);
    if (glState == nullptr || glState->getPlainColorShader() == nullptr ||
        glState->getPlainTextureShader() == nullptr) {
        return;
    }
    readWindowMetrics();
    shifter->configure(marginPx + 2 * stepPx, window.height, window.left, window.bottom);
    shifter->setWindowSize(window.width, window.height);
    glViewport(window.left, window.bottom, window.width, window.height);
    coordLabelWidth = textStyle.font != nullptr ? textStyle.getTextWidth("N000.0W000.0") : 0;
    dataWidth = window.width - marginPx;
    glState->pushProjectionMatrix(Matrix4::ortho(0.0f, static_cast<float>(window.width), 0.0f,
                                                 static_cast<float>(window.height), -1.0f, 1.0f));
    glState->pushModelViewMatrix(Matrix4());
    checkGlError(SOURCE_NAME, __LINE__, "view");

    updateScroll();
    fillRect(0.0f, 0.0f, static_cast<float>(window.width), static_cast<float>(window.height),
             GuiColors::dlsPanelBackground);

    const std::string message = messageText();
    if (!message.empty()) {
        if (textStyle.font != nullptr) {
            TextStyle white = textStyle;
            white.setColor(NamedColors::white);
            white.font->beginPrint();
            white.print(message, (window.width - white.getTextWidth(message)) / 2,
                        (window.height - white.getLineHeight()) / 2);
            white.font->endPrint();
        }
    } else {
        drawStrip();
        checkGlError(SOURCE_NAME, __LINE__, "strip");
        // The strip stands for the part before this, so the other bands begin where it ends;
        // translucent colours painted twice would add up.
        const int stripEnd = static_cast<int>(phasePx + 0.5) + stepPx + marginPx;
        const int beforeStart = scrollPx < 0 ? marginPx - scrollPx : 0;
        drawBands(stripEnd, routeLengthPx + marginPx + beforeStart, scrollPx);
        productNames.clear();
        for (const int id : {ICING, CB_TOPS, TURBULENCE}) {
            if (DrawManager::getProductFlag(static_cast<unsigned>(id))) {
                productNames.push_back(WxProductCatalogue::getGroupDisplayName(id));
            }
        }
        checkGlError(SOURCE_NAME, __LINE__, "bands");
        drawGrid(flightLevelSelectorShown);
        drawWaypoints();
        drawProductNames();
        drawLeftAxis(flightLevelSelectorShown);
        checkGlError(SOURCE_NAME, __LINE__, "axes");
    }
    glState->popProjectionMatrix();
    glState->popModelViewMatrix();
    glViewport(savedViewport[0], savedViewport[1], savedViewport[2], savedViewport[3]);
    glState->setBlendMode(1);
}
