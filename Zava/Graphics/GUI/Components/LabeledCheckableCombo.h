#pragma once

#include "Zava/Graphics/GUI/Components/CheckBox.h"
#include "Zava/Graphics/GUI/Components/ComboBoxMinutes.h"
#include "Zava/Graphics/GUI/Components/LabelText.h"
#include "Zava/Graphics/GUI/Components/Window.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace Gui {

/// A settings row: a check box that enables a minutes combo, and a label.
/// Its popup lives in a host window (attachPopup).
class LabeledCheckableCombo : public Window {
public:
    static constexpr double COMBO_WIDTH_MM = 26.0;
    static constexpr double PREFERRED_HEIGHT_MM = 8.18;

    /// Told (checked, minutes) when the box is toggled or a value is picked.
    using OnChange = std::function<void(bool, int)>;

    LabeledCheckableCombo(const std::string& label, OnChange onChange);

    std::string className() const override;
    ~LabeledCheckableCombo() override;
    void removeAllChildren() override;
    int layout() override;

    void setOnChange(OnChange onChange);
    void setItems(const std::vector<std::string>& texts, const std::vector<int>& minutes);
    void setMaxVisibleRows(int rows);
    WindowCollection* attachPopup(Window* host);
    void setText(const std::string& text);
    std::pair<bool, int> getValue() const;
    /// The combo is enabled when checked; onChange hears of the box only with notify.
    void setValue(bool checked, int minutes, bool notify);
    int getPreferredHeight() const;

    CheckBox& getBox() { return mBox; }
    ComboBoxMinutes& getCombo() { return mMinutes; }
    const LabelText& getLabel() const { return mText; }

private:
    CheckBox mBox;
    LabelText mText;
    ComboBoxMinutes mMinutes;
    OnChange mOnChange;
};

}  // namespace Gui
