#pragma once

#include "Zava/Graphics/Drawer/RoundedRect.h"
#include "Zava/Graphics/GUI/Components/Window.h"
#include "screens/map/UrlButton.h"

#include <memory>
#include <string>
#include <vector>

namespace Gui {

/// A white bar of buttons that start the applications of the outside EFB suite,
/// the last one standing for this program and disabled. The window manager builds
/// one but never puts it in the window tree.
class AirbusToolbar : public Window {
public:
    /// Every suite link ends in this path and query.
    static constexpr const char* LAUNCH_SUFFIX = "/launch?x-source=airkiv";

    AirbusToolbar();

    std::string className() const override;
    void drawSelf() override;
    /// Buttons as high as the bar, one and a half times as wide, centred.
    int layout() override;

    void setMargin(int pixels);
    const std::vector<std::shared_ptr<UrlButton>>& getButtons() const { return mButtons; }

private:
    void addButton(std::shared_ptr<UrlButton> button);

    std::vector<std::shared_ptr<UrlButton>> mButtons;
    int mMargin = 2;
    RoundedRect mBackground;
};

}  // namespace Gui
