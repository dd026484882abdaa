#pragma once

class BitmapFont;

/// The process-wide fonts by pixel height (rounded to a whole number); a font is
/// made and loaded at its first request and kept for the whole run. Never null:
/// a font whose file failed to load measures zero widths and draws nothing.
BitmapFont* getFontByPixels(double pixels);
/// The font of a text height in millimetres on the current display.
BitmapFont* getFontByMillimetres(double millimetres);

/// Forgets every font, for an OpenGL context that is replaced by another.
void releaseFonts();
