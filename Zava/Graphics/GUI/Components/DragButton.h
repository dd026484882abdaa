#pragma once

#include "Zava/Graphics/GUI/Components/IconButton.h"

namespace Gui {

/// An icon button that fires its action once when dragged more than 6 mm in
/// its armed direction, and on a plain click until a drag has fired. Firing
/// disarms it; the owner arms the next drag with setDragDirection.
class DragButton : public IconButton {
public:
    static constexpr int NONE = 0;
    static constexpr int UP = 1;
    static constexpr int DOWN = 2;
    static constexpr int LEFT = 3;
    static constexpr int RIGHT = 4;

    DragButton(unsigned int icon, std::function<void()> action);

    std::string className() const override;
    /// Drops hover when the button moved away from under a resting pointer.
    void update(double seconds) override;
    void mouseDown(PointerEvent& event) override;
    void mouseDrag(PointerEvent& event) override;
    void onClick(PointerEvent& event) override;

    /// Arms the next drag (NONE: none) and clears fired.
    void setDragDirection(int direction);
    int getDragDirection() const { return mDirection; }
    bool hasFired() const { return mFired; }

private:
    void fire();

    int mDirection = NONE;
    bool mFired = false;
    /// Pixels, taken at construction.
    double mThreshold;
    /// The current press has fired.
    bool mConsumed = false;
};

}  // namespace Gui
