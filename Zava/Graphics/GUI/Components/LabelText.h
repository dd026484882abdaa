#pragma once

#include "Zava/Graphics/Drawer/Color.h"
#include "Zava/Graphics/GUI/Components/Window.h"

#include <string>

namespace Gui {

/// One line of text aligned in its window (the aligned-offset rule with no
/// inset). A label never takes a press; it goes on to the windows below.
class LabelText : public Window {
public:
    explicit LabelText(const std::string& text);

    std::string className() const override;
    /// Re-applies the text height after a scale change.
    void rescale() override;
    void mouseDown(PointerEvent& event) override;
    void onClick(PointerEvent& event) override;
    void drawSelf() override;
    int layout() override;

    void setText(const std::string& text);
    const std::string& getText() const { return mText; }
    /// Returns the new line height in pixels.
    int setTextSize(double millimetres);
    int getLineHeight() const;
    int getTextWidth() const;
    /// 0 start, 1 centre, 2 end on each axis.
    void setAlignment(int hAlign, int vAlign);
    void setColor(const Color& color) { mColor = color; }
    /// A disabled label draws in the palette's disabled text colour.
    void setEnabled(bool enabled) { mEnabled = enabled; }
    bool isEnabled() const { return mEnabled; }
    /// Computed by layout: the left end of the line's lower edge.
    Point getTextPosition() const { return {mTextX, mTextY}; }

private:
    std::string mText;
    int mTextX = 0;
    int mTextY = 0;
    Color mColor;
    double mTextHeight = TEXT_HEIGHT_MM;
    int mHAlign = 0;
    int mVAlign = 1;
    bool mEnabled = true;
};

}  // namespace Gui
