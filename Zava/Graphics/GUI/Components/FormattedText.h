#pragma once

#include "Zava/Graphics/GUI/Components/TextBlock.h"
#include "Zava/Graphics/GUI/Components/Window.h"

#include <memory>
#include <string>
#include <vector>

namespace Gui {

/// Rich text: a sequence of owned blocks (strings, shortened strings, links,
/// line breaks) laid out line by line from the window's top-left corner. The
/// owner rebuilds the blocks when the content changes and then arranges them,
/// which also sizes the window; the window's own layout does not.
class FormattedText : public Window {
public:
    FormattedText() = default;

    std::string className() const override;
    void mouseDown(PointerEvent& event) override;
    void mouseUp(PointerEvent& event) override;
    void mouseDrag(PointerEvent& event) override;
    /// The first block that acts on the click takes it.
    void onClick(PointerEvent& event) override;
    void drawSelf() override;

    void addBlock(std::unique_ptr<TextBlock> block);
    void clearBlocks();
    /// Lays the blocks out and sizes the window to them: as wide as the widest
    /// line, as high as the lines (a final line break adds an empty one).
    void arrangeBlocks();
    /// Every block's text in order.
    std::string getText() const;
    const std::vector<std::unique_ptr<TextBlock>>& getBlocks() const { return mBlocks; }

private:
    /// The pointer in the frame of the blocks: from the window's top-left corner, y up.
    double blockX(const PointerEvent& event) const;
    double blockY(const PointerEvent& event) const;

    std::vector<std::unique_ptr<TextBlock>> mBlocks;
};

}  // namespace Gui
