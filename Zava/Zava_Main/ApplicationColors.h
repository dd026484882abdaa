#pragma once

#include <string>

/// The colour file of the whole program, "Data/GUI/colors.cfg" in the resources folder.
std::string applicationColorFilePath();

/// Reads the colour file once and fills the three colour tables from it, the
/// named colours first (the other two take defaults from them). The file is
/// untrusted: a missing, unreadable or non-object file is logged at WARN and
/// every colour keeps its default; a value that is not a colour keeps that
/// colour's default. GUI thread only.
void loadApplicationColors();
