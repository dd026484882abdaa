#pragma once

#include "Zava/Graphics/Drawer/GlState.h"
#include "Zava/Graphics/Drawer/Matrix4.h"
#include "Zava/Graphics/Utils/ResourceFolder.h"
#include "tests/support/CapturingLogWriter.h"
#include "tests/support/GlTarget.h"
#include "tests/support/TestPaths.h"

#include <memory>

/// A headless target with a drawing state whose projection maps pixel
/// coordinates (origin bottom-left) onto it, shaders read from the source tree.
class DrawingGlTest : public kivtest::GlTest {
protected:
    explicit DrawingGlTest(int width = 64, int height = 64) : kivtest::GlTest(width, height), mW(width), mH(height) {}

    void SetUp() override {
        kivtest::GlTest::SetUp();
        if (IsSkipped()) {
            return;
        }
        setResourceFolder(kivtest::sourceDir());
        state = std::make_unique<GlState>();
        glState = state.get();
        state->setProjectionMatrix(Matrix4::ortho(0, static_cast<float>(mW), 0, static_cast<float>(mH), -1, 1));
    }

    void TearDown() override {
        glState = nullptr;
        state.reset();
        setResourceFolder("");
        kivtest::GlTest::TearDown();
    }

    /// Four corners of an axis-aligned box as a triangle fan.
    static std::array<float, 8> box(float x0, float y0, float x1, float y1) { return {x0, y0, x1, y0, x1, y1, x0, y1}; }

    kivtest::CapturingLogWriter log;
    std::unique_ptr<GlState> state;

private:
    int mW;
    int mH;
};
