#pragma once

#include "Zava/Graphics/Drawer/BorderedRoundedRect.h"
#include "Zava/Graphics/Drawer/TextStyle.h"
#include "Zava/Graphics/GUI/Components/Window.h"

#include <string>
#include <vector>

namespace Gui {

/// A framed window with a centred title, drawn under everything the window and
/// its children draw. Starts hidden.
class TitledWindow : public Window {
public:
    static constexpr double MARGIN_MM = 3.08;
    static constexpr double TITLE_MARGIN_MM = 3.27;
    static constexpr double TITLE_HEIGHT_MM = 4.43;
    static constexpr double ROW_BUTTON_WIDTH_MM = 28.86;
    static constexpr double ROW_BUTTON_HEIGHT_MM = 8.18;
    static constexpr double ROW_SPACING_MM = 6.16;

    explicit TitledWindow(const std::string& title);

    std::string className() const override;
    void pushTransform() override;
    void rescale() override;
    int layout() override;

    virtual void setTitle(const std::string& title);
    const std::string& getTitle() const { return mTitle; }
    /// Where the title goes and where the content starts below it.
    void layoutTitle();
    /// The buttons centred in a row as wide as the window, at y.
    void layoutButtonRow(const std::vector<Window*>& buttons, int y);
    int getContentTop() const { return mContentTop; }
    Point getTitlePosition() const { return {mTitleX, mTitleY}; }
    const TextStyle& getTitleStyle() const { return mTitleStyle; }

private:
    void applyMetrics();

    BorderedRoundedRect mFrame;
    std::string mTitle;
    TextStyle mTitleStyle;
    int mTitleX = 0;
    int mTitleY = 0;
    int mTitleMargin = 0;
    int mContentTop = 0;
};

}  // namespace Gui
