#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace kivtest {

/// Where a window lies on the screen of the X display named by DISPLAY.
struct WindowArea {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    int screenWidth = 0;
    int screenHeight = 0;

    /// The whole window lies on the screen.
    bool onScreen() const {
        return left >= 0 && top >= 0 && left + width <= screenWidth && top + height <= screenHeight;
    }
};

/// The area of the window of that title, once it is shown; waits up to the limit for it.
/// None when it was not shown in time or no display could be opened.
std::optional<WindowArea> windowArea(const std::string& windowTitle, std::chrono::milliseconds limit);

}  // namespace kivtest
