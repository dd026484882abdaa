#pragma once

#include "Zava/Graphics/GUI/Components/TextButton.h"
#include "Zava/Graphics/GUI/Components/TitledWindow.h"

#include <functional>

namespace Gui {

/// A titled window with a "Close" button that takes the focus when shown.
class ToolWindow : public TitledWindow {
public:
    ToolWindow();
    ~ToolWindow() override;

    std::string className() const override;
    void show() override;
    void hide() override;

    void setOnVisibilityChanged(std::function<void(bool)> onChanged) { mOnVisibilityChanged = std::move(onChanged); }
    TextButton& getCloseButton() { return mCloseButton; }

protected:
    /// Runs after the window was hidden.
    virtual void onHide() {}

private:
    void tellVisibility(bool wasVisible);

    TextButton mCloseButton;
    std::function<void(bool)> mOnVisibilityChanged;
};

}  // namespace Gui
