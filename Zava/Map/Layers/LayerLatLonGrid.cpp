/*
 * Keeps a set of screen-space lines and labels for the degree grid and draws it without
 * recomputing it each frame. While the layer is visible, changes of zoom, view or controls lead to
 * rebuild, which turns each degree line into pixels and passes it to addLine; draw then replays
 * the stored shapes and label layout. mMutex guards these stored results between rebuild, draw and
 * getGridLines. The view size comes from onMapMoved, so until its first call the grid is built for
 * a view of 0 by 0 pixels.
 */
#include "Zava/Map/Layers/LayerLatLonGrid.h"

#include "Zava/Graphics/Drawer/FontCache.h"
#include "Zava/Graphics/Drawer/GlState.h"
#include "Zava/Graphics/Drawer/Symbols/GuiColors.h"
#include "Zava/Graphics/Drawer/Symbols/MapColors.h"
#include "Zava/Map/MapManager.h"

#include <array>
#include <cmath>
#include <cstdio>

namespace {

struct SpacingRow {
    double below;
    double spacing;
    int majorStep;
};

constexpr std::array<SpacingRow, 8> SPACINGS = {{
    {1.0, 30.0, 3},
    {2.0, 15.0, 3},
    {3.0, 10.0, 3},
    {6.0, 5.0, 3},
    {7.0, 2.5, 3},
    {10.0, 1.0, 5},
    {11.0, 1.0, 3},
    {1e9, 0.5, 2},
}};

// A single Latin-1 byte, so one %c writes it; the UTF-8 form would take two.
constexpr char DEGREE_SIGN = '\xB0';

}  // namespace

LayerLatLonGrid::LayerLatLonGrid(std::string name)
    : Layer(std::move(name)),
      mLabelStyle(getFontByPixels(20.0 / getScaleRatio()), GuiColors::dlsText),
      mLabelMargin(static_cast<int>(10.0 / getScaleRatio())),
      mLabelDrop(static_cast<int>(20.0 / getScaleRatio())) {}

void LayerLatLonGrid::spacingFor(double zoom, double& spacing, int& majorStep) {
    // Rounded to three decimals first, so 0.9995 counts as zoom 1.
    const double rounded = std::round(zoom * 1000.0) / 1000.0;
    for (const SpacingRow& row : SPACINGS) {
        if (rounded < row.below) {
            spacing = row.spacing;
            majorStep = row.majorStep;
            return;
        }
    }
}

// Expects degrees of 0 or more, as rebuild passes them, because floor would take -2.5 down to -3.
// With width 3, 2.5 splits into 2 and 30 minutes and gives 002, the sign and 30'.
std::string LayerLatLonGrid::formatLabel(double degrees, int width) {
    const double whole = std::floor(degrees);
    const int minutes = static_cast<int>(std::lround((degrees - whole) * 60.0));
    std::array<char, 32> text{};
    if (minutes != 0) {
        std::snprintf(text.data(), text.size(), "%0*d%c%d'", width, static_cast<int>(whole), DEGREE_SIGN, minutes);
    } else {
        std::snprintf(text.data(), text.size(), "%0*d%c", width, static_cast<int>(whole), DEGREE_SIGN);
    }
    return text.data();
}

void LayerLatLonGrid::onMoveStart() {
    if (isVisible()) {
        rebuild();
    }
}

// The size is stored even while the layer is hidden, so showing it later builds the grid for the
// current view.
void LayerLatLonGrid::onMapMoved() {
    mViewWidth = MapManager::getScreenWidth();
    mViewHeight = MapManager::getScreenHeight();
    chooseSpacingAndRebuild();
}

void LayerLatLonGrid::setVisible(bool visible) {
    Layer::setVisible(visible);
    chooseSpacingAndRebuild();
}

void LayerLatLonGrid::setZoom(double zoom) {
    Layer::setZoom(zoom);
    chooseSpacingAndRebuild();
}

void LayerLatLonGrid::chooseSpacingAndRebuild() {
    if (!isVisible()) {
        return;
    }
    spacingFor(getZoom(), mSpacing, mMajorStep);
    rebuild();
}

const Color& LayerLatLonGrid::colourOf(int index, bool veryStrong) const {
    if (veryStrong) {
        return MapColors::latLonGridVeryStrongLine;
    }
    return index % mMajorStep != 0 ? MapColors::latLonGridFaintLine : MapColors::latLonGridStrongLine;
}

