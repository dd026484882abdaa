#pragma once

#include "Zava/Graphics/GUI/Components/LabelText.h"
#include "Zava/Graphics/GUI/Components/Window.h"
#include "screens/debug/DebugPageButton.h"

#include <functional>
#include <string>

class DebugConsole;

namespace Gui::Private {

/// The "Connect" command page: the simulated AID connection and requests to the ground services now.
class ConnectTab : public Window {
public:
    ConnectTab(DebugConsole& console, std::function<void()> back);
    std::string className() const override;
    ~ConnectTab() override;
    int layout() override;

private:
    static void requestCustomization();
    static void sendEfbState();
    static void requestFlights();

    DebugConsole* mConsole;
    DebugPageButton mBack;
    LabelText mTitle;
    DebugPageButton mAid;
    DebugPageButton mRequestCustomization;
    DebugPageButton mEfbState;
    DebugPageButton mRequestAircraft;
};

}  // namespace Gui::Private
