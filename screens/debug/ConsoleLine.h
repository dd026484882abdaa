#pragma once

#include <string>

class DebugConsole;

namespace Gui::Private {

/// Runs a line through the console registry as if it had been typed; a
/// command's failure is logged and leaves the page usable.
void runConsoleLine(DebugConsole& console, const std::string& line);

}  // namespace Gui::Private
