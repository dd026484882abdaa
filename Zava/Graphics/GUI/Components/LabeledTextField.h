#pragma once

#include "Zava/Graphics/GUI/Components/LabelText.h"
#include "Zava/Graphics/GUI/Components/Window.h"

#include <functional>
#include <memory>
#include <string>

namespace Gui {

/// A row of a label followed by a field it owns; made for TextField,
/// TimeTextField and DateTextField.
template <typename Field>
class LabeledTextField : public Window {
public:
    explicit LabeledTextField(const std::string& labelText);
    ~LabeledTextField() override;

    std::string className() const override;
    /// Focuses the field with the caret at the end of its text.
    void requestFocus() override;
    int layout() override;

    std::string getText() const;
    void setText(const std::string& text, bool notify = false, bool caretToEnd = false);
    void setOnEnter(std::function<void()> callback);
    void setOnTextChanged(std::function<void(const std::string&)> callback);
    void setDisplayMode(int mode);
    void setSuggestion(const std::string& suggestion);
    void setShowSuggestionTail(bool show);
    void setInputValid(bool valid);
    void setUpperCaseMode(int mode);
    void setKeyboardPage(int page, bool allowPageSwitch, bool mixedCase);
    void setMaxLength(int maxLength);

    void setLabelWidth(int width);
    void setSizeAndLabelWidth(int width, int height, int labelWidth);
    int getLabelTextWidth() const;

    Field& getField() { return *mField; }
    LabelText& getLabel() { return mLabel; }

private:
    LabelText mLabel;
    std::unique_ptr<Field> mField;
    int mLabelWidth = 0;
};

}  // namespace Gui
