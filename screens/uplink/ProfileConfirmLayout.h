#pragma once

namespace Gui {

class TitledWindow;
class Window;

/// Sizes a profile confirmation to its title (never narrower than two
/// buttons) and places Cancel and the confirming button in a row below it.
void layoutProfileConfirmation(TitledWindow& dialog, Window& cancel, Window& confirm);

}  // namespace Gui
