#pragma once

class Canvas;

/// The white wind barb of a speed (knots, steps of 5) with a staff of `length`
/// pixels, cached by speed and whole pixels of length. barbLength receives the
/// horizontal extent of the barbs; the margin outputs, when asked, the 4-pixel
/// margin as a percentage of the texture's width and height.
unsigned int getWindBarbTexture(int speed, float length, float& barbLength, float* marginXPercent = nullptr,
                                float* marginYPercent = nullptr);

/// Deletes every barb texture; the speeds stay known with empty size maps.
void releaseWindBarbTextures();

namespace windbarb {
constexpr float MARGIN = 4.0f;
int canvasWidth(float length);
int canvasHeight(float length);
/// Draws the barb onto a transparent canvas of the sizes above.
void draw(int speed, float length, Canvas& canvas);
}  // namespace windbarb
