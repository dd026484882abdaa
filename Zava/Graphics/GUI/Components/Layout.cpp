/*
 * Collects windows and nested layouts as elements and later places them one after another along a
 * cursor. The adding methods only record sizes and stretch flags; a subclass's apply works out
 * final sizes and offsets in the elements and then calls placeElements. That calls back into the
 * subclass's advance to move the cursor. Elements hold plain pointers, so windows and nested
 * layouts must live until apply.
 */
#include "Zava/Graphics/GUI/Components/Layout.h"

#include "Zava/Graphics/GUI/Components/Window.h"

#include <stdexcept>

namespace Gui {

Layout::Layout(int x, int y, int itemWidth, int itemHeight, int spacing)
    : mX(x), mY(y), mItemWidth(itemWidth), mItemHeight(itemHeight), mSpacing(spacing) {}

Layout::~Layout() = default;

void Layout::append(const Element& element) {
    if (element.layout == nullptr && element.window == nullptr) {
        return;
    }
    mElements.push_back(element);
}

void Layout::addLayout(Layout* layout) {
    // The nested layout's own size is not consulted; it takes the default item size in its parent.
    Element element;
    element.layout = layout;
    element.width = mItemWidth;
    element.height = mItemHeight;
    append(element);
}

void Layout::add(Window* window) {
    addSized(window, mItemWidth, mItemHeight);
}

void Layout::addSized(Window* window, int width, int height) {
    Element element;
    element.window = window;
    element.width = width;
    element.height = height;
    append(element);
}

void Layout::addStretched(Window* window) {
    Element element;
    element.window = window;
    // These sizes are placeholders: when the layout is applied, the stretching share overwrites
    // them.
    element.width = mItemWidth;
    element.height = mItemHeight;
    element.stretchWidth = STRETCH;
    element.stretchHeight = STRETCH;
    append(element);
}

void Layout::addStretchedWidth(Window* window) {
    Element element;
    element.window = window;
    element.width = mItemWidth;
    element.height = mItemHeight;
    element.stretchWidth = STRETCH;
    append(element);
}

void Layout::addWithWidth(Window* window, int width) {
    addSized(window, width, mItemHeight);
}

void Layout::addWithHeight(Window* window, int height) {
    addSized(window, mItemWidth, height);
}

void Layout::setSize(int width, int height) {
    mWidth = width;
    mHeight = height;
}

void Layout::placeElements(int x, int y) {
    mCursorX = x + mX;
    mCursorY = y + mY;
    for (const Element& element : mElements) {
        // Offsets shift this element alone; the cursor does not include them, so alignment of one
        // element leaves the next one's start unchanged.
        const int atX = mCursorX + element.offsetX;
        const int atY = mCursorY + element.offsetY;
        if (element.layout != nullptr) {
            // The nested layout adds its own mX and mY to this position.
            element.layout->apply(atX, atY);
        } else {
            element.window->setSize(element.width, element.height);
            element.window->setPosition(atX, atY);
        }
        advance(element);
    }
    // Emptying the list makes a second apply place nothing unless elements were added again.
    mElements.clear();
    mApplied = true;
}

Layout::SizeMode Layout::checkSizeMode(int flag) {
    switch (flag) {
        case FIXED:
            return FIXED;
        case STRETCH:
            return STRETCH;
        default:
            throw std::runtime_error("Not implemented.");
    }
}

int Layout::addedWidth() const {
    int width = 0;
    for (const Element& element : mElements) {
        width += element.width;
    }
    // Widths of 50 and 30 with a spacing of 4 give 84. The empty case is handled apart because
    // size() - 1 is unsigned and would wrap.
    return mElements.empty() ? 0 : width + mSpacing * static_cast<int>(mElements.size() - 1);
}

}  // namespace Gui
