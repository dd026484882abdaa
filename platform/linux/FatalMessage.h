#pragma once

#include <string>

namespace kivplatform {

/// Tells the user the program is ending after an error: always on standard
/// error, and in a message box while video is up unless KIV_NO_MESSAGE_BOX is
/// "1" (tests, virtual displays).
void showFatalMessage(const std::string& caption, const std::string& text);

/// The same for an error the user can mend before the next start: the box is shown
/// even when the program ended before its window came up, as long as there is a display.
void showStartupErrorMessage(const std::string& caption, const std::string& text);

}  // namespace kivplatform
