#pragma once

#include "Zava/Graphics/GUI/Components/MouseOverWindow.h"

#include <functional>
#include <string>

namespace Gui {

/// One chevron-shaped element of the path bar: a body with a notch on its left
/// (except the first) and a point on its right, so neighbours interlock by half
/// an arrow width. The element of the folder shown is drawn in blue.
class PathElementButton : public MouseOverWindow {
public:
    PathElementButton();
    std::string className() const override;
    ~PathElementButton() override;
    void rescale() override;
    void onClick(PointerEvent& event) override;
    void pushTransform() override;
    int layout() override;

    virtual int preferredWidth() const = 0;

    void setOnClick(std::function<void()> onClick) { mOnClick = std::move(onClick); }
    void setCurrent(bool current) { mCurrent = current; }
    bool isCurrent() const { return mCurrent; }
    bool isFirst() const { return mIsFirst; }
    int getArrowWidth() const { return mArrowWidth; }
    /// In the bar's frame: the edge on both sides of the element (only the right one for the first),
    /// thin as the separator between elements or bold as the highlight's.
    void drawEdges(bool bold, const Color& colour) const;

protected:
    const Color& textColour() const;

    std::function<void()> mOnClick;
    int mArrowWidth = 0;
    int mExtraWidth = 0;
    bool mCurrent = false;
    bool mIsFirst = false;
    unsigned int mNotchTexture = 0;
    unsigned int mPointTexture = 0;
    unsigned int mEdgeTexture = 0;
    unsigned int mBoldEdgeTexture = 0;
};

/// The bar's first element, for the browser's root: a house icon.
class HomePathElementButton : public PathElementButton {
public:
    HomePathElementButton();
    std::string className() const override;
    void drawSelf() override;
    int preferredWidth() const override;

private:
    int mIcon = -1;
};

/// A folder element, or the overflow "...": its name, cut with "..." when too wide.
class TextPathElementButton : public PathElementButton {
public:
    static constexpr double MAX_WIDTH_MM = 28.86;

    explicit TextPathElementButton(std::string name);
    std::string className() const override;
    void drawSelf() override;
    int layout() override;
    int preferredWidth() const override;

    /// The text when narrower than the width, else its longest prefix that
    /// leaves room for "..." (never fewer than 5 characters) followed by "...".
    static std::string elide(const std::string& text, const TextStyle& style, int width);

    const std::string& getName() const { return mName; }
    /// In Latin-1, as drawn.
    const std::string& getShownText() const { return mShownText; }

private:
    std::string mName;
    std::string mShownName;
    std::string mShownText;
    int mShownWidth = 0;
};

}  // namespace Gui
