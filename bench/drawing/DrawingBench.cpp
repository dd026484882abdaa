#include "Zava/Graphics/Drawer/BorderedRoundedRect.h"
#include "Zava/Graphics/Drawer/Canvas.h"
#include "Zava/Graphics/Drawer/DrawingFrame.h"
#include "Zava/Graphics/Drawer/GlEntryPoints.h"
#include "Zava/Graphics/Drawer/GlState.h"
#include "Zava/Graphics/Drawer/IconTextures.h"
#include "Zava/Graphics/Drawer/PlainColorShader.h"
#include "Zava/Graphics/Drawer/PlainTextureShader.h"
#include "Zava/Graphics/Utils/ImageLoader.h"
#include "Zava/Graphics/Utils/ResourceFolder.h"
#include "bench/drawing/HeadlessContext.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <vector>

namespace {

// The drawing state of the 1280 x 800 target, with pixel coordinates.
GlState* drawingState(benchmark::State& state) {
    HeadlessContext& context = HeadlessContext::instance();
    if (!context.ok()) {
        state.SkipWithError(context.error().c_str());
        return nullptr;
    }
    static std::unique_ptr<GlState> drawing;
    static std::string problem;
    if (!drawing) {
        setResourceFolder(sourceFolder());
        drawing = std::make_unique<GlState>();
        glState = drawing.get();
        drawing->setProjectionMatrix(Matrix4::ortho(0, 1280, 0, 800, -1, 1));
        problem = drawingProblem(*drawing);
        drawing->setBlendMode(1);
    }
    if (!problem.empty()) {
        state.SkipWithError(problem.c_str());
        return nullptr;
    }
    state.SetLabel(context.renderer());
    return drawing.get();
}

constexpr int RECTANGLES = 10000;
const float RECTANGLE_COLOUR[4] = {0.2f, 0.6f, 1.0f, 0.8f};

// The rectangles every rectangle benchmark draws, each as the four corners of a fan.
const std::vector<std::array<float, 8>>& rectangles() {
    static const std::vector<std::array<float, 8>> all = [] {
        std::vector<std::array<float, 8>> made;
        for (int k = 0; k < RECTANGLES; ++k) {
            const auto x = static_cast<float>((k * 37) % 1240);
            const auto y = static_cast<float>((k * 53) % 770);
            made.push_back({x, y, x + 40, y, x + 40, y + 30, x, y + 30});
        }
        return made;
    }();
    return all;
}

void drawRectanglesOneByOne(PlainColorShader& shader) {
    for (const std::array<float, 8>& corners : rectangles()) {
        shader.drawQuad(corners.data(), RECTANGLE_COLOUR);
    }
}

// As the map draws its symbols: quad by quad through the drawing layer, within a frame.
void BM_StreamedRectangles(benchmark::State& state) {
    GlState* drawing = drawingState(state);
    if (drawing == nullptr) {
        return;
    }
    drawing->usePlainColorShader();
    PlainColorShader* shader = drawing->getPlainColorShader();
    for (auto _ : state) {
        {
            DrawingFrame frame;
            drawRectanglesOneByOne(*shader);
        }
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * RECTANGLES);
}
BENCHMARK(BM_StreamedRectangles)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same calls outside a frame: one upload and one draw per rectangle.
void BM_StreamedRectanglesOutsideAFrame(benchmark::State& state) {
    GlState* drawing = drawingState(state);
    if (drawing == nullptr) {
        return;
    }
    drawing->usePlainColorShader();
    PlainColorShader* shader = drawing->getPlainColorShader();
    for (auto _ : state) {
        drawRectanglesOneByOne(*shader);
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * RECTANGLES);
}
BENCHMARK(BM_StreamedRectanglesOutsideAFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// The peer: the same rectangles, with the same program and colour, in one draw from
// one buffer, filled before the run or (refilled:1) from a ready array every frame.
void BM_SingleBufferRectangles(benchmark::State& state) {
    const bool refill = state.range(0) != 0;
    GlState* drawing = drawingState(state);
    if (drawing == nullptr) {
        return;
    }
    drawing->usePlainColorShader();
    PlainColorShader* shader = drawing->getPlainColorShader();
    std::vector<float> triangles;
    triangles.reserve(static_cast<std::size_t>(RECTANGLES) * 12);
    for (const std::array<float, 8>& corners : rectangles()) {
        for (const int corner : {0, 1, 2, 0, 2, 3}) {
            triangles.push_back(corners[static_cast<std::size_t>(2 * corner)]);
            triangles.push_back(corners[static_cast<std::size_t>(2 * corner + 1)]);
        }
    }
    GLuint buffer = 0;
    gl::glGenBuffers(1, &buffer);
    gl::glBindBuffer(GL_ARRAY_BUFFER, buffer);
    const auto bytes = static_cast<GLsizeiptr>(triangles.size() * sizeof(float));
    gl::glBufferData(GL_ARRAY_BUFFER, bytes, triangles.data(), GL_STATIC_DRAW);
    for (auto _ : state) {
        gl::glBindBuffer(GL_ARRAY_BUFFER, buffer);
        if (refill) {
            gl::glBufferData(GL_ARRAY_BUFFER, bytes, triangles.data(), GL_STREAM_DRAW);
        }
        shader->prepareBufferDraw(RECTANGLE_COLOUR);
        glDrawArrays(GL_TRIANGLES, 0, RECTANGLES * 6);
        glFinish();
    }
    // The position array points into the buffer about to go.
    const GLint position = gl::glGetAttribLocation(shader->getProgram(), "vertexPosition");
    gl::glDisableVertexAttribArray(static_cast<GLuint>(position));
    gl::glBindBuffer(GL_ARRAY_BUFFER, 0);
    gl::glDeleteBuffers(1, &buffer);
    state.SetItemsProcessed(state.iterations() * RECTANGLES);
}
BENCHMARK(BM_SingleBufferRectangles)->ArgName("refilled")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TexturedQuads(benchmark::State& state) {
    GlState* drawing = drawingState(state);
    if (drawing == nullptr) {
        return;
    }
    std::vector<unsigned char> texels(64 * 64 * 4, 200);
    const unsigned int texture = createTextureFromPixels(64, 64, 4, texels.data());
    drawing->usePlainTextureShader();
    PlainTextureShader* shader = drawing->getPlainTextureShader();
    constexpr int COUNT = 1000;
    const float texCoords[8] = {0, 0, 1, 0, 1, 1, 0, 1};
    for (auto _ : state) {
        for (int k = 0; k < COUNT; ++k) {
            const float x = static_cast<float>((k * 37) % 1216);
            const float y = static_cast<float>((k * 53) % 736);
            const float quad[8] = {x, y, x + 64, y, x + 64, y + 64, x, y + 64};
            shader->drawTexturedQuad(quad, texCoords, texture, true);
        }
        glFinish();
    }
    glDeleteTextures(1, &texture);
    state.SetItemsProcessed(state.iterations() * COUNT);
}
BENCHMARK(BM_TexturedQuads)->Unit(benchmark::kMillisecond)->UseRealTime();

// Software fills of an icon-sized canvas; items are fills.
void BM_CanvasFills(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    const float s = static_cast<float>(size);
    const Color colour{0.9f, 0.5f, 0.1f, 0.7f};
    for (auto _ : state) {
        Canvas canvas(size, size, Color{0, 0, 0, 0});
        canvas.fillRect(s * 0.1f, s * 0.1f, s * 0.6f, s * 0.6f, colour);
        canvas.fillCircle(s * 0.5f, s * 0.5f, s * 0.3f, colour);
        canvas.fillTriangle(0, 0, s - 1, s * 0.2f, s * 0.3f, s - 1, colour);
        benchmark::DoNotOptimize(canvas.getPixels().data());
    }
    state.SetItemsProcessed(state.iterations() * 3);
}
BENCHMARK(BM_CanvasFills)->Arg(32)->Arg(64);

// A list panel as the dispatcher's flight list draws it: the panel's filled background
// and, over it, rows each with a filled background and a one-pixel outline.
void BM_GuiListPanel(benchmark::State& state) {
    GlState* drawing = drawingState(state);
    if (drawing == nullptr) {
        return;
    }
    // The white shading texture, which the program makes with its window manager.
    initIconTextures();
    RoundedRect panel;
    panel.setFilled(true);
    panel.setPosition(0, 760);
    panel.setSize(300, 740);
    panel.setColor(Color{0.1f, 0.1f, 0.1f, 1.0f});
    std::vector<BorderedRoundedRect> rows(14);
    for (std::size_t k = 0; k < rows.size(); ++k) {
        BorderedRoundedRect& row = rows[k];
        row.setColors(Color{0.2f, 0.2f, 0.2f, 1.0f}, Color{0.5f, 0.5f, 0.5f, 1.0f});
        row.setBorder(1.0, 0);
        row.setRoundedCorners(false);
        row.setPosition(4, 750 - static_cast<int>(k) * 52);
        row.setSize(290, 50);
    }
    for (auto _ : state) {
        {
            DrawingFrame frame;
            for (int copy = 0; copy < 4; ++copy) {
                panel.draw();
                for (BorderedRoundedRect& row : rows) {
                    row.draw();
                }
            }
        }
        glFinish();
    }
}
BENCHMARK(BM_GuiListPanel)->Unit(benchmark::kMillisecond)->UseRealTime();

// Twenty filled rectangles over the whole target: the rasteriser's cost of a window's
// plain background, pixel for pixel.
void BM_GuiFullTargetFills(benchmark::State& state) {
    GlState* drawing = drawingState(state);
    if (drawing == nullptr) {
        return;
    }
    // The white shading texture, which the program makes with its window manager.
    initIconTextures();
    RoundedRect fill;
    fill.setFilled(true);
    fill.setPosition(0, 800);
    fill.setSize(1280, 800);
    fill.setColor(Color{0.1f, 0.1f, 0.1f, 1.0f});
    for (auto _ : state) {
        {
            DrawingFrame frame;
            for (int copy = 0; copy < 20; ++copy) {
                fill.draw();
            }
        }
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * 20);
}
BENCHMARK(BM_GuiFullTargetFills)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
