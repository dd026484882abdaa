/*
 * Lays out a form for a logger module and its level above a list of module lines. Picking a line
 * runs onLinePicked(), which cuts the line at fixed columns and copies its parts into the module
 * field and the level selector. The selector's items and LEVEL_TAGS are parallel lists, so a tag's
 * index is also the item's index.
 */
#include "screens/debug/LoggerTab.h"

#include "Zava/Graphics/GUI/Components/LayoutStackedRows.h"
#include "screens/debug/DebugPageButton.h"

#include <array>

namespace Gui::Private {

namespace {
constexpr int MODULE_LENGTH = 4;
/// "[" + four module characters + ":".
constexpr std::size_t LEVEL_TAG_START = 6;
/// The selector's items in the order of the logger's level tags.
const std::array<const char*, 8> LEVEL_TAGS = {"CRITICAL]", "ERROR]", "WARN]", "INFO]",
                                               "DEBG]",     "VER1]",  "VER2]", "VER3]"};
}  // namespace

LoggerTab::LoggerTab(std::function<void()> back)
    : mBack("<", std::move(back)),
      mTitle("Logger"),
      mMaxAll("Max All", [] {}),
      mLevel(true),
      mSet("Set", [] {}),
      mDelete("Del", [] {}),
      mRefresh("Refresh", [] {}) {
    // Same order and count as LEVEL_TAGS; a change to one list needs the same change in the other.
    mLevel.setItems({"critical", "error", "warning", "information", "debug", "verbose1", "verbose2", "verbose3"});
    mModule.setMaxLength(MODULE_LENGTH);
    mLevel.setRoundCorners(false);
    mModules.setOnSelectionChanged([this](int index) { onLinePicked(index); });
    for (Window* child : std::initializer_list<Window*>{&mBack, &mTitle, &mMaxAll, &mRefresh, &mModule, &mLevel, &mSet,
                                                        &mDelete, &mModules}) {
        addChild(child);
    }
}

std::string LoggerTab::className() const {
    return "LoggerTab";
}

LoggerTab::~LoggerTab() = default;

void LoggerTab::attachPopupHost(Window* host) {
    mLevel.attachPopup(host);
}

// Takes "[ABCD:WARN]" apart by position: characters 1 to 4 give "ABCD", and the rest from column
// 6, "WARN]", matches index 2, "warning". A line of six characters or fewer has no tag and changes
// nothing. With an unknown tag the module is still filled in and the level stays as it was.
void LoggerTab::onLinePicked(int index) {
    const std::string line = mModules.getItemText(index);
    if (line.size() <= LEVEL_TAG_START) {
        return;
    }
    mModule.setText(line.substr(1, MODULE_LENGTH), false);
    const std::string tag = line.substr(LEVEL_TAG_START);
    for (std::size_t level = 0; level < LEVEL_TAGS.size(); ++level) {
        if (tag == LEVEL_TAGS[level]) {
            mLevel.setSelectedIndex(static_cast<int>(level), false);
            return;
        }
    }
}

int LoggerTab::layout() {
    const int result = Window::layout();
    const int b = debugButtonSize();
    LayoutStackedRows rows(0, 0, 2 * b, b, getMargin());
    // The page's full size is given because the module list in the last row is stretched.
    rows.setSize(width(), height());
    rows.addWithWidth(&mBack, b);
    rows.add(&mTitle);
    rows.newRow();
    addDebugButton(rows, mMaxAll, width(), getMargin());
    addDebugButton(rows, mRefresh, width(), getMargin());
    rows.newRow();
    rows.addStretchedWidth(&mModule);
    rows.addStretchedWidth(&mLevel);
    rows.addWithWidth(&mSet, b);
    rows.addWithWidth(&mDelete, b);
    rows.newRow();
    rows.addStretched(&mModules);
    rows.apply(0, 0);
    return result;
}

}  // namespace Gui::Private
