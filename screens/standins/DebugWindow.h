#pragma once

#include "screens/standins/StandInPanel.h"

#include <functional>
#include <map>
#include <string>

namespace Gui {

/// Stand-in. The developer's console window. A labelled panel until the real window is built.
class DebugWindow : public StandInPanel {
public:
    DebugWindow();

    std::string className() const override;

    using Handler = std::function<void(const std::string& argument)>;
    void addCommand(const std::string& name, Handler handler, const std::string& help);
    bool hasCommand(const std::string& name) const { return mCommands.count(name) != 0; }
    /// False for an unknown command.
    bool runCommand(const std::string& name, const std::string& argument);

private:
    std::map<std::string, std::pair<Handler, std::string>> mCommands;
};

}  // namespace Gui
