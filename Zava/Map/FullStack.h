#pragma once

class MapManager;

/// Switches on every weather product and the layer groups a user can add over them (airports,
/// navigation aids, waypoints, the selected point, the own ship, other aircraft, the grid): the
/// fullest map, as the map's benchmark and the program's pan measurement draw it.
void showFullStack(MapManager& manager);
