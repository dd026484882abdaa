#pragma once

#include "Zava/Graphics/Drawer/BorderedRoundedRect.h"
#include "Zava/Graphics/GUI/Components/LabelText.h"
#include "Zava/Graphics/GUI/Components/Window.h"

#include <string>

namespace Gui {

/// The title bar of a flight group ("Active", "Future", "Past"): the name
/// centred in a framed bar. It takes the presses that land on it.
class GroupHeader : public Window {
public:
    explicit GroupHeader(const std::string& title);
    ~GroupHeader() override;

    std::string className() const override;
    void drawSelf() override;
    int layout() override;

    LabelText& getTitle() { return mTitle; }
    const LabelText& getTitle() const { return mTitle; }

private:
    LabelText mTitle;
    BorderedRoundedRect mFrame;
};

}  // namespace Gui
