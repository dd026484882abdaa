#pragma once

#include <string>
#include <vector>

namespace kivtest {

/// Writes an uncompressed bottom-up 24-bit BMP; rgb holds width x height
/// red-green-blue pixels, bottom row first (as the BMP reader returns them).
bool writeBmpRgb(const std::string& path, int width, int height, const std::vector<unsigned char>& rgb);

/// A width x height BMP filled with one colour.
bool writeSolidBmp(const std::string& path, int width, int height, unsigned char r, unsigned char g, unsigned char b);

}  // namespace kivtest
