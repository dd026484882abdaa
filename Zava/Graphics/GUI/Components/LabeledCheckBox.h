#pragma once

#include "Zava/Graphics/GUI/Components/CheckBox.h"
#include "Zava/Graphics/GUI/Components/LabelText.h"
#include "Zava/Graphics/GUI/Components/Window.h"

#include <functional>
#include <string>

namespace Gui {

/// A check box followed by its label, always of its natural size: a square box
/// of the standard edge, a margin and the label's text. Only the box takes the
/// pointer.
class LabeledCheckBox : public Window {
public:
    LabeledCheckBox(const std::string& text, std::function<void(bool)> onChange);

    std::string className() const override;
    /// The natural size, whatever size was set.
    int width() const override;
    int height() const override;
    int layout() override;

    bool isChecked() const { return mBox.isChecked(); }
    void setChecked(bool checked, bool notify) { mBox.setChecked(checked, notify); }
    /// Box and label together.
    void setEnabled(bool enabled);
    void setOnChange(std::function<void(bool)> onChange) { mOnChange = std::move(onChange); }
    CheckBox& getBox() { return mBox; }
    LabelText& getLabel() { return mLabel; }

private:
    CheckBox mBox;
    LabelText mLabel;
    std::function<void(bool)> mOnChange;
};

}  // namespace Gui
