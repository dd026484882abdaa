#pragma once

#include "screens/standins/StandInDialog.h"

#include <functional>
#include <string>

namespace Gui {

/// Stand-in. The acceptance of the licence agreement. A labelled panel until the real window is built.
class WindowsEulaWindow : public StandInDialog {
public:
    WindowsEulaWindow();

    std::string className() const override;

    /// Run when the user accepts the agreement.
    void setActionCallback(std::function<void()> callback) { mAction = std::move(callback); }
    void accept();
    /// The agreement text shown above the window, or hidden.
    void showTextArea(bool shown) { mTextAreaShown = shown; }
    bool isTextAreaShown() const { return mTextAreaShown; }

private:
    std::function<void()> mAction;
    bool mTextAreaShown = false;
};

}  // namespace Gui
