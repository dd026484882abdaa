#pragma once

#include "Zava/Graphics/GUI/Components/DirectoryItem.h"

namespace Gui {

/// A grid cell: the icon in the top 60 % over a label of up to two centred lines.
class GridDirectoryItem : public DirectoryItem {
public:
    explicit GridDirectoryItem(const DirectoryEntry& entry);

    void draw(int x, int y, int width, int height, bool selected, bool pressed) override;
    void prepare(BitmapFont* font, int labelWidth) override;

private:
    static std::string iconNameFor(const DirectoryEntry& entry);
};

}  // namespace Gui
