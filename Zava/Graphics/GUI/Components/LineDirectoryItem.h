#pragma once

#include "Zava/Graphics/GUI/Components/DirectoryItem.h"

namespace Gui {

/// A row: a small icon, the name, the extension and the date right-aligned.
class LineDirectoryItem : public DirectoryItem {
public:
    explicit LineDirectoryItem(const DirectoryEntry& entry);

    void draw(int x, int y, int width, int height, bool selected, bool pressed) override;
    void prepare(BitmapFont* font, int labelWidth) override;

    int getNameWidth() const { return mNameWidth; }

private:
    int mNameWidth = 0;
};

}  // namespace Gui
