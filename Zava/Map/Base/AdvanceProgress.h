#pragma once

/// Moves an eased slider or time bar on: adds seconds x rate to progress,
/// capped at 1. Returns false, progress unchanged, when it already was at 1.
bool advanceProgress(double seconds, float rate, float& progress);
