#pragma once

#include <chrono>
#include <string>

namespace kivtest {

/// Asks the top-level window of that title on the X display named by DISPLAY
/// to close, as a window manager's close button does (a WM_DELETE_WINDOW
/// client message). Waits up to the limit for the window to appear; false
/// when it did not or no display could be opened.
bool sendCloseRequest(const std::string& windowTitle, std::chrono::milliseconds limit);

}  // namespace kivtest
