/*
 * Loads a splash picture, can turn it, works out where it goes in a window and produces the bytes
 * to draw. Images are held as four-channel pixels with the top row first; loadRgbaImage flips the
 * loader's rows into that order and splashPixels flips them back while scaling. The functions
 * share no state, and the placement's width and height are suited to be the size given to
 * splashPixels.
 */
#include "platform/linux/SplashImage.h"

#include "Zava/Graphics/Utils/ImageLoader.h"

#include <cstddef>

namespace kivplatform {

SplashPlacement splashPlacement(int windowWidth, int windowHeight, int imageWidth, int imageHeight) {
    SplashPlacement p;
    // An image 1000x500 in a window 800x600 is narrowed by 1.25 to 800x400 and lands at 0,100. The
    // checks for a positive window size keep the divisions below from dividing by zero.
    if (windowWidth < windowHeight || windowHeight >= imageHeight) {
        p.width = imageWidth;
        p.height = imageHeight;
        if (windowWidth < imageWidth && windowWidth > 0) {
            p.width = windowWidth;
            p.height = static_cast<int>(imageHeight / (static_cast<double>(imageWidth) / windowWidth));
        }
    } else if (windowHeight > 0) {
        // An image 400x600 in a window 800x300 is halved to 200x300 and lands at 300,0.
        p.height = windowHeight;
        p.width = static_cast<int>(imageWidth / (static_cast<double>(imageHeight) / windowHeight));
    }
    p.x = windowWidth / 2 - p.width / 2;
    p.y = windowHeight / 2 - p.height / 2;
    return p;
}

// An image 3 wide and 2 high becomes 2 wide and 3 high; its new top left pixel is the old bottom
// left one. The pixel buffer must hold width x height x 4 bytes.
RgbaImage rotateClockwise(const RgbaImage& image) {
    RgbaImage turned;
    turned.width = image.height;
    turned.height = image.width;
    turned.pixels.resize(image.pixels.size());
    for (int row = 0; row < turned.height; ++row) {
        for (int column = 0; column < turned.width; ++column) {
            // The new top row is the old left column, read from the bottom up.
            const std::size_t from = (static_cast<std::size_t>(image.height - 1 - column) * image.width + row) * 4;
            const std::size_t to = (static_cast<std::size_t>(row) * turned.width + column) * 4;
            for (int channel = 0; channel < 4; ++channel) {
                turned.pixels[to + channel] = image.pixels[from + channel];
            }
        }
    }
    return turned;
}

std::vector<unsigned char> splashPixels(const RgbaImage& image, int width, int height) {
    if (width <= 0 || height <= 0 || image.width <= 0 || image.height <= 0) {
        return {};
    }
    std::vector<unsigned char> rgb(static_cast<std::size_t>(width) * height * 3);
    for (int row = 0; row < height; ++row) {
        // Nearest-pixel scaling, multiplying before dividing to keep the fraction. For 4 source
        // rows and a height of 2, target row 0 reads row 2 and target row 1 reads row 0; the
        // result stays below image.height.
        const int sourceRow = static_cast<int>(static_cast<long>(height - 1 - row) * image.height / height);
        for (int column = 0; column < width; ++column) {
            const int sourceColumn = static_cast<int>(static_cast<long>(column) * image.width / width);
            const unsigned char* source =
                &image.pixels[(static_cast<std::size_t>(sourceRow) * image.width + sourceColumn) * 4];
            unsigned char* target = &rgb[(static_cast<std::size_t>(row) * width + column) * 3];
            const int alpha = source[3];
            for (int channel = 0; channel < 3; ++channel) {
                // Blends over white: a channel of 100 with alpha 128 becomes (12800 + 32385) /
                // 255, which is 177. Alpha 0 gives 255, alpha 255 the channel itself.
                target[channel] = static_cast<unsigned char>((source[channel] * alpha + 255 * (255 - alpha)) / 255);
            }
        }
    }
    return rgb;
}

RgbaImage loadRgbaImage(const std::string& path) {
    int width = 0;
    int height = 0;
    int channels = 0;
    unsigned char* loaded = loadImagePixels(path, width, height, channels);
    RgbaImage image;
    if (loaded == nullptr || channels < 1 || channels > 4) {
        freeImagePixels(loaded);
        return image;
    }
    image.width = width;
    image.height = height;
    image.pixels.resize(static_cast<std::size_t>(width) * height * 4);
    for (int row = 0; row < height; ++row) {
        // The loader gives the bottom row first.
        const unsigned char* source = loaded + static_cast<std::size_t>(height - 1 - row) * width * channels;
        for (int column = 0; column < width; ++column, source += channels) {
            unsigned char* target = &image.pixels[(static_cast<std::size_t>(row) * width + column) * 4];
            // One or two channels mean grey, copied to red, green and blue; a second channel is
            // then the alpha. Without an alpha channel the pixel is opaque.
            const bool grey = channels < 3;
            target[0] = source[0];
            target[1] = grey ? source[0] : source[1];
            target[2] = grey ? source[0] : source[2];
            target[3] = channels == 4 ? source[3] : channels == 2 ? source[1] : 255;
        }
    }
    // The pixels have been copied, so the loader's buffer is given back here, as on the early
    // return.
    freeImagePixels(loaded);
    return image;
}

}  // namespace kivplatform
