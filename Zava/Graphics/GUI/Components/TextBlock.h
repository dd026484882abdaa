#pragma once

#include "Zava/Graphics/GUI/Components/Geometry.h"

#include <string>

class BitmapFont;

namespace Gui {

/// One piece of a formatted text: laid out from a start point (the top of the
/// current line) in the owning window's frame, it returns where the next piece
/// starts. Pointer positions are in the same frame.
class TextBlock {
public:
    /// In the owning window's frame, set by layout.
    struct Box {
        double left = 0.0;
        double right = 0.0;
        double bottom = 0.0;
        double top = 0.0;
    };

    /// The font is the caller's (a window's text style font) and must outlive the block.
    explicit TextBlock(BitmapFont* font) : mFont(font) {}
    TextBlock(const TextBlock&) = delete;
    TextBlock& operator=(const TextBlock&) = delete;
    virtual ~TextBlock() = default;

    virtual Point layout(Point start) = 0;
    /// Strictly inside the box.
    virtual bool contains(double x, double y) const;
    virtual void drawText() {}
    virtual void drawDecoration() {}
    virtual std::string getText() const { return {}; }
    /// True when the block took the press.
    virtual bool pointerDown([[maybe_unused]] double x, [[maybe_unused]] double y) { return false; }
    virtual bool pointerUp([[maybe_unused]] double x, [[maybe_unused]] double y) { return false; }
    /// Whether the current press still counts as a click.
    virtual void setPressValid([[maybe_unused]] bool valid) {}
    /// True when the block acted on the click.
    virtual bool click([[maybe_unused]] double x, [[maybe_unused]] double y) { return false; }

    const Box& getBox() const { return mBox; }
    BitmapFont* getFont() const { return mFont; }

protected:
    BitmapFont* mFont;
    Box mBox;
};

}  // namespace Gui
