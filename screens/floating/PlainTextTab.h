#pragma once

#include "Zava/Graphics/Drawer/GlyphQuads.h"
#include "Zava/Graphics/GUI/Components/VerticalSlider.h"
#include "screens/floating/MetarBaseSubWindow.h"

#include <mutex>
#include <string>
#include <vector>

namespace Gui {

/// A tab of the airport weather window for a plain text report (TAF, D-ATIS):
/// the text wrapped to the tab, scrolled by a bar, a drag or the wheel when it
/// is taller than the tab. Text may come from any thread; the GUI thread takes
/// it over at layout.
class PlainTextTab : public MetarBaseSubWindow {
public:
    static constexpr double SCROLL_BAR_MM = 4.0;

    PlainTextTab();

    std::string className() const override;
    int layout() override;
    void drawSelf() override;
    bool mouseWheel(double steps) override;
    int heightForWidth(int width) override;

    /// Any thread.
    void setText(const std::string& text);

    const std::string& getText() const { return mText; }
    const std::vector<std::string>& getLines() const { return mLines; }
    bool isScrolling() const { return mScrollBar.isVisible(); }
    VerticalSlider& getScrollBar() { return mScrollBar; }
    /// The index of the first line laid out and the number laid out.
    int getFirstVisibleLine() const { return mFirstLine; }
    int getLaidOutLineCount() const { return mLaidOutLines; }

private:
    void applyPendingText();
    void wrapText();
    void layoutVisibleLines();

    VerticalSlider mScrollBar;
    std::string mPendingText;
    std::string mText;
    GlyphQuads mLineLayout;
    std::vector<std::string> mLines;
    int mLineCount = 0;
    float mVisibleLines = 0.0f;
    std::mutex mMutex;
    bool mPending = false;
    int mFirstLine = 0;
    int mLaidOutLines = 0;
};

}  // namespace Gui
