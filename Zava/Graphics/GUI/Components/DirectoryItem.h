#pragma once

#include "Zava/Graphics/Drawer/TextStyle.h"
#include "Zava/Graphics/GUI/Components/DirectoryEntry.h"

#include <string>

namespace Gui {

/// How one entry of a directory list is drawn: its icon and its label as
/// prepared for the cell. The label is shown in Latin-1 whatever bytes the
/// file system gave. GUI thread only.
class DirectoryItem {
public:
    /// The icon is looked up as "FileBrowser/<iconName>.png".
    DirectoryItem(const DirectoryEntry& entry, const std::string& iconName);
    virtual ~DirectoryItem() = default;
    DirectoryItem(const DirectoryItem&) = delete;
    DirectoryItem& operator=(const DirectoryItem&) = delete;

    /// (x, y) is the cell's upper-left corner.
    virtual void draw(int x, int y, int width, int height, bool selected, bool pressed) = 0;
    /// Splits the label for a width, measured with the font.
    virtual void prepare(BitmapFont* font, int labelWidth) = 0;

    const DirectoryEntry& getEntry() const { return mEntry; }
    const std::string& getLine1() const { return mLine1; }
    const std::string& getLine2() const { return mLine2; }
    /// The label as shown, in Latin-1.
    const std::string& getShownLabel() const { return mShownLabel; }
    int getIcon() const { return mIcon; }

protected:
    static const Color& colourFor(bool selected, bool pressed);

    DirectoryEntry mEntry;
    std::string mShownLabel;
    int mIcon = -1;
    TextStyle mTextStyle;
    std::string mLine1;
    std::string mLine2;
};

}  // namespace Gui
