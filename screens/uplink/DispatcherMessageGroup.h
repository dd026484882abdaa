#pragma once

#include "Zava/Graphics/GUI/Components/Group.h"
#include "Zava/Graphics/GUI/Components/MultilineTextField.h"

#include <string>

namespace Gui {

/// "Message": the dispatcher's free text to the crew, at most 200 characters.
class DispatcherMessageGroup : public Group {
public:
    static constexpr int MAX_LENGTH = 200;
    static constexpr double HEIGHT_MM = 32.0;

    DispatcherMessageGroup();

    std::string className() const override;
    int layout() override;

    void addChildren();
    std::string getText() const { return mText.getText(); }
    void setText(const std::string& text) { mText.setText(text); }
    /// The crew sees the dispatcher's message read-only.
    void setEditable(bool editable) { mText.setEnabled(editable); }
    int getPreferredHeight() const;

    MultilineTextField& getTextField() { return mText; }

private:
    MultilineTextField mText;
};

}  // namespace Gui
