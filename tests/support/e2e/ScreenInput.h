#pragma once

// Pointer and key input on the test's X display as a person gives it.

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace kivtest::e2e {

inline constexpr const char* XDOTOOL = "/usr/bin/xdotool";

/// A point on the observation slider's bar, about 80 minutes before now, on the 1280x800 screen.
inline constexpr int kObservationSliderX = 300;
inline constexpr int kObservationSliderY = 788;

/// Input through xdotool, for what the helpers below do not give. Never with "--sync": it waits, within the
/// tool's time here, for the pointer to move, which on a loaded machine ran out; the server takes the tool's
/// requests in their order anyway, so a click follows the move that came before it.
bool xdotool(const std::vector<std::string>& arguments, const std::filesystem::path& output);

bool clickAt(int x, int y, const std::filesystem::path& output);

/// Wheel notches over x, y: up for positive notches.
bool wheelAt(int x, int y, int notches, const std::filesystem::path& output);

/// A left-button drag from x, y through the points.
bool dragThrough(int x, int y, const std::vector<std::pair<int, int>>& through, const std::filesystem::path& output);

/// A key or chord by its X name ("Return", "ctrl+a"), times times.
bool pressKey(const std::string& name, int times, const std::filesystem::path& output);

bool typeText(const std::string& text, const std::filesystem::path& output);

}  // namespace kivtest::e2e
