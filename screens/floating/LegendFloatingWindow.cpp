/*
 * Fills, lays out and draws the legend pop-up. initialize copies the request's flags and values
 * into the legend members, then marks the layout dirty, lays out and shows the window. layout
 * measures the visible legends, has packLegendColumns group them, places them and rebuilds the
 * frames that drawSelf paints. The column order depends on the side of the anchor the window is
 * on, so computeAnchorSide may run layout a second time when that side disagrees with the stored
 * tallest column. Presses and wheel steps pass takesPointer before they reach the base class.
 */
#include "screens/floating/LegendFloatingWindow.h"

#include "Zava/Graphics/Drawer/Color.h"
#include "Zava/Graphics/Drawer/GlState.h"
#include "Zava/Graphics/Drawer/Symbols/GuiColors.h"
#include "Zava/Graphics/GUI/Components/PointerEvent.h"
#include "Zava/Zava_Main/interfaces/UsageEventTracker.h"
#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

namespace Gui {

namespace {

using zuz::modules::DRAW;

std::unique_ptr<BorderedRoundedRect> makeFrame(const Color& outer, const Color& inner, int x, int y, int width,
                                               int height) {
    auto frame = std::make_unique<BorderedRoundedRect>();
    frame->setColors(outer, inner);
    frame->setRoundedCorners(false);
    frame->setBorder(1, 0);
    frame->setPosition(x, y);
    frame->setSize(width, height);
    return frame;
}

}  // namespace

LegendFloatingWindow::LegendFloatingWindow() {
    // The children are members of this window, handed over as plain pointers; they stay hidden
    // until initialize switches on the requested ones.
    for (LegendSubWindow* legend : getLegends()) {
        legend->setVisibleFlag(false);
        addChild(legend);
    }
}

std::string LegendFloatingWindow::className() const {
    return "LegendFloatingWindow";
}

// The order here is the packing order, since layout walks this list: the position's legend, when
// visible, tops the first-built column. The const_cast lets const callers such as hitTest share
// the list that layout modifies.
std::vector<LegendSubWindow*> LegendFloatingWindow::getLegends() const {
    auto* self = const_cast<LegendFloatingWindow*>(this);
    return {&self->mGpsLegend,         &self->mIcingLegend,      &self->mCatLegend,        &self->mCbTopsLegend,
            &self->mSatelliteLegend,   &self->mRadarLegend,      &self->mLightningLegend,  &self->mWindLegend,
            &self->mConRadRadarLegend, &self->mConRadIconLegend, &self->mConRadTurbLegend, &self->mCbNowcastLegend};
}

void LegendFloatingWindow::initialize(const LatLon& anchor, const LegendRequest& request) {
    const auto flag = [](bool on) { return std::string(on ? "1" : "0"); };
    ZUZ_LOG(zuz::LOG_DEBG, DRAW,
            "LegendFloatingWindow::initialize: lat: " + std::to_string(anchor.latitude) +
                ", lon: " + std::to_string(anchor.longitude) + ", radar: " + flag(request.radar) +
                ", sattellite: " + flag(request.sattellite) + ", cbTops: " + flag(request.cbTops) +
                ", wind: " + flag(request.wind) + ", caTurb: " + flag(request.caTurb) +
                ", icing: " + flag(request.icing) + ", lightning: " + flag(request.lightning) +
                ", conrad_radar: " + flag(request.conrad_radar) + ", conrad_icon: " + flag(request.conrad_icon) +
                ", conrad_turb: " + flag(request.conrad_turb) + ", cbNowcast: " + flag(request.cbNowcast));
    rescale();
    mAnchor = anchor;
    mRequest = request;
    setAnchor(anchor.latitude, anchor.longitude);
    // The position's legend is missing from this table because no request flag governs it; it is
    // made visible below. The flags are written for on and off alike, so legends of an earlier tap
    // disappear.
    const std::array<std::pair<LegendSubWindow*, bool>, 11> shown{{
        {&mIcingLegend, request.icing},
        {&mCatLegend, request.caTurb},
        {&mCbTopsLegend, request.cbTops},
        {&mSatelliteLegend, request.sattellite},
        {&mRadarLegend, request.radar},
        {&mLightningLegend, request.lightning},
        {&mWindLegend, request.wind},
        {&mCbNowcastLegend, request.cbNowcast},
        {&mConRadRadarLegend, request.conrad_radar},
        {&mConRadIconLegend, request.conrad_icon},
        {&mConRadTurbLegend, request.conrad_turb},
    }};
    for (const auto& [legend, on] : shown) {
        legend->setVisibleFlag(on);
    }
    // The nowcasting legend has no row to highlight; it gets its state through setNowcastState
    // instead.
    const std::array<std::pair<LegendSubWindow*, std::uint8_t>, 10> variants{{
        {&mRadarLegend, request.radarVariant},
        {&mConRadRadarLegend, request.conradRadarVariant},
        {&mConRadIconLegend, request.conradIconVariant},
        {&mConRadTurbLegend, request.conradTurbVariant},
        {&mSatelliteLegend, request.satelliteVariant},
        {&mLightningLegend, request.lightningVariant},
        {&mCbTopsLegend, request.cbTopsVariant},
        {&mWindLegend, request.windVariant},
        {&mCatLegend, request.caTurbVariant},
        {&mIcingLegend, request.icingVariant},
    }};
    for (const auto& [legend, variant] : variants) {
        legend->setHighlight(variant);
    }
    mCbNowcastLegend.setNowcastState(request.nowcastFlag, request.nowcastValueA, request.nowcastValueB);
    mGpsLegend.setPosition(anchor);
    mGpsLegend.setVisibleFlag(true);
    // The visibility and highlights have just changed, so the layout is forced and finished before
    // show, giving the window its new columns and size first.
    markLayoutDirty();
    layoutIfDirty();
    show();
}

void LegendFloatingWindow::show() {
    FloatingWindow::show();
    ZUZ_LOG(zuz::LOG_DEBG, DRAW, "LegendFloatingWindow shown.");
    UsageEventTracker::getInstance().trackEvent(UsageEventTracker::INSPECTOR_WINDOW);
}

void LegendFloatingWindow::hide() {
    Window::hide();
    ZUZ_LOG(zuz::LOG_DEBG, DRAW, "LegendFloatingWindow hidden.");
}

// Hits count on the legends rather than on the bounding box, so a point beside a short column
// misses even though the box covers it.
bool LegendFloatingWindow::hitTest(int x, int y) const {
    if (!mVisible) {
        return false;
    }
    const std::vector<LegendSubWindow*> legends = getLegends();
    return std::any_of(legends.begin(), legends.end(),
                       [x, y](const LegendSubWindow* legend) { return legend->hitTest(x, y); });
}

bool LegendFloatingWindow::takesPointer(int x, int y) const {
    return Window::hitTest(x, y) && hitTest(x, y);
}

void LegendFloatingWindow::mouseDown(PointerEvent& event) {
    if (takesPointer(event.x, event.y)) {
        FloatingWindow::mouseDown(event);
    }
}

bool LegendFloatingWindow::mouseWheel(double steps) {
    // A wheel call carries no position, so the last known pointer position decides.
    if (takesPointer(mLastX, mLastY)) {
        FloatingWindow::mouseWheel(steps);
    }
    // The map keeps zooming under the legends.
    return false;
}

int LegendFloatingWindow::layout() {
    std::vector<LegendSubWindow*> visible;
    for (LegendSubWindow* legend : getLegends()) {
        if (legend->isVisible()) {
            // Sizes are read below, so each visible legend has to settle its own layout first.
            legend->layoutIfDirty();
            visible.push_back(legend);
        }
    }
    // With nothing to show, the columns, frames and height of the previous layout stay as they
    // are.
    if (visible.empty()) {
        return mPreferredHeight;
    }
    // The three tallest legends set the column limit, shown or not.
    for (LegendSubWindow* legend :
         {static_cast<LegendSubWindow*>(&mWindLegend), static_cast<LegendSubWindow*>(&mSatelliteLegend),
          static_cast<LegendSubWindow*>(&mRadarLegend)}) {
        // The loop above skipped hidden legends, so their heights could be out of date when the
        // limit is summed.
        legend->layoutIfDirty();
    }
    const int limit = mWindLegend.height() + mSatelliteLegend.height() + mRadarLegend.height();
    std::vector<LegendSize> sizes;
    for (const LegendSubWindow* legend : visible) {
        sizes.push_back({legend->width(), legend->height()});
    }
    // The items of the columns index into visible, not into getLegends, so both must come from the
    // same pass.
    mColumns = packLegendColumns(sizes, limit);
    mColumnFrames.clear();
    mSeparatorFrames.clear();
    // Left of the anchor the first-built column goes last, next to the pointer.
    if (isOnLeftSide()) {
        // Reversing moves the columns but not their numbers, so index is renumbered to match the
        // new place from left to right.
        std::reverse(mColumns.begin(), mColumns.end());
        for (std::size_t i = 0; i < mColumns.size(); ++i) {
            mColumns[i].index = static_cast<int>(i);
        }
    }
    int x = 0;
    int totalWidth = 0;
    int tallest = 0;
    for (std::size_t c = 0; c < mColumns.size(); ++c) {
        const LegendColumn& column = mColumns[c];
        int y = 0;
        for (const int item : column.items) {
            LegendSubWindow* legend = visible[static_cast<std::size_t>(item)];
            const int legendHeight = legend->height();
            // y falls going down from the top edge: legends 40 and 30 high sit at 0 and -40. Each
            // is widened to its column, so the column has straight sides.
            legend->setPosition(x, y);
            legend->setSize(column.width, legendHeight);
            y -= legendHeight;
        }
        mColumnFrames.push_back(makeFrame(GuiColors::floatingWindowBackground, GuiColors::floatingWindowBorder, x, 0,
                                          column.width, column.height));
        if (c > 0) {
            // The strip straddles the seam between two columns, starting 2 pixels left of this
            // column's edge, and ends with the shorter of the two so that it does not hang below
            // it.
            mSeparatorFrames.push_back(makeFrame(GuiColors::floatingWindowBackground,
                                                 colorFromBytes(0xFF, 0xFF, 0xFF, 0xFF), x - 2, 0, 6,
                                                 std::min(column.height, mColumns[c - 1].height)));
        }
        // The step is one pixel short so that neighbouring borders overlap: columns 100 and 80
        // wide start at 0 and 99.
        x += column.width - 1;
        totalWidth += column.width;
        tallest = std::max(tallest, column.height);
    }
    if (mColumns.empty()) {
        ZUZ_LOG(zuz::LOG_INFO, DRAW,
                "LegendFloatingWindow::getHighestColumnNumber(...): no elements or max element not found");
    }
    // Taken after any reversal, so the number is a place on screen, which is what
    // computeAnchorSide compares with the side.
    mTallestColumn = highestLegendColumn(mColumns);
    setSize(totalWidth, tallest);
    mPreferredHeight = tallest;
    reposition(false);
    buildPointer();
    return mPreferredHeight;
}

// Lays the columns out again when the tallest is at the wrong end. For columns 90 and 60 high, the
// right side wants the 90 at place 0; if the window turns out to be on the left, place 0 triggers
// a layout that reverses them, and the tallest becomes place 1. Two equal columns report place 0
// even after the reversal, so there it is mLayingOutAgain that stops a repeat from within that
// layout.
void LegendFloatingWindow::computeAnchorSide() {
    FloatingWindow::computeAnchorSide();
    if (mColumns.size() < 2 || mLayingOutAgain) {
        return;
    }
    const bool tallestAway = isOnLeftSide() ? mTallestColumn == 0 : mTallestColumn != 0;
    if (tallestAway) {
        // Once per pass: a second layout settles the order for the side just found.
        mLayingOutAgain = true;
        layout();
        mLayingOutAgain = false;
    }
}

void LegendFloatingWindow::drawSelf() {
    // Layout replaces the frame lists, so it has to run before they are walked. The separators are
    // drawn after the columns to cover the borders at the seams.
    layoutIfDirty();
    for (const auto& frame : mColumnFrames) {
        frame->draw();
    }
    for (const auto& frame : mSeparatorFrames) {
        frame->draw();
    }
    drawPointer();
}

}  // namespace Gui
