#pragma once

#include <array>
#include <optional>
#include <string>

namespace Gui {

/// One pop-up of the notification stack. Its key is title followed by text.
struct NotificationData {
    std::string title;
    /// Line breaks split it into lines.
    std::string text;
    /// An image key such as "Misc/AlertCircle.png"; empty for none.
    std::string icon;
    /// RGBA; none takes the palette's "dlsText".
    std::optional<std::array<float, 4>> titleColour;
    /// -1 keeps the pop-up until it is closed.
    double autoHideSeconds = 8.0;
    /// Shortest display before a close request takes effect.
    double minimumSeconds = 3.0;

    bool operator==(const NotificationData&) const = default;
};

}  // namespace Gui
