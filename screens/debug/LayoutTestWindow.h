#pragma once

#include "Zava/Graphics/GUI/Components/Group.h"
#include "Zava/Graphics/GUI/Components/TextButton.h"

#include <memory>
#include <string>
#include <vector>

namespace Gui {

/// A developer's view of how rows and stacks place cells: nine rows of buttons
/// labelled "Def" (default cell size) or "Fill" (stretched to share the free
/// width) and a "Close" button.
class LayoutTestWindow : public Group {
public:
    static constexpr double CELL_WIDTH_MM = 28.86;
    static constexpr double CELL_HEIGHT_MM = 8.18;
    static constexpr int ROW_COUNT = 9;

    LayoutTestWindow();
    ~LayoutTestWindow() override;

    std::string className() const override;
    int layout() override;

    /// The cells of one row (0..8), left to right; empty outside.
    std::vector<TextButton*> getRow(int row) const;
    TextButton& getCloseButton() { return mCloseButton; }

private:
    std::vector<std::unique_ptr<TextButton>> mCells;
    TextButton mCloseButton;
};

}  // namespace Gui
