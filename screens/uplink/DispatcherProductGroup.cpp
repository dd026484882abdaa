/*
 * Builds a column of product lines from a list of product ids and stacks them under the group
 * title. The group owns the lines, while the child list holds plain pointers to them, so lines
 * must be detached before they are destroyed.
 */
#include "screens/uplink/DispatcherProductGroup.h"

#include "screens/uplink/DispatcherRadarMainLine.h"
#include "screens/uplink/DispatcherRadarSubLine.h"
#include "weather/records/WxProductCatalogue.h"

#include <array>

namespace Gui {

namespace {

constexpr int kRadar = 0;

struct RadarRegion {
    int catalogueSource;
    int region;
};

/// The regional radar lines under the radar line, in display order.
constexpr std::array<RadarRegion, 4> kRadarRegions{{{11, 2}, {10, 1}, {2, 0}, {18, 3}}};

}  // namespace

DispatcherProductGroup::DispatcherProductGroup(const std::string& title, DispatcherController* controller)
    : Group(title), mController(controller) {}

DispatcherProductGroup::~DispatcherProductGroup() {
    // The lines are destroyed before the base class, so the child list is emptied while its
    // pointers are still valid.
    removeAllChildren();
}

std::string DispatcherProductGroup::className() const {
    return "ProductGroup";
}

void DispatcherProductGroup::setProducts(const std::vector<int>& productIds, const WxProductTimeHelper* timeLookup,
                                         const DispatcherProductLine::SwitchHandler& onSwitched) {
    // Detach first, then destroy; the other order would leave the child list pointing at deleted
    // lines.
    removeAllChildren();
    mLines.clear();
    for (const int id : productIds) {
        if (id == kRadar) {
            mLines.push_back(std::make_unique<DispatcherRadarMainLine>(WxProductCatalogue::getGroupDisplayName(kRadar),
                                                                       mController, timeLookup, onSwitched));
            // The ids {0, 7} give six lines: the radar line, four region lines and product 7.
            // Region lines are not handed onSwitched.
            for (const RadarRegion& region : kRadarRegions) {
                mLines.push_back(std::make_unique<DispatcherRadarSubLine>(region.catalogueSource, region.region,
                                                                          mController, timeLookup));
            }
        } else {
            mLines.push_back(std::make_unique<DispatcherProductLine>(id, WxProductCatalogue::getGroupDisplayName(id),
                                                                     mController, timeLookup, onSwitched));
        }
    }
    for (const auto& line : mLines) {
        addChild(line.get());
    }
    mLayoutDirty = true;
}

std::vector<int> DispatcherProductGroup::getProductIds() const {
    std::vector<int> ids;
    for (const auto& line : mLines) {
        ids.push_back(line->getProductId());
    }
    return ids;
}

int DispatcherProductGroup::getPreferredHeight() const {
    // Six lines of height 20 with margin 5 take 150; a content top of -30 adds the title's 30,
    // giving 180.
    return static_cast<int>(mLines.size()) * (mTextStyle.getLineHeight() + mMargin) - getContentTop();
}

int DispatcherProductGroup::layout() {
    const int preferred = Group::layout();
    const int lineHeight = mTextStyle.getLineHeight();
    int y = getContentTop();
    for (const auto& line : mLines) {
        line->setPosition(mMargin, y);
        line->setSize(mWidth - 2 * mMargin, lineHeight);
        // Y grows upward, so each further line sits at a smaller y.
        y -= lineHeight + mMargin;
    }
    return preferred;
}

}  // namespace Gui
