#pragma once

#include "Zava/Graphics/GUI/Components/ButtonDialog.h"

#include <string>

namespace Gui {

/// Tells the dispatcher that a saved profile was stored under another name,
/// because another profile of the same name was saved at the same time.
class ProfileRenamedDialog : public ButtonDialog {
public:
    ProfileRenamedDialog();

    std::string className() const override;

    /// The names go into the message as they are, each in double quotation marks.
    void setNames(const std::string& oldName, const std::string& newName);
    const std::string& getOldName() const { return mOldName; }
    const std::string& getNewName() const { return mNewName; }
    const std::string& getMessage() const { return mMessage; }

private:
    std::string mOldName;
    std::string mNewName;
    std::string mMessage;
};

}  // namespace Gui
