/*
 * Keeps named commands with their handlers and help texts, and runs them by exact name.
 */
#include "screens/standins/DebugWindow.h"

namespace Gui {

DebugWindow::DebugWindow() : StandInPanel(120.0, 80.0, false) {}

std::string DebugWindow::className() const {
    return "DebugWindow";
}

void DebugWindow::addCommand(const std::string& name, Handler handler, const std::string& help) {
    // Adding a name again replaces its handler and help.
    mCommands[name] = {std::move(handler), help};
}

bool DebugWindow::runCommand(const std::string& name, const std::string& argument) {
    const auto found = mCommands.find(name);
    // A command registered with an empty handler counts as unknown, since calling it would throw.
    if (found == mCommands.end() || !found->second.first) {
        return false;
    }
    found->second.first(argument);
    return true;
}

}  // namespace Gui
