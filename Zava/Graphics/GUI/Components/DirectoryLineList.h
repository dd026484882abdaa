#pragma once

#include "Zava/Graphics/GUI/Components/DirectoryList.h"

namespace Gui {

/// A directory list of one column of rows: small icon, name, extension, date.
class DirectoryLineList : public DirectoryList {
public:
    DirectoryLineList();
    std::string className() const override;
    int layout() override;
    void drawCell(int index, int x, int y) override;
    std::unique_ptr<DirectoryItem> createItem(const DirectoryEntry& entry) override;
};

}  // namespace Gui
