#pragma once

#include "Zava/Graphics/Drawer/Color.h"

namespace Gui {

/// The look of a button: one record per interaction state and a size, which
/// is the text height in millimetres for text buttons and the icon's edge as a
/// fraction of the button's smaller side for icon buttons. A plain value:
/// buttons keep their own copy.
struct ButtonStyle {
    /// The look of a button in one state.
    struct State {
        int borderWidth = 1;
        bool borderShown = true;
        bool backgroundShown = true;
        /// The text colour and the icon's tint.
        Color text{1.0f, 1.0f, 1.0f, 1.0f};
        Color border{1.0f, 1.0f, 1.0f, 1.0f};
        Color background{1.0f, 1.0f, 1.0f, 1.0f};
        /// 0: the frame's own texture.
        unsigned int outlineTexture = 0;
        unsigned int fillTexture = 0;

        bool operator==(const State&) const = default;
    };

    State normal;
    State hover;
    State pressed;
    State selected;
    State disabled;
    double size = 0.0;

    /// The look that applies: disabled, else pressed (a press that started
    /// inside still counts as a click), else hover (highlighted), else selected,
    /// else normal.
    const State& lookFor(bool enabled, bool pressedWithinClickTolerance, bool highlighted, bool isSelected) const;
};

}  // namespace Gui
