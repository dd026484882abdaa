/*
 * Turns the issue times of the weather products into a ranked table of names and times. A refresh
 * first collects line changes from the time helper, then applies them to mLines under the window
 * mutex and raises mLinesChanged. applyLineState consumes that flag, sets the visibility and runs
 * the layout, which copies the lines into mDrawLines for drawSelf to print. Methods ending in
 * Locked expect the caller to hold the window mutex already.
 */
#include "screens/map/DataRecencyWindow.h"

#include "Zava/Graphics/Drawer/Symbols/GuiColors.h"
#include "Zava/Graphics/GUI/Components/PointerEvent.h"
#include "Zava/Graphics/GUI/Components/WindowManager.h"
#include "weather/products/Radar_01.h"
#include "weather/records/WxProductCatalogue.h"

#include <algorithm>
#include <array>

namespace Gui {

namespace {

constexpr int kRadar = 0;

/// The catalogue sources whose labels name the radar regions 0-3.
constexpr std::array<WPDSource::Type, CRadar_01::kRadarCount> kRegionSources{2, 10, 11, 18};

// The region must be 0 to 3, since the index is not checked; region 1, for example, takes the
// label of source 10.
const std::string& regionName(int region) {
    return WxProductCatalogue::getLabel(kRegionSources[static_cast<std::size_t>(region)]);
}

const std::string& productName(int productId) {
    return WxProductCatalogue::getGroupDisplayName(productId);
}

}  // namespace

// The position in this table is the display rank, 0 to 13, and the display name is the key. The
// regional radar lines therefore stand in the order of regions 2, 1, 0, 3 at ranks 1 to 4. If two
// names were equal, emplace would keep the first rank. A name outside the table gets its rank in
// setLineLocked, from 15 on.
DataRecencyWindow::DataRecencyWindow() : IssueTimeBase("Issue Time") {
    const std::array<std::string, 14> ranked{
        productName(0),       WxProductCatalogue::getLabel(11), WxProductCatalogue::getLabel(10),
        WxProductCatalogue::getLabel(2), WxProductCatalogue::getLabel(18), productName(1),
        productName(2),       productName(5),                   productName(10),
        productName(7),       productName(6),                   productName(8),
        productName(9),       productName(4)};
    for (std::size_t rank = 0; rank < ranked.size(); ++rank) {
        mLineOrder.emplace(ranked[rank], static_cast<int>(rank));
    }
    setVisibleFlag(false);
}

DataRecencyWindow::~DataRecencyWindow() {
    // Unbinding has to happen here and not only in the base destructor: a notification arriving in
    // between would find the line maps and mRefreshMutex already destroyed.
    unbind();
}

std::string DataRecencyWindow::className() const {
    return "DataRecencyWindow";
}

void DataRecencyWindow::update(double seconds) {
    IssueTimeBase::update(seconds);
    // Picks up the changes that notifications have left since the previous update.
    applyLineState();
}

void DataRecencyWindow::mouseDown(PointerEvent& event) {
    IssueTimeBase::mouseDown(event);
    if (event.handled) {
        if (WindowManager* manager = getWindowManager()) {
            manager->setFocus(this);
        }
    }
    event.handled = false;
}

void DataRecencyWindow::mouseDrag([[maybe_unused]] PointerEvent& event) {}

void DataRecencyWindow::issueTimeChanged(int productId) {
    // Does not call applyLineState, because a notification may come from outside the GUI thread;
    // the raised flag waits for the next update.
    refreshLines(productId, true);
}

void DataRecencyWindow::refreshProduct(int productId) {
    refreshLines(productId, false);
    applyLineState();
}

void DataRecencyWindow::removeProduct(int productId) {
    {
        // The inner scope ends the lock before applyLineState, which takes the window mutex
        // itself.
        std::lock_guard lock(windowMutex());
        if (productId != kRadar) {
            removeLineLocked(productName(productId));
        } else {
            // Either the general line or some regional lines may be showing, so all five names are
            // tried; removing an absent one changes nothing.
            removeLineLocked(productName(kRadar));
            for (const int region : {0, 1, 2, 3}) {
                removeLineLocked(regionName(region));
            }
        }
    }
    applyLineState();
}

bool DataRecencyWindow::hasProductLine(int productId) {
    std::lock_guard lock(windowMutex());
    return hasProductLineLocked(productId);
}

void DataRecencyWindow::clearLines() {
    {
        std::lock_guard lock(windowMutex());
        // Only the lines go. Their ranks stay in mLineOrder, so a product switched on again
        // returns to its old place.
        mLines.clear();
        mLinesChanged = true;
    }
    applyLineState();
}

void DataRecencyWindow::setBottomRight(Point corner) {
    mBottomRight = corner;
    mLayoutDirty = true;
}

std::vector<IssueTimeLine> DataRecencyWindow::getLines() {
    std::lock_guard lock(windowMutex());
    std::vector<IssueTimeLine> lines;
    for (const auto& [rank, line] : mLines) {
        lines.push_back(line);
    }
    return lines;
}

int DataRecencyWindow::getRank(const std::string& name) {
    std::lock_guard lock(windowMutex());
    const auto found = mLineOrder.find(name);
    return found != mLineOrder.end() ? found->second : -1;
}

// The radar shows either regional lines or one general line. With times for regions 0 and 3 only,
// the result sets those two lines and removes regions 1 and 2 and the general line. With no
// regional time at all, the four regions are removed and the general line reports no data, marked
// as outdated.
std::vector<DataRecencyWindow::LineChange> DataRecencyWindow::collectChanges(int productId) {
    const WxProductTimeHelper& helper = timeHelper();
    if (getTimeSource() == nullptr) {
        return {{productName(productId), WxProductTimeHelper::NO_DATA, true, false}};
    }
    if (productId != kRadar) {
        const std::int64_t time = helper.getIssueTime(productId);
        return {{productName(productId), WxProductTimeHelper::formatIssueTime(time),
                 helper.isPastWarning(time, productId), false}};
    }
    auto* radar = dynamic_cast<CRadar_01*>(helper.getProduct(kRadar));
    std::vector<LineChange> changes;
    bool anyRegion = false;
    for (int region = 0; region < CRadar_01::kRadarCount; ++region) {
        // A missing product, or one that is not a CRadar_01, counts as time 0, which means no
        // issue time for the region.
        const std::int64_t time = radar != nullptr ? radar->getCurrentRadarIssueTime(region) : 0;
        if (time != 0) {
            changes.push_back({regionName(region), WxProductTimeHelper::formatIssueTime(time),
                               helper.isPastWarning(time, kRadar), false});
            anyRegion = true;
        } else {
            changes.push_back({regionName(region), {}, false, true});
        }
    }
    if (anyRegion) {
        changes.push_back({productName(kRadar), {}, false, true});
    } else {
        changes.push_back({productName(kRadar), WxProductTimeHelper::NO_DATA, true, false});
    }
    return changes;
}

void DataRecencyWindow::refreshLines(int productId, bool onlyShown) {
    std::lock_guard refreshing(mRefreshMutex);
    const std::vector<LineChange> changes = collectChanges(productId);
    std::lock_guard lock(windowMutex());
    // Checked under the same lock as the change, so that a notification racing with
    // removeProduct never brings back the line of a product just switched off.
    if (onlyShown && !hasProductLineLocked(productId)) {
        return;
    }
    for (const LineChange& change : changes) {
        if (change.remove) {
            removeLineLocked(change.name);
        } else {
            setLineLocked(change.name, change.time, change.outdated);
        }
    }
}

// A name without a rank takes the next free number and keeps it for the life of the window: the
// first such name gets 15, the second 16. The flag is raised even when the text is the same as
// before.
void DataRecencyWindow::setLineLocked(const std::string& name, const std::string& time, bool outdated) {
    const auto found = mLineOrder.find(name);
    int rank = mNextOrder;
    if (found != mLineOrder.end()) {
        rank = found->second;
    } else {
        mLineOrder.emplace(name, mNextOrder++);
    }
    mLines[rank] = {name, time, outdated};
    mLinesChanged = true;
}

void DataRecencyWindow::removeLineLocked(const std::string& name) {
    const auto found = mLineOrder.find(name);
    // The flag is raised only if a line was really erased, so removing an absent line causes no
    // new layout.
    if (found != mLineOrder.end() && mLines.erase(found->second) != 0) {
        mLinesChanged = true;
    }
}

bool DataRecencyWindow::hasProductLineLocked(int productId) const {
    const auto found = mLineOrder.find(productName(productId));
    if (found != mLineOrder.end() && mLines.contains(found->second)) {
        return true;
    }
    if (productId != kRadar) {
        return false;
    }
    // Regional lines count as the radar's line because collectChanges drops the general one as
    // soon as a region has a time. Without this check, later radar notifications would be ignored.
    return std::any_of(kRegionSources.begin(), kRegionSources.end(), [this](WPDSource::Type source) {
        const auto region = mLineOrder.find(WxProductCatalogue::getLabel(source));
        return region != mLineOrder.end() && mLines.contains(region->second);
    });
}

void DataRecencyWindow::applyLineState() {
    // The flag is cleared before the lines are read. A change arriving after this point raises it
    // again and is handled at the next update, so none is lost.
    if (!mLinesChanged.exchange(false)) {
        return;
    }
    bool anyLine = false;
    {
        std::lock_guard lock(windowMutex());
        anyLine = !mLines.empty();
    }
    if (anyLine != mVisible) {
        setVisible(anyLine);
    }
    // The screen layout places the panel by its height, so the size is brought up to date first.
    mLayoutDirty = true;
    layoutIfDirty();
    if (WindowManager* manager = getWindowManager()) {
        manager->requestRelayout();
    }
}

// Works on a snapshot of the lines, with the window growing up and to the left from its lower
// right corner. For example, widths 80 and 60, margin 4 and border 2 give 80 + 60 + 12 + 4 = 156;
// a corner at x 500 then puts the left edge at 344. The height counts one line more than there are
// entries.
int DataRecencyWindow::layout() {
    std::lock_guard lock(windowMutex());
    mDrawLines.clear();
    int nameWidth = 0;
    int timeWidth = 0;
    for (const auto& [rank, line] : mLines) {
        mDrawLines.push_back(line);
        nameWidth = std::max(nameWidth, mTextStyle.getTextWidth(line.name));
        timeWidth = std::max(timeWidth, mTextStyle.getTextWidth(line.time));
    }
    // Takes the margin back out, because the sums below count margins and border separately.
    const int border = getBorderPlusMargin() - mMargin;
    const int lineHeight = mTextStyle.getLineHeight();
    const int width = nameWidth + timeWidth + 3 * mMargin + 2 * border;
    const int height = (static_cast<int>(mDrawLines.size()) + 1) * lineHeight + mHalfMargin + 2 * border + mMargin;
    setPosition(mBottomRight.x - width, mBottomRight.y + height);
    setSize(width, height);
    const int preferred = IssueTimeBase::layout();
    const int firstLineY = getContentTop() - lineHeight;
    mNameColumn = {border + mMargin, firstLineY};
    mTimeColumn = {border + mMargin + nameWidth + mMargin, firstLineY};
    return preferred;
}

void DataRecencyWindow::drawSelf() {
    std::lock_guard lock(windowMutex());
    const int lineHeight = mTextStyle.getLineHeight();
    // Prints the lines of the last layout, not mLines, so the text matches the measured columns.
    // As y grows upwards, each row is moved down by subtraction: with a first row at 70 and a line
    // height of 20, the next ones are at 50 and 30.
    for (std::size_t i = 0; i < mDrawLines.size(); ++i) {
        const IssueTimeLine& line = mDrawLines[i];
        const int down = static_cast<int>(i) * lineHeight;
        // Set again for each row, since the amber of an outdated time would otherwise carry over
        // to the next name.
        mTextStyle.setColor(GuiColors::dlsText);
        mTextStyle.print(line.name, mNameColumn.x, mNameColumn.y - down);
        mTextStyle.setColor(line.outdated ? GuiColors::dlsAmber : GuiColors::dlsText);
        mTextStyle.print(line.time, mTimeColumn.x, mTimeColumn.y - down);
    }
}

}  // namespace Gui
