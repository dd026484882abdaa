#pragma once

#include "Zava/Graphics/GUI/Components/LabelText.h"
#include "Zava/Graphics/GUI/Components/Window.h"
#include "screens/debug/DebugPageButton.h"

#include <functional>
#include <string>

class DebugConsole;

namespace Gui::Private {

/// The "Crash" command page: the console's crash tests, at once or at the next frame.
class CrashTab : public Window {
public:
    CrashTab(DebugConsole& console, std::function<void()> back);
    std::string className() const override;
    ~CrashTab() override;
    int layout() override;

private:
    DebugConsole* mConsole;
    DebugPageButton mBack;
    LabelText mTitle;
    DebugPageButton mStack;
    DebugPageButton mAbort;
    DebugPageButton mSegv;
    DebugPageButton mDeferredSegv;
    DebugPageButton mExcept;
    DebugPageButton mDeferredExcept;
};

}  // namespace Gui::Private
