#include "screens/floating/LegendFloatingWindow.h"

#include "Zava/Graphics/Drawer/Color.h"
#include "Zava/Graphics/Drawer/GlState.h"
#include "Zava/Graphics/Drawer/Symbols/GuiColors.h"
#include "Zava/Zava_Main/interfaces/UsageEventTracker.h"
#include "framework/logger/Logger.h"

#include <algorithm>
#include <array>
#include <utility>

namespace Gui {

namespace {

const zuz::ModuleId DRAW = zuz::moduleId("DRAW");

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
    for (LegendSubWindow* legend : getLegends()) {
        legend->setVisibleFlag(false);
        addChild(legend);
    }
}

std::string LegendFloatingWindow::className() const {
    return "LegendFloatingWindow";
}

std::vector<LegendSubWindow*> LegendFloatingWindow::getLegends() const {
    auto* self = const_cast<LegendFloatingWindow*>(this);
    return {&self->mGpsLegend,         &self->mIcingLegend,      &self->mCatLegend,        &self->mCbTopsLegend,
            &self->mSatelliteLegend,   &self->mRadarLegend,      &self->mLightningLegend,  &self->mWindLegend,
            &self->mConRadRadarLegend, &self->mConRadIconLegend, &self->mConRadTurbLegend, &self->mCbNowcastLegend};
}

void LegendFloatingWindow::initialize(const LatLon& anchor, const LegendEnabledProducts& products) {
    std::string flags;
    for (std::size_t i = 0; i < products.enabled.size(); ++i) {
        flags += (i == 0 ? "" : ", ") + std::to_string(static_cast<int>(products.enabled[i]));
    }
    ZUZ_LOG(zuz::LOG_DEBG, DRAW,
            "LegendFloatingWindow::initialize: lat: " + std::to_string(anchor.latitude) +
                ", lon: " + std::to_string(anchor.longitude) + ", products: " + flags);
    rescale();
    mAnchor = anchor;
    mProducts = products;
    setAnchor(anchor.latitude, anchor.longitude);
    using Entry = LegendEnabledProducts::Entry;
    const std::array<std::pair<LegendSubWindow*, Entry>, 11> sampled{{
        {&mIcingLegend, Entry::ICING},
        {&mCatLegend, Entry::CA_TURB},
        {&mCbTopsLegend, Entry::CB_TOPS},
        {&mSatelliteLegend, Entry::SATELLITE},
        {&mRadarLegend, Entry::RADAR},
        {&mLightningLegend, Entry::LIGHTNING},
        {&mWindLegend, Entry::WIND},
        {&mConRadRadarLegend, Entry::CONRAD_RADAR},
        {&mConRadIconLegend, Entry::CONRAD_ICON},
        {&mConRadTurbLegend, Entry::CONRAD_TURB},
        {&mCbNowcastLegend, Entry::CB_NOWCAST},
    }};
    for (const auto& [legend, entry] : sampled) {
        const auto index = static_cast<std::size_t>(entry);
        legend->setVisibleFlag(products.enabled[index]);
        legend->setHighlight(products.values[index]);
    }
    mGpsLegend.setPosition(anchor);
    mGpsLegend.setVisibleFlag(true);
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

bool LegendFloatingWindow::hitTest(int x, int y) const {
    if (!mVisible) {
        return false;
    }
    const std::vector<LegendSubWindow*> legends = getLegends();
    return std::any_of(legends.begin(), legends.end(),
                       [x, y](const LegendSubWindow* legend) { return legend->hitTest(x, y); });
}

int LegendFloatingWindow::layout() {
    std::vector<LegendSubWindow*> visible;
    for (LegendSubWindow* legend : getLegends()) {
        if (legend->isVisible()) {
            legend->layoutIfDirty();
            visible.push_back(legend);
        }
    }
    if (visible.empty()) {
        return mPreferredHeight;
    }
    // The three tallest legends set the column limit, shown or not.
    for (LegendSubWindow* legend :
         {static_cast<LegendSubWindow*>(&mWindLegend), static_cast<LegendSubWindow*>(&mSatelliteLegend),
          static_cast<LegendSubWindow*>(&mRadarLegend)}) {
        legend->layoutIfDirty();
    }
    const int limit = mWindLegend.height() + mSatelliteLegend.height() + mRadarLegend.height();
    std::vector<LegendSize> sizes;
    for (const LegendSubWindow* legend : visible) {
        sizes.push_back({legend->width(), legend->height()});
    }
    mColumns = packLegendColumns(sizes, limit);
    mColumnFrames.clear();
    mSeparatorFrames.clear();
    // Left of the anchor the first-built column goes last, next to the pointer.
    if (isOnLeftSide()) {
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
            legend->setPosition(x, y);
            legend->setSize(column.width, legendHeight);
            y -= legendHeight;
        }
        mColumnFrames.push_back(makeFrame(GuiColors::floatingWindowBackground, GuiColors::floatingWindowBorder, x, 0,
                                          column.width, column.height));
        if (c > 0) {
            mSeparatorFrames.push_back(makeFrame(GuiColors::floatingWindowBackground,
                                                 colorFromBytes(0xFF, 0xFF, 0xFF, 0xFF), x - 2, 0, 6,
                                                 std::min(column.height, mColumns[c - 1].height)));
        }
        x += column.width - 1;
        totalWidth += column.width;
        tallest = std::max(tallest, column.height);
    }
    if (mColumns.empty()) {
        ZUZ_LOG(zuz::LOG_INFO, DRAW,
                "LegendFloatingWindow::getHighestColumnNumber(...): no elements or max element not found");
    }
    mTallestColumn = highestLegendColumn(mColumns);
    setSize(totalWidth, tallest);
    mPreferredHeight = tallest;
    reposition(false);
    buildPointer();
    return mPreferredHeight;
}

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
