#pragma once

#include "Zava/Graphics/GUI/Components/FixedWindow.h"
#include "Zava/Graphics/GUI/Components/Icon.h"
#include "Zava/Graphics/GUI/Components/LabelText.h"

#include <string>

namespace Gui {

/// The badge naming the aircraft connection in use ("AID", "A/C COM") beside a check mark; its
/// top-right corner sits on the anchor.
class ConnectionWindow : public FixedWindow {
public:
    static constexpr double TEXT_HEIGHT_MM = 5.5375;
    static constexpr const char* ICON = "Misc/Checkmark.png";

    ConnectionWindow();
    ~ConnectionWindow() override;

    std::string className() const override;
    void rescale() override;
    int layout() override;

    void setText(const std::string& text);
    const std::string& getText() const { return mLabel.getText(); }
    /// The top-right corner.
    void setAnchor(int x, int y);

    const LabelText& getLabel() const { return mLabel; }
    const Icon& getIcon() const { return mIcon; }

private:
    /// Size from the text and icon, top-right corner on the anchor.
    void place();

    int mAnchorX = 0;
    int mAnchorY = 0;
    LabelText mLabel;
    Icon mIcon;
};

}  // namespace Gui
