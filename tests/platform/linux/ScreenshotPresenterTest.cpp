/*
 * Draws a two-coloured frame, lets the screenshot presenter write it as a PNG while it passes the
 * calls on to the presenter it wraps, and reads the file back to compare pixels. The tests choose
 * the moment through a flag that a hook reads, and count the close requests instead of closing
 * anything. The request tests need no graphics: they give the parser made-up environments through
 * a lookup function.
 */
#include "platform/linux/ScreenshotPresenter.h"
#include "tests/support/GlTarget.h"
#include "tests/support/TempDir.h"

#include <GL/gl.h>
#include <gtest/gtest.h>
#include <stb_image.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

using kivplatform::ScreenshotPresenter;
using kivplatform::ScreenshotRequest;

/// The window's presenter, writing down what it was asked.
class RecordingPresenter : public kivplatform::IFramePresenter {
public:
    bool hasGlContext() const override { return true; }
    void presentFrame() override { calls.push_back("present"); }
    void firstFrameDrawn() override { calls.push_back("first"); }

    std::vector<std::string> calls;
};

// Decoded pixels, four bytes each, with row 0 at the top.
struct Png {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
    std::array<std::uint8_t, 4> at(int x, int y) const {
        // Widened before multiplying, so the product is not computed in int. In a picture 64 wide,
        // (10, 2) starts at (2 * 64 + 10) * 4 = 552.
        const auto i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
    }
};

// When the file cannot be decoded, rgba stays empty and at() has nothing to read.
Png readPng(const std::filesystem::path& path) {
    Png png;
    int channels = 0;
    // The flag is process-wide, and the program's image loader, run by other tests, sets it.
    stbi_set_flip_vertically_on_load(0);
    // Asking for 4 channels gives RGBA whatever the file holds; a file without alpha reads as 255.
    stbi_uc* data = stbi_load(path.c_str(), &png.width, &png.height, &channels, 4);
    if (data != nullptr) {
        png.rgba.assign(data, data + static_cast<std::size_t>(png.width) * static_cast<std::size_t>(png.height) * 4);
        stbi_image_free(data);
    }
    return png;
}

class ScreenshotPresenterTest : public kivtest::GlTest {
protected:
    ScreenshotPresenterTest() : GlTest(64, 48) {}

    /// The top half red, the bottom half half-transparent blue.
    void drawFrame() {
        glEnable(GL_SCISSOR_TEST);
        // GL counts y from the bottom, so rows 24 to 47 are the top half. The scissor box limits
        // glClear, which would otherwise fill the whole target.
        glScissor(0, 24, 64, 24);
        glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glScissor(0, 0, 64, 24);
        // The alpha of 0.5 is there to show that the written picture is opaque all the same.
        glClearColor(0.0f, 0.0f, 1.0f, 0.5f);
        glClear(GL_COLOR_BUFFER_BIT);
        // Left on, the box would also clip whatever is drawn next.
        glDisable(GL_SCISSOR_TEST);
    }

    // The hooks point back to the fixture, so a test can change ready after the presenter is made.
    // The frame size they report has to match the 64 x 48 target.
    ScreenshotPresenter makePresenter(bool exitAfter) {
        ScreenshotRequest request;
        request.path = (folder.path() / "shot.png").string();
        request.exitAfter = exitAfter;
        ScreenshotPresenter::Hooks hooks;
        hooks.ready = [this] { return ready; };
        hooks.frameSize = [](int& width, int& height) {
            width = 64;
            height = 48;
        };
        hooks.requestClose = [this] { ++closeRequests; };
        return ScreenshotPresenter(window, request, hooks);
    }

    kivtest::TempDir folder;
    RecordingPresenter window;
    bool ready = false;
    int closeRequests = 0;
};

// The first present comes before the moment: it is passed on and writes nothing. In the picture
// row 2 is red and row 45 blue, although GL's row 0 is the bottom one; without the turn the two
// would be swapped.
TEST_F(ScreenshotPresenterTest, TheFirstFrameAfterTheMomentIsWrittenTopRowFirstAndOpaque) {
    ScreenshotPresenter presenter = makePresenter(false);
    drawFrame();
    presenter.presentFrame();
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "shot.png"));

    ready = true;
    drawFrame();
    presenter.presentFrame();
    const Png png = readPng(folder.path() / "shot.png");
    ASSERT_EQ(png.width, 64);
    ASSERT_EQ(png.height, 48);
    EXPECT_EQ(png.at(10, 2), (std::array<std::uint8_t, 4>{255, 0, 0, 255}));
    EXPECT_EQ(png.at(10, 45), (std::array<std::uint8_t, 4>{0, 0, 255, 255}));
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "shot.png.partial"));
    EXPECT_EQ(window.calls, (std::vector<std::string>{"present", "present"}));
    EXPECT_EQ(closeRequests, 0);
}

