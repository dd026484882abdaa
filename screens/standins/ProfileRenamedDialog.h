#pragma once

#include "Zava/Graphics/GUI/Components/ButtonDialog.h"

#include <string>

namespace Gui {

/// Stand-in. The notice that a profile was renamed. A labelled panel until the real window is built.
class ProfileRenamedDialog : public ButtonDialog {
public:
    ProfileRenamedDialog();

    std::string className() const override;

    void setNames(const std::string& oldName, const std::string& newName);
    const std::string& getOldName() const { return mOldName; }
    const std::string& getNewName() const { return mNewName; }

private:
    std::string mOldName;
    std::string mNewName;
};

}  // namespace Gui
