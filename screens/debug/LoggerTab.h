#pragma once

#include "Zava/Graphics/GUI/Components/ComboBox.h"
#include "Zava/Graphics/GUI/Components/LabelText.h"
#include "Zava/Graphics/GUI/Components/SimpleList.h"
#include "Zava/Graphics/GUI/Components/TextField.h"
#include "Zava/Graphics/GUI/Components/Window.h"
#include "screens/debug/DebugPageButton.h"

#include <functional>
#include <string>

namespace Gui::Private {

/// The "Logger" command page: a form of module code, level and module lines.
/// Its buttons have no action yet; a picked line fills the form.
class LoggerTab : public Window {
public:
    explicit LoggerTab(std::function<void()> back);
    std::string className() const override;
    ~LoggerTab() override;
    int layout() override;

    /// The level list opens in the host, so it can extend over the other pages.
    void attachPopupHost(Window* host);
    /// For a line "[MODU:LEVEL]": the module into the field, a known level into the selector.
    void onLinePicked(int index);

    TextField& getModuleField() { return mModule; }
    ComboBox& getLevelSelector() { return mLevel; }
    SimpleList& getModuleList() { return mModules; }

private:
    DebugPageButton mBack;
    LabelText mTitle;
    DebugPageButton mMaxAll;
    TextField mModule;
    ComboBox mLevel;
    DebugPageButton mSet;
    DebugPageButton mDelete;
    SimpleList mModules;
    DebugPageButton mRefresh;
};

}  // namespace Gui::Private
