#pragma once

#include "Zava/Graphics/Drawer/RoundedRect.h"
#include "Zava/Graphics/GUI/Components/Window.h"

#include <string>

namespace Gui {

/// A panel on a translucent background with an optional outline whose top edge
/// leaves a gap for the title set into it.
class FixedWindow : public Window {
public:
    static constexpr double BORDER_MM = 2.0;

    explicit FixedWindow(const std::string& title);

    std::string className() const override;
    void pushTransform() override;
    void rescale() override;
    int layout() override;

    virtual void setTitle(const std::string& title);
    /// The title and a border and margin each side.
    virtual int titleWidth() const;

    void setBorderVisible(bool visible);
    void setBackgroundColor(const Color& color) { mBackground.setColor(color); }
    int getContentTop() const { return mContentTop; }
    int getBorderPlusMargin() const { return mBorderPlusMargin; }
    Point getTitlePosition() const { return {mTitleX, mTitleY}; }

private:
    void applyMetrics();

    std::string mTitle;
    RoundedRect mBackground;
    RoundedRect mBorderFrame;
    int mBorder = 0;
    int mBorderPlusMargin = 0;
    int mTitleX = 0;
    int mTitleY = 0;
    int mContentTop = 0;
    bool mBorderVisible = false;
};

}  // namespace Gui
