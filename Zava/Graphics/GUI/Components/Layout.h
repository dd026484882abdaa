#pragma once

#include <vector>

namespace Gui {

class Window;

/// A short-lived placer of windows and nested layouts: filled with elements,
/// each with a size and stretch flags, then applied once at a position, which
/// sizes and places every window in it (positions in the frame of the window
/// that applies it). Fixed elements keep their size; stretching ones share what
/// the fixed ones and the spacing leave. A layout never owns the windows, nor
/// the nested layouts it is given.
class Layout {
public:
    /// Along one axis: fixed size or stretching. Any other value fails the apply.
    enum SizeMode { FIXED = 0, STRETCH = 1 };

    struct Element {
        Layout* layout = nullptr;
        Window* window = nullptr;
        int width = 0;
        int height = 0;
        int offsetX = 0;
        int offsetY = 0;
        int stretchWidth = FIXED;
        int stretchHeight = FIXED;
    };

    Layout(int x, int y, int itemWidth, int itemHeight, int spacing);
    Layout(const Layout&) = delete;
    Layout& operator=(const Layout&) = delete;
    virtual ~Layout();

    // A null window or layout adds nothing.
    virtual void addLayout(Layout* layout);
    virtual void add(Window* window);
    virtual void addSized(Window* window, int width, int height);
    virtual void addStretched(Window* window);
    virtual void addStretchedWidth(Window* window);
    virtual void addWithWidth(Window* window, int width);
    virtual void addWithHeight(Window* window, int height);
    /// Places everything and consumes the elements; throws std::runtime_error
    /// "Not implemented." for an element of an unknown size mode.
    virtual void apply(int x, int y) = 0;
    /// Moves the placing cursor past an element.
    virtual void advance(const Element& element) = 0;

    /// 0 means the layout takes its size from its content.
    void setSize(int width, int height);
    void setWidth(int width) { mWidth = width; }
    /// 0 left, 1 centre, 2 right.
    void setHorizontalAlignment(int alignment) { mHorizontalAlignment = alignment; }
    /// 0 top, 1 centre, 2 bottom.
    void setVerticalAlignment(int alignment) { mVerticalAlignment = alignment; }
    int getWidth() const { return mWidth; }
    int getHeight() const { return mHeight; }
    bool isApplied() const { return mApplied; }
    /// Along a row: the widths of the elements added so far and the spacing between them.
    int addedWidth() const;

    /// The placing step common to every apply.
    void placeElements(int x, int y);
    /// A stretch flag as a size mode; throws std::runtime_error "Not implemented." for any other value.
    static SizeMode checkSizeMode(int flag);

protected:
    void append(const Element& element);

    std::vector<Element> mElements;
    int mX;
    int mY;
    int mItemWidth;
    int mItemHeight;
    int mWidth = 0;
    int mHeight = 0;
    int mSpacing;
    int mHorizontalAlignment = 0;
    int mVerticalAlignment = 1;
    int mCursorX = 0;
    int mCursorY = 0;
    bool mApplied = false;
};

}  // namespace Gui
