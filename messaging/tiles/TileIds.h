#pragma once

// Tile ids are a geodesy record now; this name stays until its last includers move.
#include "flightplan/geodesy/TileIds.h"
