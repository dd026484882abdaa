#pragma once

#include "Zava/Graphics/Drawer/BorderedRoundedRect.h"
#include "Zava/Graphics/Drawer/RoundedRect.h"
#include "Zava/Graphics/GUI/Components/LabelText.h"
#include "Zava/Graphics/GUI/Components/MouseOverWindow.h"

#include <functional>
#include <string>

namespace Gui {

/// One device of the device selection: its name on a framed row. The highlight outline is drawn by the
/// dialog above everything else, so that it is not covered by the next row's frame.
class AidSelectionButton : public MouseOverWindow {
public:
    AidSelectionButton(const std::string& deviceName, std::function<void()> onClick);
    ~AidSelectionButton() override;

    std::string className() const override;
    void drawSelf() override;
    void onClick(PointerEvent& event) override;
    int layout() override;

    /// The name plus four inner margins.
    int getPreferredWidth() const;
    const std::string& getDeviceName() const { return mLabel.getText(); }
    /// In the button's own coordinates.
    void drawHighlight() const;

private:
    std::function<void()> mOnClick;
    LabelText mLabel;
    BorderedRoundedRect mBackground;
    RoundedRect mHighlight;
};

}  // namespace Gui
