// Keeps the screen at a case's first failure, for every case of the program: registered as it loads.

#include "tests/support/TestPaths.h"
#include "tests/support/x11/XScreenImage.h"

#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace {

namespace fs = std::filesystem;

/// At a case's first failure the screen is kept as "e2e-failures/<case>.png" in the build folder: the
/// window is gone by the time the case ends, and a picture of it tells more than a count of pixels.
class ScreenAtFailure final : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo& test) override {
        mName = test.name();
        mKept = false;
    }

    void OnTestPartResult(const ::testing::TestPartResult& result) override {
        if (!result.failed() || mKept) {
            return;
        }
        mKept = true;
        const std::optional<kivtest::ScreenImage> screen = kivtest::screenImage();
        if (!screen) {
            return;
        }
        std::vector<unsigned char> rgb;
        rgb.reserve(screen->pixels.size() * 3);
        for (const kivtest::ScreenRgb& pixel : screen->pixels) {
            rgb.insert(rgb.end(), {static_cast<unsigned char>(pixel.r), static_cast<unsigned char>(pixel.g),
                                   static_cast<unsigned char>(pixel.b)});
        }
        const fs::path folder = fs::path(kivtest::binaryDir()) / "e2e-failures";
        std::error_code error;
        fs::create_directories(folder, error);
        const fs::path file = folder / (mName + ".png");
        if (stbi_write_png(file.c_str(), screen->width, screen->height, 3, rgb.data(), screen->width * 3) != 0) {
            std::cout << "The screen at the first failure: " << file.string() << std::endl;
        }
    }

private:
    std::string mName;
    bool mKept = false;
};

// The listeners own what they are given.
const bool kScreenAtFailureListens = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(std::make_unique<ScreenAtFailure>().release());
    return true;
}();

}  // namespace
