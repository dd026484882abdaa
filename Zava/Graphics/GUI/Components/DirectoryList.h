#pragma once

#include "Zava/Graphics/GUI/Components/DirectoryEntry.h"
#include "Zava/Graphics/GUI/Components/DirectoryItem.h"
#include "Zava/Graphics/GUI/Components/GridList.h"

#include <memory>
#include <string>
#include <vector>

namespace Gui {

/// A folder's entries as a grid of square cells, each an icon over a two-line
/// label. One tap opens a drive or folder; a file is selected by its first tap
/// and reported by the second. Holding a cell for two seconds shows its full
/// label and date in a tip. While loading the empty list shows "Loading" with
/// running dots, once loaded and empty "No Files". Filled only through
/// addEntry, on the GUI thread.
class DirectoryList : public GridList {
public:
    class LongNameTip;

    static constexpr double HOLD_SECONDS = 2.0;
    static constexpr double DOTS_PERIOD_SECONDS = 4.0;

    DirectoryList();
    std::string className() const override;
    ~DirectoryList() override;
    void update(double seconds) override;
    void mouseDown(PointerEvent& event) override;
    void mouseUp(PointerEvent& event) override;
    void mouseDrag(PointerEvent& event) override;
    /// A void press leaves no tip behind.
    void mouseCancel() override;
    void onClick(PointerEvent& event) override;
    void drawSelf() override;
    int layout() override;
    /// Not for directory lists: throws std::runtime_error.
    void setItems(const std::vector<std::string>& items) override;
    /// Not for directory lists: throws std::runtime_error.
    void addItem(const std::string& item) override;
    void removeItems(int first, int end) override;
    void clear() override;
    std::string getSelectedText() const override;
    void drawCell(int index, int x, int y) override;

    /// The index of the cell under a screen point, or NO_SELECTION.
    virtual int cellAt(int x, int y) const;
    virtual std::unique_ptr<DirectoryItem> createItem(const DirectoryEntry& entry);

    void addEntry(const DirectoryEntry& entry);
    void setLoading(bool loading);
    bool isLoading() const { return mLoading; }
    /// What the empty list shows: "Loading" and its dots, or "No Files".
    std::string getEmptyText() const;
    const LongNameTip& getTip() const { return *mTip; }
    bool isTipShown() const;
    int getPressedIndex() const { return mPressedIndex; }
    const std::vector<std::unique_ptr<DirectoryItem>>& getDirectoryItems() const { return mDirectoryItems; }
    int getItemWidth() const { return mItemWidth; }
    int getItemHeight() const { return mItemHeight; }

protected:
    void prepareItems(int labelWidth);
    /// The type of the entry at an index, -1 outside.
    int typeAt(int index) const;

    std::unique_ptr<LongNameTip> mTip;
    int mItemWidth = 0;
    int mItemHeight = 0;
    int mColumnGap = 0;
    int mPressedIndex = NO_SELECTION;
    double mPressSeconds = 0.0;
    bool mLoading = false;
    double mDotsSeconds = 0.0;
    std::vector<std::unique_ptr<DirectoryItem>> mDirectoryItems;
};

}  // namespace Gui
