#pragma once

#include "Zava/Graphics/Drawer/RoundedRect.h"
#include "Zava/Graphics/GUI/Components/LabelText.h"
#include "Zava/Graphics/GUI/Components/Window.h"
#include "screens/flightlists/MultiCheckboxController.h"

#include <functional>
#include <map>
#include <string>

namespace Gui {

/// A group box as a widget: the box and a label whose text follows the state
/// ("Select All A/C" / "Deselect All A/C"), in an optional frame. Without
/// clients it is disabled, unless enabled without clients to serve as a plain
/// labelled check box.
class FramedLabeledCheckbox : public Window, public MultiCheckboxController {
public:
    static constexpr double ROW_HEIGHT_MM = 8.18;

    /// texts maps a state to its label; onChange (may be empty) hears the user's choice.
    FramedLabeledCheckbox(std::map<int, std::string> texts, std::function<void(bool)> onChange, bool boxFirst);
    ~FramedLabeledCheckbox() override;

    std::string className() const override;
    void rescale() override;
    void drawSelf() override;
    int layout() override;

    /// Also shows the state's text.
    void setState(int state) override;
    /// Then the change callback.
    void setChecked(bool checked) override;
    void updateEnabled() override;

    void setFrameVisible(bool visible) { mFrameVisible = visible; }
    void setEnabledWithoutClients(bool enabled);
    /// The widest text, three margins and the box.
    int getPreferredWidth() const;
    LabelText& getLabel() { return mLabel; }

private:
    std::map<int, std::string> mTexts;
    LabelText mLabel;
    bool mBoxFirst;
    bool mFrameVisible = true;
    bool mEnabledWithoutClients = false;
    RoundedRect mFrame;
    int mBoxSize = 0;
    std::function<void(bool)> mOnChange;
};

}  // namespace Gui
