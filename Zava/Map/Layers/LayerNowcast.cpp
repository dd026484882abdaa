/*
 * Turns nowcast cells into coloured outlines at reload and draws them in longitude and latitude
 * coordinates. A reload asks the loader for both cell lists and builds one polyline per cell,
 * solid for reference and dashed for forecast. Zoom changes touch only the fade, which is applied
 * to the dashed outlines at draw time, so they need no rebuild. Drawing runs once for the world
 * itself and usually a second time shifted by 360 degrees.
 */
#include "Zava/Map/Layers/LayerNowcast.h"

#include "Zava/Graphics/Drawer/GlState.h"
#include "Zava/Graphics/Drawer/Matrix4.h"
#include "Zava/Graphics/Drawer/Symbols/MapColors.h"
#include "flightplan/geodesy/LatLonBox.h"
#include "framework/display/DisplayScale.h"

#include <algorithm>

namespace {
constexpr int DEVELOPING = 2;
constexpr int MATURE = 3;
}  // namespace

LayerNowcast::LayerNowcast(std::string name, LoadCells loadCells, IsLegendWindowOpen isLegendWindowOpen)
    : Layer(std::move(name)),
      mLoadCells(std::move(loadCells)),
      mIsLegendWindowOpen(std::move(isLegendWindowOpen)),
      mLineWidth(DisplayScale::getInstance().isHighDensity() ? 4.0 : 2.0),
      mHighlightWidth(mLineWidth + 2.0) {
    mHighlight.setDashed(false, false);
    mHighlight.setLineWidth(mHighlightWidth);
    mHighlight.setColor(MapColors::nowcastSelectedPolygon);
    mHighlight.hide();
}

// Stages other than 2 and 3 get the error colour, so an unexpected value still draws.
const Color& LayerNowcast::stageColour(int developmentStage) {
    switch (developmentStage) {
        case DEVELOPING: return MapColors::nowcastDeveloping;
        case MATURE: return MapColors::nowcastMature;
        default: return MapColors::nowcastError;
    }
}

// The shape serves as a template: its line width and dash setting come from the caller, while
// vertices and colour are replaced for each cell before a copy goes into the target.
void LayerNowcast::build(Zava::Polyline& shape, const Cells& cells, std::vector<Zava::Polyline>& target) {
    target.reserve(cells.size());
    for (const NowcastPolygon& cell : cells) {
        shape.vertices.clear();
        shape.vertices.reserve(cell.vertices.size() * 2);
        for (const LatLon& point : cell.vertices) {
            // Longitude is x and latitude is y, stored as consecutive floats, two per point.
            shape.vertices.push_back(static_cast<float>(point.longitude));
            shape.vertices.push_back(static_cast<float>(point.latitude));
        }
        shape.setColor(stageColour(cell.developmentStage));
        target.push_back(shape);
    }
}

void LayerNowcast::reloadData() {
    mDashed.clear();
    mSolid.clear();
    Cells forecast;
    Cells reference;
    if (mLoadCells) {
        mLoadCells(forecast, reference);
    }
    Zava::Polyline shape;
    shape.setLineWidth(mLineWidth);
    shape.setDashed(false, false);
    build(shape, reference, mSolid);
    shape.setDashed(true, true);
    build(shape, forecast, mDashed);
    mHighlight.vertices.clear();
    mHighlight.hide();
    markChanged();
}

// Doubling leaves the lowest bit free for the highlight state: a base generation of 5 gives 10
// without the highlight and 11 with it, so opening or closing the legend window counts as a
// change.
std::uint64_t LayerNowcast::getChangeGeneration() const {
    const bool highlighted = mIsLegendWindowOpen && mIsLegendWindowOpen() && mHighlight.isVisible();
    return Layer::getChangeGeneration() * 2 + (highlighted ? 1 : 0);
}

void LayerNowcast::setZoom(double zoom) {
    Layer::setZoom(zoom);
    // Zoom 3 gives 0.5 and zoom 4 gives 1, so the ramp meets the constant without a jump.
    mFade = zoom <= 4.0 ? static_cast<float>((zoom - 2.0) * 0.5) : 1.0F;
}

float LayerNowcast::getDashedOpacity() const {
    // Below zoom 2 the fade turns negative; GL takes opacities of 0 to 1 only.
    return std::clamp(mFade, 0.0F, 1.0F);
}

void LayerNowcast::hook() {
    mHighlight.hide();
}

void LayerNowcast::drawAll() {
    glState->usePlainColorShader();
    if (mIsLegendWindowOpen && mIsLegendWindowOpen() && mHighlight.isVisible()) {
        mHighlight.draw();
    }
    for (Zava::Polyline& outline : mSolid) {
        outline.draw();
    }
    if (mFade == 0.0F) {
        return;
    }
    glState->useDashedLineShader();
    for (Zava::Polyline& outline : mDashed) {
        outline.setAlphaOverride(true, getDashedOpacity());
        outline.draw();
    }
}

void LayerNowcast::draw(const LatLonBox& visible, const MapViewport&) {
    if (!isVisible()) {
        return;
    }
    // The colours and the fade are partly transparent, whatever blending the layers before left set.
    const int blend = glState->setBlendMode(1);
    drawAll();
    const double centre = visible.centerLongitude();
    if (centre != 0.0) {
        // The copy goes to the side the view is centred on: with the centre at -170, a cell at
        // longitude 175 is drawn again at -185, just west of the antimeridian.
        const float shift = centre < 0.0 ? -360.0F : 360.0F;
        glState->pushModelViewMatrix(
            Matrix4::multiply(glState->getModelViewMatrix(), Matrix4::translation(shift, 0.0F, 0.0F)));
        drawAll();
        glState->popModelViewMatrix();
    }
    glState->setBlendMode(blend);
}