TEST_F(ScreenshotPresenterTest, OnePictureIsTakenAndTheCloseIsRequestedOnceWhenAsked) {
    ScreenshotPresenter presenter = makePresenter(true);
    ready = true;
    drawFrame();
    presenter.presentFrame();
    ASSERT_TRUE(std::filesystem::exists(folder.path() / "shot.png"));
    // Removed so that a second picture would show itself by bringing the file back.
    std::filesystem::remove(folder.path() / "shot.png");
    presenter.presentFrame();
    presenter.firstFrameDrawn();
    EXPECT_TRUE(presenter.isTaken());
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "shot.png"));
    EXPECT_EQ(closeRequests, 1);
    EXPECT_EQ(window.calls, (std::vector<std::string>{"present", "present", "first"}));
}

TEST(ScreenshotRequestTest, TheSwitchesAreReadFromTheEnvironment) {
    struct Case {
        std::map<std::string, std::string> variables;
        bool requested;
        std::string when;
        bool exitAfter;
    };
    // An empty path counts as no request, a missing moment becomes "map", and "0" leaves the exit
    // switch off. In the two rows without a request only requested is compared.
    for (const Case& c : {
             Case{{}, false, "", false},
             Case{{{"KIV_SCREENSHOT", ""}}, false, "", false},
             Case{{{"KIV_SCREENSHOT", "/tmp/a.png"}}, true, "map", false},
             Case{{{"KIV_SCREENSHOT", "/tmp/a.png"}, {"KIV_SCREENSHOT_WHEN", "weather"}}, true, "weather", false},
             Case{{{"KIV_SCREENSHOT", "/tmp/a.png"}, {"KIV_EXIT_AFTER_SCREENSHOT", "1"}}, true, "map", true},
             Case{{{"KIV_SCREENSHOT", "/tmp/a.png"}, {"KIV_EXIT_AFTER_SCREENSHOT", "0"}}, true, "map", false},
         }) {
        // Like getenv, null stands for a variable that is not set. The text returned belongs to
        // the row, which outlives the call.
        const auto request = ScreenshotRequest::fromEnvironment([&c](const char* name) -> const char* {
            const auto found = c.variables.find(name);
            return found == c.variables.end() ? nullptr : found->second.c_str();
        });
        ASSERT_EQ(request.has_value(), c.requested);
        if (request) {
            EXPECT_EQ(request->path, "/tmp/a.png");
            EXPECT_EQ(request->when, c.when);
            EXPECT_EQ(request->exitAfter, c.exitAfter);
        }
    }
}

}  // namespace

namespace {

TEST(ScreenshotRequestTest, TheWaitForTheMomentIsAWholeNumberOfSecondsOrTheDefault) {
    struct Case {
        const char* limit;
        std::chrono::seconds expected;
    };
    // Only a whole positive number in range is taken: "120" gives 120 s, while zero, a negative, a
    // trailing letter as in "12s" and the eleven-digit number all give the default.
    for (const Case& c : {Case{nullptr, ScreenshotRequest::DEFAULT_LIMIT}, Case{"", ScreenshotRequest::DEFAULT_LIMIT},
                          Case{"120", std::chrono::seconds(120)}, Case{"1", std::chrono::seconds(1)},
                          Case{"0", ScreenshotRequest::DEFAULT_LIMIT}, Case{"-5", ScreenshotRequest::DEFAULT_LIMIT},
                          Case{"12s", ScreenshotRequest::DEFAULT_LIMIT}, Case{"ten", ScreenshotRequest::DEFAULT_LIMIT},
                          Case{"99999999999", ScreenshotRequest::DEFAULT_LIMIT}}) {
        const auto request = ScreenshotRequest::fromEnvironment([&c](const char* name) -> const char* {
            if (std::string(name) == "KIV_SCREENSHOT") {
                return "/tmp/a.png";
            }
            return std::string(name) == "KIV_SCREENSHOT_LIMIT" ? c.limit : nullptr;
        });
        ASSERT_TRUE(request.has_value());
        // A null pointer must not be streamed as text, so the unset row gets a word of its own.
        EXPECT_EQ(request->limit, c.expected) << (c.limit != nullptr ? c.limit : "(unset)");
    }
}

}  // namespace
