#pragma once

#include "Zava/Graphics/GUI/Components/ScrollWindow.h"

#include <string>

namespace Gui {

/// The scrolled rows of the related-airports list; neighbouring rows share their border line.
class ContentWindow : public ScrollWindow {
public:
    ContentWindow();

    std::string className() const override;
    /// Left to the sliding panel below, except on the scroll bar.
    void mouseDown(PointerEvent& event) override;
    void mouseDrag(PointerEvent& event) override;
};

}  // namespace Gui
