#pragma once

#include "PeltoCore/PeltoSer/include/Any.h"

/// Fills the map colour table (MapColors) from the colour configuration, in
/// table order, each missing or unreadable entry taking its default; a derived
/// default follows its base colour as configured. Throws std::runtime_error,
/// changing nothing, unless initColors has read the basic colours first.
void initMapColors(const zuz::ServiceProperties& config);
