/*
 * Checks that the window manager puts back the picture it kept when nothing in a frame has
 * changed, and draws anew when something has. A test settles the screen with frame(), reads the
 * pixels, makes a change or none, and runs frame() again. A rise in putBacks() tells that the kept
 * picture was used, no rise that the frame was drawn. straightPicture() draws the same windows
 * without that shortcut, and its pixels are the reference that the kept ones must match exactly.
 */
#include "Zava/Graphics/Drawer/FontCache.h"
#include "Zava/Graphics/Drawer/FrameKeeper.h"
#include "Zava/Graphics/Drawer/FrameRecorder.h"
#include "Zava/Graphics/Drawer/RoundedRect.h"
#include "Zava/Graphics/Drawer/TextStyle.h"
#include "Zava/Graphics/GUI/Components/Window.h"
#include "Zava/Graphics/GUI/Components/WindowManager.h"
#include "Zava/Map/Base/RedrawDemand.h"
#include "tests/support/gui/GuiDriver.h"
#include "tests/support/gui/GuiTest.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace framekeepingtest {
namespace {

/// A window filled in one colour with a line of text and, when given one, a texture in its corner.
class Panel : public Gui::Window {
public:
    // The count rises on each call, which shows that the window was asked for its drawing even
    // when the kept picture ended up on the screen. The origin is the window's top left corner
    // with y growing upwards, so -4 and -30 lie below the top edge.
    void drawSelf() override {
        ++draws;
        drawFilledRect(0, 0, 0, width(), height(), color);
        if (texture != 0) {
            drawFilledRect(texture, 4, -4, 16, 16, Color{1.0F, 1.0F, 1.0F, 1.0F});
        }
        if (!text.empty()) {
            const TextStyle style(getFontByMillimetres(3.0), Color{1.0F, 1.0F, 1.0F, 1.0F});
            style.print(text, 24, -30);
        }
    }
    Color color{0.2F, 0.4F, 0.6F, 1.0F};
    std::string text = "Idle";
    unsigned int texture = 0;
    int draws = 0;
};

/// A 160 x 120 screen with a panel at x 10..130, y 20..110 and a second one, hidden, beside it.
class FrameKeepingTest : public kivtest::GuiTest {
public:
    void SetUp() override {
        GuiTest::SetUp();
        // A skip in the base SetUp() returns from that function alone, so it has to be checked
        // here before the manager is made.
        if (IsSkipped()) {
            return;
        }
        manager = makeManager();
        if (!FrameKeeper::usable()) {
            GTEST_SKIP() << "no framebuffer blits on this context";
        }
        panel.setPosition(10, 110);
        panel.setSize(120, 90);
        manager->addChild(&panel);
        other.setPosition(100, 60);
        other.setSize(50, 40);
        other.color = Color{0.9F, 0.1F, 0.1F, 1.0F};
        other.setVisible(false);
        manager->addChild(&other);
        // Past the first frames, which load fonts and text.
        frame();
        frame();
    }

    void TearDown() override {
        if (texture != 0) {
            glDeleteTextures(1, &texture);
        }
        // The manager holds plain pointers to the two panels. Members are destroyed in reverse
        // order, panels first, so the manager is released here while its children still exist.
        manager.reset();
        GuiTest::TearDown();
    }

    /// An idle frame: past the hold of any request for frames.
    void frame() {
        clock.advanceSeconds(0.6);
        RedrawDemand::instance().expire();
        drawFrame(*manager, 0.15);
    }

    long long putBacks() const { return manager->frameKeeper().putBacks(); }

    /// The picture of a frame drawn straight, with nothing held or put back.
    std::vector<std::uint8_t> straightPicture() {
        // The request is still in force when draw() runs, because the clock does not move in
        // between. That is what makes the frame go straight to the screen; the next frame() lets
        // it run out again.
        RedrawDemand::instance().request(RedrawDemand::STANDARD_LEVEL);
        manager->draw();
        return target().pixels();
    }

    void makeTexture(const std::array<std::uint8_t, 4>& rgba) {
        std::vector<std::uint8_t> pixels(16 * 16 * 4);
        for (std::size_t i = 0; i < pixels.size(); ++i) {
            pixels[i] = rgba[i % 4];
        }
        // A second call uploads into the same texture name, so the panel's draw call looks the
        // same as before and only the content differs.
        if (texture == 0) {
            glGenTextures(1, &texture);
        }
        glBindTexture(GL_TEXTURE_2D, texture);
        // Only level 0 is uploaded. The default minifying filter of OpenGL expects mipmaps and
        // would leave the texture incomplete, so it must be replaced.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        // Tells the recorder that texture content changes, which cannot be seen from the texture
        // name in the recorded draws.
        FrameRecorder::noteTextureContent();
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 16, 16, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        glBindTexture(GL_TEXTURE_2D, 0);
        panel.texture = texture;
    }

