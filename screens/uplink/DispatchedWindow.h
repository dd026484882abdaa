#pragma once

#include "Zava/Graphics/GUI/Components/FixedWindow.h"
#include "Zava/Graphics/GUI/Components/LabelText.h"

#include <string>

namespace Gui {

/// "Dispatched as <id>": the banner shown while the application dispatches a
/// flight. Its top-right corner sits on the anchor, so a longer id grows it to the left.
class DispatchedWindow : public FixedWindow {
public:
    static constexpr double TEXT_HEIGHT_MM = 5.5375;
    static constexpr const char* PREFIX = "Dispatched as ";

    DispatchedWindow();
    ~DispatchedWindow() override;

    std::string className() const override;
    void rescale() override;
    int layout() override;

    void setDispatchedAs(const std::string& text);
    const std::string& getText() const { return mLabel.getText(); }
    /// The top-right corner.
    void setAnchor(int right, int top);

    const LabelText& getLabel() const { return mLabel; }

private:
    /// Size from the text, top-right corner on the anchor.
    void place();

    int mAnchorRight = 0;
    int mAnchorTop = 0;
    LabelText mLabel;
};

}  // namespace Gui
