#pragma once

#include <cstddef>
#include <string>

/// Decodes an image file (PNG through stb_image), flipped so that the bottom row
/// comes first. Null pixels when the file cannot be opened or decoded; the
/// caller frees them with stbi_image_free (or freeImagePixels).
unsigned char* loadImagePixels(const std::string& path, int& width, int& height, int& channels);
void freeImagePixels(unsigned char* pixels);

/// The image as an OpenGL texture; 0 when it cannot be loaded.
unsigned int LoadOpenGLTexture(const std::string& path, int& width, int& height);
unsigned int LoadOpenGLTexture(const std::string& path);

/// A linear-filtered, edge-clamped texture of 1 to 4 channels of bytes.
unsigned int createTextureFromPixels(int width, int height, int channels, const unsigned char* pixels);

/// Reads an uncompressed, bottom-up 24-bit BMP into red-green-blue bytes
/// (allocated with new[]). A file that cannot be opened leaves the outputs as
/// they were; a file that is not such a BMP, or is shorter than its pixels, is
/// refused with a log line and leaves pixels null.
void loadBmpRgb(const std::string& path, int& width, int& height, unsigned char*& pixels);

/// Copies 3-byte pixels swapping the first and third byte of each.
void bgrToRgb(const unsigned char* source, unsigned char* destination, std::size_t byteCount);