// rebuild calls this with mMutex held, so it must not lock the mutex again.
void LayerLatLonGrid::addLine(GridLine line, int labelX, int labelY, bool alongLeftEdge) {
    // Shapes are reused from one rebuild to the next; the list grows only when a grid has more
    // lines than any before it.
    if (static_cast<std::size_t>(mLineCount) == mLines.size()) {
        mLines.emplace_back();
    }
    Zava::Line& shape = mLines[static_cast<std::size_t>(mLineCount)];
    shape.storeFourCoordinates(line.x1, line.y1, line.x2, line.y2);
    shape.setColor(line.colour);
    shape.setLineWidth(1.0);
    ++mLineCount;
    if (mLabelStyle.font != nullptr) {
        const MapControlAreas::Area box{labelX, labelY, labelX + mLabelStyle.getTextWidth(line.label),
                                        labelY + mLabelStyle.getLineHeight()};
        // A latitude label slides along its line out from under the controls at the map's left edge;
        // a longitude label would leave its line, so it is left out there.
        if (alongLeftEdge) {
            labelX = mControlAreas.clearLeft(box, mLabelMargin);
        }
        line.labelShown = alongLeftEdge || !mControlAreas.covers(box);
        line.labelX = labelX;
        line.labelY = labelY;
        if (line.labelShown) {
            mLabelStyle.layoutText(line.label, labelX, labelY, mLabelLayout);
        }
    }
    mGridLines.push_back(line);
}

void LayerLatLonGrid::setControlAreas(const MapControlAreas& areas) {
    if (areas == mControlAreas) {
        return;
    }
    mControlAreas = areas;
    chooseSpacingAndRebuild();
}

void LayerLatLonGrid::rebuild() {
    const std::lock_guard lock(mMutex);
    mLineCount = 0;
    mGridLines.clear();
    mLabelLayout.clear();
    const double width = mViewWidth;
    const double height = mViewHeight;

    // 180 divided by a spacing of 30 gives 6, so indices 1 to 5 are tried east and west, while 0
    // and 6 are tried once each and carry no letter.
    const int meridians = static_cast<int>(std::lround(180.0 / mSpacing));
    auto meridian = [&](int k, const char* letter) {
        double x = 0.0;
        double y = 0.0;
        MapManager::latLonToScreen(0.0, k * mSpacing, x, y);
        if (x < 0.0 || x > width) {
            return;
        }
        const bool veryStrong = k == 0 || k == meridians;
        const GridLine line{x, 0.0, x, height, colourOf(k, veryStrong),
                            formatLabel(std::abs(k * mSpacing), 3) + letter};
        addLine(line, static_cast<int>(std::lround(x)) + mLabelMargin, mViewHeight - mLabelDrop, false);
    };
    meridian(0, "");
    meridian(meridians, "");
    for (int i = 1; i < meridians; ++i) {
        meridian(i, "E");
        meridian(-i, "W");
    }

    const int parallels = static_cast<int>(std::lround(90.0 / mSpacing));
    auto parallel = [&](int k, const char* letter) {
        double x = 0.0;
        double y = 0.0;
        MapManager::latLonToScreen(k * mSpacing, 0.0, x, y);
        if (y < 0.0 || y > height) {
            return;
        }
        const GridLine line{0.0, y, width, y, colourOf(k, k == 0), formatLabel(std::abs(k * mSpacing), 2) + letter};
        addLine(line, mLabelMargin, static_cast<int>(std::lround(y)) - mLabelDrop, true);
    };
    // At 30 degrees parallels is 3 and the loop ends at 2, so the poles get no line.
    parallel(0, "");
    for (int i = 1; i < parallels; ++i) {
        parallel(i, "N");
        parallel(-i, "S");
    }
}

std::vector<LayerLatLonGrid::GridLine> LayerLatLonGrid::getGridLines() const {
    const std::lock_guard lock(mMutex);
    return mGridLines;
}

void LayerLatLonGrid::draw(const LatLonBox&, const MapViewport& viewport) {
    if (!isVisible() || glState == nullptr) {
        return;
    }
    setScreenProjection(viewport);
    glState->usePlainColorShader();
    const int saved = glState->setBlendMode(1);
    {
        const std::lock_guard lock(mMutex);
        // mLines may still hold shapes from a denser grid; only the first mLineCount belong to the
        // present one.
        for (int i = 0; i < mLineCount; ++i) {
            mLines[static_cast<std::size_t>(i)].draw();
        }
        if (mLabelStyle.font != nullptr) {
            mLabelStyle.drawLayout(mLabelLayout);
        }
    }
    glState->setBlendMode(saved);
    glState->popModelViewMatrix();
    glState->popProjectionMatrix();
}