    std::unique_ptr<Gui::WindowManager> manager;
    Panel panel;
    Panel other;
    unsigned int texture = 0;
};

TEST_F(FrameKeepingTest, IdleFramesPutBackTheKeptPictureAndStillAskEveryWindow) {
    frame();
    const std::vector<std::uint8_t> first = target().pixels();
    const long long before = putBacks();
    const int draws = panel.draws;
    for (int i = 0; i < 100; ++i) {
        frame();
    }
    EXPECT_EQ(putBacks() - before, 100);
    // Each window is asked once a frame, so what it shows is always the frame's own.
    EXPECT_EQ(panel.draws - draws, 100);
    EXPECT_EQ(target().pixels(), first);
    EXPECT_EQ(straightPicture(), first);
}

struct Change {
    const char* name;
    std::function<void(FrameKeepingTest&)> apply;
};

// Without this googletest would print a failing parameter as raw bytes.
void PrintTo(const Change& change, std::ostream* out) {
    *out << change.name;
}

// The fixture already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring a second Test base.
class FrameKeepingChangeTest : public FrameKeepingTest, public ::testing::WithParamInterface<Change> {};

TEST_P(FrameKeepingChangeTest, TheNextFrameIsDrawnAndIsTheStraightPicture) {
    frame();
    const std::vector<std::uint8_t> idle = target().pixels();
    GetParam().apply(*this);
    // Read after the change is applied, because the texture case runs frames of its own that may
    // raise the count.
    const long long before = putBacks();
    frame();
    EXPECT_EQ(putBacks(), before) << "the kept picture stood in for a changed frame";
    const std::vector<std::uint8_t> changed = target().pixels();
    EXPECT_NE(changed, idle);
    // The changed frame is kept in its turn, and is what drawing straight gives.
    frame();
    EXPECT_EQ(putBacks(), before + 1);
    EXPECT_EQ(target().pixels(), changed);
    EXPECT_EQ(straightPicture(), changed);
}

// The names become part of the test names, where googletest takes only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Changes, FrameKeepingChangeTest,
    ::testing::Values(
        Change{"colour", [](FrameKeepingTest& t) { t.panel.color = Color{0.6F, 0.4F, 0.2F, 1.0F}; }},
        Change{"text", [](FrameKeepingTest& t) { t.panel.text = "Moved"; }},
        Change{"shownWindow", [](FrameKeepingTest& t) { t.other.setVisible(true); }},
        Change{"movedWindow", [](FrameKeepingTest& t) { t.panel.setPosition(12, 110); }},
        Change{"textureUpload",
               [](FrameKeepingTest& t) {
                   t.makeTexture({255, 0, 0, 255});
                   // These frames let the red picture be kept. If the green upload then went
                   // unnoticed, red would be put back and the count would rise.
                   t.frame();
                   t.frame();
                   // The same texture name with other content.
                   t.makeTexture({0, 255, 0, 255});
               }}),
    [](const ::testing::TestParamInfo<Change>& info) { return std::string(info.param.name); });

TEST_F(FrameKeepingTest, PointerInputDrawsTheNextFrameInFullEvenWhenItChangesNothing) {
    frame();
    const std::vector<std::uint8_t> idle = target().pixels();
    const long long before = putBacks();
    // The pointer moves over the panel, which does not react to it. The frame after it is drawn in
    // full all the same, with equal pixels, and the one after that is put back again.
    kivtest::GuiDriver(*manager).move(60, 60);
    frame();
    EXPECT_EQ(putBacks(), before);
    EXPECT_EQ(target().pixels(), idle);
    frame();
    EXPECT_EQ(putBacks(), before + 1);
}

TEST_F(FrameKeepingTest, AFrameFlippingBetweenTwoLooksIsPutBackInBoth) {
    const std::vector<std::string> looks{"Idle", "Idle_"};
    std::vector<std::vector<std::uint8_t>> pictures;
    for (const std::string& look : looks) {
        panel.text = look;
        frame();
        pictures.push_back(target().pixels());
    }
    // Both looks have been drawn once by now. Even turns show "Idle" and odd ones "Idle_", so ten
    // put backs in ten turns need both pictures to be kept at once; with only the latest kept,
    // each turn would miss.
    const long long before = putBacks();
    for (int i = 0; i < 10; ++i) {
        panel.text = looks[static_cast<std::size_t>(i % 2)];
        frame();
        EXPECT_EQ(target().pixels(), pictures[static_cast<std::size_t>(i % 2)]) << "frame " << i;
    }
    EXPECT_EQ(putBacks() - before, 10);
}

TEST_F(FrameKeepingTest, ADrawIntoAnotherFramebufferMidFrameLeavesTheFrameAsDrawnStraight) {
    // A new text is drawn into its texture while the frame's draws are held.
    panel.text = "Held and then drawn";
    frame();
    const std::vector<std::uint8_t> held = target().pixels();
    EXPECT_EQ(straightPicture(), held);
}

}  // namespace
}  // namespace framekeepingtest
