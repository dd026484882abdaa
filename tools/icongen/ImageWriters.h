#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace icongen {

/// Writes RGBA pixels, top row first, as a PNG; creates the folder. False on failure.
bool writePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba);

/// Writes RGB pixels, top row first, as an uncompressed bottom-up 24-bit BMP; creates the folder.
bool writeBmp(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgb);

}  // namespace icongen
