#pragma once

#include <string>
#include <vector>

namespace icongen {

/// Draws every symbol, METAR, dispatcher, legend and toolbar image the program
/// looks up by name and writes them under dataFolder (".../Data/"). Returns the
/// paths written, relative to dataFolder; an empty list when a file could not be written.
std::vector<std::string> writeSymbolImages(const std::string& dataFolder);

}  // namespace icongen
