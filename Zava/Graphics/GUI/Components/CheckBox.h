#pragma once

#include "Zava/Graphics/GUI/Components/ButtonBase.h"

#include <functional>

namespace Gui {

/// A box that is checked, unchecked or partial (a bar, which wins over the
/// tick). A click clears partial and toggles. All check boxes share one style,
/// built from the palette on first use.
class CheckBox : public ButtonBase {
public:
    CheckBox();

    std::string className() const override;
    /// Clears partial, then toggles.
    void onClick(PointerEvent& event) override;
    void drawSelf() override;
    const ButtonStyle& getStyle() const override;
    /// Tells onChange only when notify is set; partial is left as it is.
    virtual void setChecked(bool checked, bool notify);
    /// Always tells onChange.
    virtual void toggle();

    bool isChecked() const { return mChecked; }
    bool isPartial() const { return mPartial; }
    void setPartial(bool partial) { mPartial = partial; }
    void setOnChange(std::function<void(bool)> onChange) { mOnChange = std::move(onChange); }

    /// The shared style is built again from the palette at its next use.
    static void resetSharedStyle();

private:
    bool mChecked = false;
    bool mPartial = false;
    std::function<void(bool)> mOnChange;
};

}  // namespace Gui
