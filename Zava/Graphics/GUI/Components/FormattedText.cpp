/*
 * Holds a run of text blocks and acts as the window around them: pointer events are turned into
 * block coordinates and offered to the blocks, and the window takes its size from their layout. A
 * press goes to every block, each drag tells them whether it still counts as a click, and the
 * release ends it. After addBlock or clearBlocks the positions and the size are stale until
 * arrangeBlocks runs.
 */
#include "Zava/Graphics/GUI/Components/FormattedText.h"

#include "Zava/Graphics/Drawer/GlState.h"
#include "Zava/Graphics/GUI/Components/PointerEvent.h"

#include <algorithm>

namespace Gui {

std::string FormattedText::className() const {
    return "FormattedText";
}

double FormattedText::blockX(const PointerEvent& event) const {
    return event.x - left();
}

// The blocks hang down from the top edge with y up, so a point inside the window gives zero or
// less: with top() at 300, an event at 280 becomes -20.
double FormattedText::blockY(const PointerEvent& event) const {
    return event.y - top();
}

void FormattedText::mouseDown(PointerEvent& event) {
    for (const std::unique_ptr<TextBlock>& block : mBlocks) {
        block->pointerDown(blockX(event), blockY(event));
    }
    Window::mouseDown(event);
}

void FormattedText::mouseDrag(PointerEvent& event) {
    // The window's handling first, so that the tolerance counts this move.
    Window::mouseDrag(event);
    const bool valid = isPressWithinClickTolerance();
    for (const std::unique_ptr<TextBlock>& block : mBlocks) {
        block->setPressValid(valid);
    }
}

void FormattedText::mouseUp(PointerEvent& event) {
    for (const std::unique_ptr<TextBlock>& block : mBlocks) {
        block->pointerUp(blockX(event), blockY(event));
    }
    Window::mouseUp(event);
    // The press is over: whatever it armed and did not click goes back to rest.
    for (const std::unique_ptr<TextBlock>& block : mBlocks) {
        block->setPressValid(false);
    }
}

void FormattedText::onClick(PointerEvent& event) {
    for (const std::unique_ptr<TextBlock>& block : mBlocks) {
        if (block->click(blockX(event), blockY(event))) {
            return;
        }
    }
}

void FormattedText::drawSelf() {
    // Two passes over the blocks, so the shader is set twice per draw and not twice per block.
    glState->usePlainTextureShader();
    for (const std::unique_ptr<TextBlock>& block : mBlocks) {
        block->drawText();
    }
    glState->usePlainColorShader();
    for (const std::unique_ptr<TextBlock>& block : mBlocks) {
        block->drawDecoration();
    }
}

void FormattedText::addBlock(std::unique_ptr<TextBlock> block) {
    // A null block is dropped here, so the loops over mBlocks can dereference without a check.
    if (block) {
        mBlocks.push_back(std::move(block));
    }
}

void FormattedText::clearBlocks() {
    mBlocks.clear();
}

void FormattedText::arrangeBlocks() {
    Point start;
    int widest = 0;
    double lastHeight = 0.0;
    for (const std::unique_ptr<TextBlock>& block : mBlocks) {
        start = block->layout(start);
        widest = std::max(widest, start.x);
        lastHeight = block->getBox().top - block->getBox().bottom;
    }
    // start.y falls as lines are added, so subtracting it adds the lines above the last block: a
    // last box 20 high with start.y at -40 gives 60. Without blocks the size is 0 by 0.
    setSize(widest, static_cast<int>(lastHeight) - start.y);
}

std::string FormattedText::getText() const {
    std::string text;
    for (const std::unique_ptr<TextBlock>& block : mBlocks) {
        text += block->getText();
    }
    return text;
}

}  // namespace Gui
