/*
 * Shows a folder path as a row of buttons and turns a click on one into the path of that folder.
 * setPath splits the path and replaces the buttons after the part shared with the old path; layout
 * then decides which leading segments give way to the overflow button and collects their names in
 * it. A click reaches choose, which builds the path from the stored names and hands it to the
 * callback, so a click on the overflow depends on the last layout. Drawing adds edges and borders
 * over the finished buttons.
 */
#include "Zava/Graphics/GUI/Components/PathBar.h"

#include "Zava/Graphics/Drawer/GlState.h"
#include "Zava/Graphics/Drawer/Line.h"
#include "Zava/Graphics/Drawer/MmToPx.h"
#include "Zava/Graphics/Drawer/NamedColors.h"
#include "Zava/Graphics/Drawer/Symbols/GuiColors.h"
#include "Zava/Graphics/GUI/Components/PathElementButton.h"
#include "Zava/Graphics/GUI/Components/PointerEvent.h"

namespace Gui {

namespace {

constexpr double BAR_HEIGHT_MM = 8.18;

void drawLine(double x1, double y1, double x2, double y2, const Color& colour, double width) {
    if (glState == nullptr) {
        return;
    }
    // The line draws with whatever program is bound.
    glState->usePlainColorShader();
    Zava::Line line(x1, y1, x2, y2);
    line.setColor(colour);
    line.setLineWidth(width);
    line.draw();
}

}  // namespace

PathBar::PathBar() {
    mHome.button = std::make_shared<HomePathElementButton>();
    mHome.button->setOnClick([this] { choose(HOME_ELEMENT); });
    mOverflow.button = std::make_shared<TextPathElementButton>("...");
    mOverflow.button->setOnClick([this] { choose(OVERFLOW_ELEMENT); });
    addChild(mHome.button.get());
    addChild(mOverflow.button.get());
}

std::string PathBar::className() const {
    return "PathBar";
}

PathBar::~PathBar() {
    mOnPathChosen = nullptr;
}

void PathBar::setOnPathChosen(std::function<void(const std::string&)> onPathChosen) {
    mOnPathChosen = std::move(onPathChosen);
}

void PathBar::removeSegmentsFrom(std::size_t first) {
    for (std::size_t i = first; i < mSegments.size(); ++i) {
        // The child list is given a raw pointer, so the button leaves it before erase drops the
        // record's hold on it.
        removeChild(mSegments[i].button.get());
    }
    if (first < mSegments.size()) {
        mSegments.erase(mSegments.begin() + static_cast<std::ptrdiff_t>(first), mSegments.end());
    }
}

void PathBar::setPath(const std::string& root, const std::string& relative) {
    mRelativePath = relative;
    mHome.name = root;
    std::vector<std::string> parts;
    std::string part;
    for (const char c : relative) {
        if (c == '/' || c == '\\') {
            // Empty parts are dropped, so "a//b/" gives just "a" and "b".
            if (!part.empty()) {
                parts.push_back(part);
            }
            part.clear();
        } else {
            part.push_back(c);
        }
    }
    if (!part.empty()) {
        parts.push_back(part);
    }
    // Records of the shared leading folders stay, and with them their scroll positions and element
    // numbers. Going from a/b/c to a/x keeps a, removes b and c, and adds x at index 1 as element
    // 3.
    std::size_t kept = 0;
    while (kept < parts.size() && kept < mSegments.size() && mSegments[kept].name == parts[kept]) {
        ++kept;
    }
    removeSegmentsFrom(kept);
    for (std::size_t i = kept; i < parts.size(); ++i) {
        PathElementRecord record;
        record.name = parts[i];
        record.button = std::make_shared<TextPathElementButton>(parts[i]);
        const int element = static_cast<int>(i) + 2;
        record.button->setOnClick([this, element] { choose(element); });
        addChild(record.button.get());
        mSegments.push_back(std::move(record));
    }
    markLayoutDirty();
}

// The last record stands for the current folder, or home at the root. To save the position of a
// folder being left, call this before setPath; afterwards the last record is the new folder's.
void PathBar::rememberScroll(double position) {
    (mSegments.empty() ? mHome : mSegments.back()).scrollPosition = position;
}

double PathBar::getRememberedScroll() const {
    return (mSegments.empty() ? mHome : mSegments.back()).scrollPosition;
}

void PathBar::choose(int element) {
    if (!mOnPathChosen) {
        return;
    }
    // With root "/data" and segments a, b and c, element 0 gives "/data/" and element 3 gives
    // "/data/a/b/".
    std::string path = mHome.name;
    if (!path.empty() && path.back() != '/') {
        path += "/";
    }
    if (element == OVERFLOW_ELEMENT) {
        // The name holds all hidden segments, so this opens the deepest of them.
        path += mOverflow.name;
    }
    for (int j = 0; element >= 2 && j <= element - 2 && j < static_cast<int>(mSegments.size()); ++j) {
        if (!mSegments[static_cast<std::size_t>(j)].name.empty()) {
            path += mSegments[static_cast<std::size_t>(j)].name + "/";
        }
    }
    // A copy: the callback may change the path and so this bar's elements.
    const std::function<void(const std::string&)> onPathChosen = mOnPathChosen;
    onPathChosen(path);
}

int PathBar::firstVisibleSegment() const {
    // Adds up widths from the last segment backwards and keeps the earliest index that still
    // leaves room for the overflow button. With a width of 500, home 50, overflow 40 and four
    // segments of 150, the limit is 410: sums 150 and 300 pass, 450 does not and 600 ends the
    // loop, so the result is 2.
    const int available = mWidth - mHome.button->preferredWidth();
    const int overflowWidth = mOverflow.button->preferredWidth();
    int result = 0;
    int sum = 0;
    for (int i = static_cast<int>(mSegments.size()) - 1; i >= 0; --i) {
        sum += mSegments[static_cast<std::size_t>(i)].button->preferredWidth();
        if (sum > available) {
            break;
        }
        if (sum < available - overflowWidth) {
            result = i;
        }
    }
    return result;
}

int PathBar::layout() {
    const int preferred = Window::layout();
    const int height = mmToPx(BAR_HEIGHT_MM);
    const int first = firstVisibleSegment();
    int x = 0;
    PathElementButton& home = *mHome.button;
    home.setPosition(0, 0);
    home.setSize(home.preferredWidth(), height);
    x += home.width();
    // Built up again below by appending, so the names of the last layout must go first.
    mOverflow.name.clear();
    PathElementButton& overflow = *mOverflow.button;
    overflow.setVisibleFlag(first > 0);
    if (first > 0) {
        overflow.setPosition(x, 0);
        overflow.setSize(overflow.preferredWidth(), height);
        x += overflow.width();
    }
    for (std::size_t i = 0; i < mSegments.size(); ++i) {
        PathElementButton& button = *mSegments[i].button;
        if (static_cast<int>(i) < first) {
            button.setVisibleFlag(false);
            mOverflow.name += mSegments[i].name + "/";
            continue;
        }
        button.setVisibleFlag(true);
        button.setPosition(x, 0);
        button.setSize(button.preferredWidth(), height);
        x += button.width();
    }
    home.setCurrent(mSegments.empty());
    overflow.setCurrent(false);
    for (std::size_t i = 0; i < mSegments.size(); ++i) {
        mSegments[i].button->setCurrent(i + 1 == mSegments.size());
    }
    // Buttons may have moved under a resting pointer; the next draw repeats the last pointer
    // position so that the hover state fits the new places.
    mHoverRefresh = true;
    return preferred;
}

void PathBar::drawChildren() {
    WindowCollection::draw();
    if (mHoverRefresh) {
        mHoverRefresh = false;
        PointerEvent move(1, mLastX, mLastY, false, 0);
        mouseMove(move);
    }
    std::vector<const PathElementButton*> shown = {mHome.button.get(), mOverflow.button.get()};
    for (const PathElementRecord& segment : mSegments) {
        shown.push_back(segment.button.get());
    }
    // The separators: each element's edges in white.
    for (const PathElementButton* element : shown) {
        if (element->isVisible()) {
            element->drawEdges(false, NamedColors::white);
        }
    }
    const Color& border = GuiColors::dlsElementBorder;
    drawLine(0, 0, mWidth, 0, border, 1.0);
    drawLine(0, -mHeight, mWidth, -mHeight, border, 1.0);
    drawLine(1, 0, 1, -mHeight, border, 1.0);
    drawLine(mWidth, 0, mWidth, -mHeight, border, 1.0);
    // A second pass, so the blue outline lies over the white edges and the grey border of its
    // neighbours too.
    for (const PathElementButton* element : shown) {
        if (!element->isVisible() || !element->isHighlighted()) {
            continue;
        }
        element->drawEdges(true, GuiColors::dlsBlue);
        const double left = element->getPosition().x;
        const double right = left + element->width();
        // The first element has no notch, and drawEdges leaves out its left edge, so a straight
        // line closes the outline.
        if (element->isFirst()) {
            drawLine(left + 1, 0, left + 1, -mHeight, GuiColors::dlsBlue, 2.0);
        }
        // One pixel inwards, so that a line two pixels wide stays within the bar.
        drawLine(left, -1, right, -1, GuiColors::dlsBlue, 2.0);
        drawLine(left, -mHeight + 1, right, -mHeight + 1, GuiColors::dlsBlue, 2.0);
    }
    drawOverlay();
    popTransform();
}

}  // namespace Gui
