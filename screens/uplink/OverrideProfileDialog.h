#pragma once

#include "Zava/Graphics/GUI/Components/TextButton.h"
#include "Zava/Graphics/GUI/Components/TitledWindow.h"

#include <functional>
#include <string>

namespace Gui {

/// Asks whether an existing profile is to be overwritten; the owner hides it.
class OverrideProfileDialog : public TitledWindow {
public:
    explicit OverrideProfileDialog(std::function<void()> onCancel);

    std::string className() const override;
    int layout() override;

    /// OK calls it; it must be set before OK can be pressed.
    void setOnOk(std::function<void()> onOk) { mOnOk = std::move(onOk); }
    /// Also names it in the title.
    void setProfileName(const std::string& name);
    const std::string& getProfileName() const { return mProfileName; }

    TextButton& getOkButton() { return mOkButton; }
    TextButton& getCancelButton() { return mCancelButton; }

private:
    std::string mProfileName;
    std::function<void()> mOnOk;
    TextButton mOkButton;
    TextButton mCancelButton;
};

}  // namespace Gui
