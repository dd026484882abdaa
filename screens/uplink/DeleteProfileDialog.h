#pragma once

#include "Zava/Graphics/GUI/Components/TextButton.h"
#include "Zava/Graphics/GUI/Components/TitledWindow.h"

#include <functional>
#include <string>

namespace Gui {

/// Asks whether a profile is to be deleted; the owner hides it.
class DeleteProfileDialog : public TitledWindow {
public:
    DeleteProfileDialog(std::function<void()> onDelete, std::function<void()> onCancel);

    std::string className() const override;
    int layout() override;

    /// Also names it in the title.
    void setProfileName(const std::string& name);
    const std::string& getProfileName() const { return mProfileName; }

    TextButton& getDeleteButton() { return mDeleteButton; }
    TextButton& getCancelButton() { return mCancelButton; }

private:
    std::string mProfileName;
    TextButton mDeleteButton;
    TextButton mCancelButton;
};

}  // namespace Gui
