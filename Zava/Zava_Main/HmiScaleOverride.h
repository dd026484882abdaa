#pragma once

#include <optional>

/// The screen scale factor the start-up sets: 1.4 in dispatcher mode, replaced
/// by 1 / "Display"/"OverrideHmiScale" when that setting is above 0; none when
/// neither applies and the display's own scale stays.
std::optional<double> hmiScaleFactor(bool dispatcherMode, double overrideHmiScale);
