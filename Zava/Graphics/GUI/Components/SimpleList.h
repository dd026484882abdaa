#pragma once

#include "Zava/Graphics/Drawer/BorderedRoundedRect.h"
#include "Zava/Graphics/Drawer/Color.h"
#include "Zava/Graphics/Drawer/GlyphQuads.h"
#include "Zava/Graphics/GUI/Components/VerticalSlider.h"
#include "Zava/Graphics/GUI/Components/Window.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Gui {

/// A one-column list of text rows with one selection, scrolled by dragging the
/// rows, by the wheel or by its scroll bar, whose value is the index of the row
/// at the top (the fraction is how far that row is scrolled out).
///
/// The texts may be replaced, appended or removed from any thread: only they and
/// their count are shared, under the list's mutex. A change made on another
/// thread is only recorded; the GUI thread (the one that built the list) applies
/// its effects on the scroll bar, the selection and the layout at its next update
/// or draw. Callbacks run on the GUI thread without the mutex held.
class SimpleList : public Window {
public:
    static constexpr int NO_SELECTION = -1;
    static constexpr double CLICK_TOLERANCE_MM = 5.0;
    static constexpr double SCROLL_BAR_WIDTH_MM = 4.0;

    SimpleList();

    std::string className() const override;
    ~SimpleList() override;
    void update(double seconds) override;
    void mouseDown(PointerEvent& event) override;
    void mouseDrag(PointerEvent& event) override;
    bool mouseWheel(double steps) override;
    void onClick(PointerEvent& event) override;
    void drawSelf() override;
    int layout() override;

    /// Any thread. With no selection the first item becomes selected.
    virtual void setItems(const std::vector<std::string>& items);
    /// Any thread; the scroll bar is not re-evaluated.
    virtual void addItem(const std::string& item);
    /// Any thread; erases first..end-1, an invalid range is ignored; the selection index stays.
    virtual void removeItems(int first, int end);
    /// Any thread; also drops the selection.
    virtual void clear();
    virtual std::string getSelectedText() const;
    /// Takes effect at the next setItems: more items than this show the scroll bar.
    virtual void setMaxVisibleRows(int rows);
    /// Lays out the visible rows from the first, under the mutex.
    virtual void buildRows(int first, double fraction, int width);
    /// Drawn over the rows inside the list's clip; nothing here.
    virtual void drawExtra(int first, double fraction);
    virtual void scrollToSelection();

    /// Any thread; empty outside 0..count-1.
    std::string getItemText(int index) const;
    /// Any thread.
    std::vector<std::string> getItems() const;
    /// Any thread.
    int getCount() const { return mCount.load(); }
    bool isEmpty() const { return getCount() == 0; }
    int getSelectedIndex() const { return mSelected; }
    /// The scroll bar's position 0..1.
    double getScrollPosition() const { return mScrollBar.getPosition(); }
    /// The index of the row at the top, fraction included.
    double getScrollValue() const { return mScrollBar.value(); }
    /// Clamped into the items; an unchanged selection notifies only when forced.
    /// Without notification the row is scrolled into view; a notification does nothing else.
    void setSelectedIndex(int index, bool force, bool notify);
    void setOnSelectionChanged(std::function<void(int)> onSelectionChanged);
    void notifySelection();
    void setScrollBarVisible(bool visible);
    bool isScrollBarShown() const { return mScrollBarShown; }
    /// 0..1, telling the scroll bar's observer.
    void setScrollPosition(double position);
    /// As the top row when above the view, as the bottom row when below it.
    void scrollToRow(int row);
    void setTextHeightMm(double millimetres);
    /// The frame's inner colour.
    void setBorderColor(const Color& color);
    void setSeparatorColor(const Color& color);
    int updateRowHeight();
    int getRowHeight() const { return mRowHeight; }
    int getVisibleRows() const { return mVisibleRows; }
    VerticalSlider& getScrollBar() { return mScrollBar; }
    const VerticalSlider& getScrollBar() const { return mScrollBar; }

protected:
    /// Runs the effects of text changes made since the last call (GUI thread).
    void applyItemChanges();
    /// Whether the caller is the thread that built the list.
    bool onGuiThread() const { return std::this_thread::get_id() == mGuiThread; }
    void markRowsDirty() { mRowsDirty = true; }

    BorderedRoundedRect mFrame;
    Color mSeparatorColor;
    VerticalSlider mScrollBar;
    GlyphQuads mRowsLayout;
    GlyphQuads mSelectedRowLayout;
    std::vector<float> mSeparatorVertices;
    bool mRowsDirty = true;
    double mTextHeightMm = TEXT_HEIGHT_MM;
    int mRowHeight = 10;
    int mMaxVisibleRows = 0;
    int mScrollBarWidth = 0;
    bool mScrollBarShown = false;
    int mVisibleRows = 0;
    double mVisibleRowsExact = 0.0;
    double mScrollAtPress = 0.0;
    int mSelected = NO_SELECTION;
    std::function<void(int)> mOnSelectionChanged;

    mutable std::mutex mMutex;
    std::vector<std::string> mItems;  // guarded by mMutex
    std::atomic<int> mCount{0};

private:
    enum Change : int { NONE = 0, CHANGED = 1, REPLACED = 2, CLEARED = 4 };

    /// Records a change of the texts (under the mutex) and runs its effects at once on the GUI thread.
    void noteChange(int change);
    void installScrollBarCallback();
    void buildSeparators(int first, double fraction, int width);

    const std::thread::id mGuiThread;
    int mPendingChanges = NONE;  // guarded by mMutex
    std::atomic<bool> mChangesPending{false};
};

}  // namespace Gui
