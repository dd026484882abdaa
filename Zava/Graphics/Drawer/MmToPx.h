#pragma once

#include <utility>

/// Whole screen pixels of a length in millimetres on the current display.
int mmToPx(double millimetres);
std::pair<int, int> mmToPxPair(double widthMm, double heightMm);
