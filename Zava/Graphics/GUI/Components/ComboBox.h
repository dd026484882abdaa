#pragma once

#include "Zava/Graphics/Drawer/BorderedRoundedRect.h"
#include "Zava/Graphics/Drawer/RoundedRect.h"
#include "Zava/Graphics/GUI/Components/ButtonBase.h"
#include "Zava/Graphics/GUI/Components/SimpleList.h"
#include "Zava/Graphics/GUI/Components/WindowManager.h"

#include <functional>
#include <string>
#include <vector>

namespace Gui {

/// A drop-down selector: shows the selected text and a chevron and opens a list
/// below itself. Open means focused; it opens and closes through focus
/// broadcasts only, so the manager's own focus record is never changed, and
/// while open it hears of every press to close when one lands elsewhere.
/// A hosted combo puts its list into a host window (attachPopup), so that the
/// list can reach beyond the combo's parents.
class ComboBox : public ButtonBase, public WindowManager::AnyClickObserver {
public:
    /// The outline around an open or highlighted combo; it never takes the pointer.
    class Highlight : public Window {
    public:
        Highlight();
        std::string className() const override;
        void mouseDown(PointerEvent& event) override;
        void mouseUp(PointerEvent& event) override;
        void mouseDrag(PointerEvent& event) override;
        void mouseMove(PointerEvent& event) override;
        void onClick(PointerEvent& event) override;
        void drawSelf() override;

    private:
        RoundedRect mOutline;
    };

    static constexpr double ARROW_MM = 2.56;
    static constexpr int DEFAULT_VISIBLE_ROWS = 5;

    explicit ComboBox(bool hosted = false);

    std::string className() const override;
    /// Leaves the manager's press observers, so a destroyed combo is never told of a press.
    ~ComboBox() override;
    void focusChanged(Window* focused) override;
    bool mouseWheel(double steps) override;
    void pushTransform() override;
    void drawSelf() override;
    int layout() override;
    const ButtonStyle& getStyle() const override;
    void anyClick(PointerEvent& event) override;

    void setItems(const std::vector<std::string>& items);
    void setMaxVisibleRows(int rows) { mMaxVisibleRows = rows; }
    int getSelectedIndex() const { return mList.getSelectedIndex(); }
    std::string getSelectedText() const { return mList.getSelectedText(); }
    /// Computed by layout: the width the selected text has before the chevron, which it never touches.
    int getTextSpace() const { return mArrowX - mHalfMargin - mTextX; }
    /// Clamped; with notify the callback hears the selection even when it did not change.
    void setSelectedIndex(int index, bool notify);
    void setOnSelectionChanged(std::function<void(int)> onSelectionChanged);
    /// A hosted combo's list and highlight become the topmost children of the
    /// host (or of the combo without host) once; returns the list's parent when it already had one.
    WindowCollection* attachPopup(Window* host);
    /// Opens or closes the popup by a focus broadcast, leaving the manager's focus record alone.
    void setFocused(bool focused);
    bool isOpen() const { return mFocused; }
    SimpleList& getList() { return mList; }
    const SimpleList& getList() const { return mList; }
    const Highlight& getHighlight() const { return mHighlight; }

protected:
    std::function<void(int)> mOnSelectionChanged;

private:
    /// Tells the whole tree of the manager that the window is now focused, without storing it.
    void broadcastFocus(Window* focused);
    void toggle();

    BorderedRoundedRect mFrame;
    int mTextX = 0;
    int mTextY = 0;
    int mArrowX = 0;
    int mArrowY = 0;
    int mArrowSize = 0;
    SimpleList mList;
    bool mHosted;
    Highlight mHighlight;
    int mMaxVisibleRows = DEFAULT_VISIBLE_ROWS;
};

}  // namespace Gui
