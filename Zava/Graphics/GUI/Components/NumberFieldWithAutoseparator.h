#pragma once

#include "Zava/Graphics/GUI/Components/TextField.h"

#include <string>

namespace Gui {

/// A field of digits that puts a fixed separator in at fixed positions as the
/// user types, and takes it out again with the digit before it. Typed
/// separators and letters are refused; pasted text keeps digits and "-".
class NumberFieldWithAutoseparator : public TextField {
public:
    std::string className() const override;
    void backspace() override;
    void deleteForward() override;
    bool isTypable(int code) const override;
    void insertChar(char c) override;
    bool acceptsChar(char c) const override;

    virtual char separatorChar() const = 0;
    virtual bool isSeparatorPosition(int index) const = 0;

protected:
    /// The digits again, each separator where it belongs; the caret index stays
    /// and no one is told (the callback saw the edit before).
    void reformat();
};

}  // namespace Gui
