#include "screens/debug/ConsoleLine.h"

#include "framework/console/DebugConsole.h"
#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"

#include <exception>

namespace Gui::Private {

namespace {
using zuz::modules::DRAW;
}

void runConsoleLine(DebugConsole& console, const std::string& line) {
    try {
        console.execute(line);
    } catch (const std::exception& error) {
        // A button press must not take the program down with a failing command.
        ZUZ_LOG(zuz::LOG_ERROR, DRAW, "Command " << line << " failed: " << error.what());
    }
}

}  // namespace Gui::Private
