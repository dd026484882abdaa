/*
 * Times three stages of text drawing: laying out glyph quads, wrapping text to a width, and making
 * a texture of a short label. Each benchmark first asks benchFont for a 16-pixel font, which
 * brings up the GL context, a temporary resource tree and the shared glState as needed. A null
 * result means that the benchmark has already been marked as skipped and must return before using
 * the font.
 */
#include "Zava/Graphics/Drawer/BitmapFont.h"
#include "Zava/Graphics/Drawer/FontCache.h"
#include "Zava/Graphics/Drawer/GlState.h"
#include "Zava/Graphics/Drawer/NamedColors.h"
#include "Zava/Graphics/Drawer/TextTexture.h"
#include "Zava/Graphics/Drawer/TextTextureOutline.h"
#include "Zava/Graphics/Utils/ResourceFolder.h"
#include "bench/drawing/HeadlessContext.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// An installation tree of the source tree's shaders and the fonts the build
// rendered beside this program (build/Data/fonts), removed at exit.
class BenchResourceTree {
public:
    // mkdtemp replaces the X characters in pattern with the name it made. If it fails, root stays
    // empty and the destructor removes nothing.
    BenchResourceTree() {
        std::string pattern = (std::filesystem::temp_directory_path() / "kivbench.XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            return;
        }
        root = pattern;
        // Two levels up from the running program is taken as the build folder, so the program must
        // sit in a direct subfolder of it.
        const std::filesystem::path build = std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path();
        // The error is collected but not examined, so a failed link does not throw. It shows
        // later, as a failed drawingProblem or a font without a texture.
        std::error_code error;
        std::filesystem::create_directories(root / "Data", error);
        std::filesystem::create_directory_symlink(std::filesystem::path(sourceFolder()) / "Data" / "Map",
                                                  root / "Data" / "Map", error);
        std::filesystem::create_directory_symlink(build / "Data" / "fonts", root / "Data" / "fonts", error);
    }
    ~BenchResourceTree() {
        std::error_code error;
        if (!root.empty()) {
            // remove_all deletes the symbolic links themselves and does not follow them, so the
            // source and build folders are untouched.
            std::filesystem::remove_all(root, error);
        }
    }
    std::filesystem::path root;
};

BitmapFont* benchFont(benchmark::State& state) {
    HeadlessContext& context = HeadlessContext::instance();
    if (!context.ok()) {
        state.SkipWithError(context.error().c_str());
        return nullptr;
    }
    static BenchResourceTree tree;
    static std::unique_ptr<GlState> drawing;
    static std::string problem;
    // Set on each call and before GlState and the font are made, so that both are loaded with this
    // tree as the resource folder.
    setResourceFolder(tree.root.string());
    // A GlState that already exists is reused without a new drawing check, and problem then stays
    // empty.
    if (glState == nullptr) {
        drawing = std::make_unique<GlState>();
        glState = drawing.get();
        drawing->setProjectionMatrix(Matrix4::ortho(0, 1280, 0, 800, -1, 1));
        problem = drawingProblem(*drawing);
    }
    if (!problem.empty()) {
        state.SkipWithError(problem.c_str());
        return nullptr;
    }
    BitmapFont* font = getFontByPixels(16);
    if (font->getTexture() == 0) {
        state.SkipWithError("no font in build/Data/fonts");
        return nullptr;
    }
    state.SetLabel(context.renderer());
    return font;
}

// 1,000 lines of 80 characters of briefing-like text.
std::vector<std::string> sampleLines() {
    static const char* const words[] = {"METAR", "EDDF", "121350Z", "27012KT", "9999", "FEW030", "SCT045",
                                        "BKN100", "18/09",  "Q1015",   "NOSIG",   "TEMPO", "-SHRA",  "CB"};
    std::vector<std::string> lines;
    // The fixed seed gives the same text in each run, which keeps timings comparable. The unsigned
    // product wraps by definition, and the shift skips the low bits, which repeat after short
    // periods in such a generator. The 14 must match the number of words.
    unsigned seed = 12345;
    for (int k = 0; k < 1000; ++k) {
        std::string line;
        while (line.size() < 80) {
            seed = seed * 1103515245u + 12345u;
            line += words[(seed >> 16) % 14];
            line += ' ';
        }
        // The loop can overshoot to 87 characters, when a seven-letter word and its space follow
        // 79, so the tail is cut to exactly 80.
        line.resize(80);
        lines.push_back(line);
    }
    return lines;
}

void BM_LayoutLines(benchmark::State& state) {
    BitmapFont* font = benchFont(state);
    if (font == nullptr) {
        return;
    }
    const std::vector<std::string> lines = sampleLines();
    GlyphQuads quads;
    for (auto _ : state) {
        // Cleared and not remade, so a pass does not carry over the quads of the one before.
        quads.clear();
        int y = 0;
        for (const std::string& line : lines) {
            font->layoutText(line, 0, y, quads);
            y += font->getLineHeight();
        }
        benchmark::DoNotOptimize(quads.positions.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(lines.size()));
}
BENCHMARK(BM_LayoutLines)->Unit(benchmark::kMicrosecond);

void BM_WrapLines(benchmark::State& state) {
    BitmapFont* font = benchFont(state);
    if (font == nullptr) {
        return;
    }
    std::string text;
    for (const std::string& line : sampleLines()) {
        text += line;
        text += '\n';
    }
    const int width = static_cast<int>(state.range(0));
    std::vector<std::string> wrapped;
    for (auto _ : state) {
        wrapped.clear();
        font->wrapLines(text, width, 2, wrapped);
        benchmark::DoNotOptimize(wrapped.data());
    }
    // Taken from the last pass, it shows how many lines the width produced. The items below count
    // the 1,000 input lines instead, so the rates for widths 300 and 1000 can be compared
    // directly.
    state.counters["wrapped_lines"] = static_cast<double>(wrapped.size());
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_WrapLines)->Arg(300)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_TextTextureCreation(benchmark::State& state) {
    BitmapFont* font = benchFont(state);
    if (font == nullptr) {
        return;
    }
    const bool outlined = state.range(0) != 0;
    const std::string label = "EDDF 27012KT";
    for (auto _ : state) {
        // Declared inside the loop, so destroying the texture object is part of the measured time,
        // as is the choice of class.
        std::unique_ptr<TextTexture> texture;
        if (outlined) {
            texture = std::make_unique<TextTextureOutline>(font, glState->getEdgeFontShader());
        } else {
            texture = std::make_unique<TextTexture>(font);
        }
        texture->render(label, &NamedColors::white);
        // Waits until the GL work is done; otherwise the time could cover only the issuing of the
        // calls.
        glFinish();
    }
    state.SetItemsProcessed(state.iterations());
}
// Wall time is reported because a GL driver may do its work on other threads, which the CPU time
// of this thread would leave out.
BENCHMARK(BM_TextTextureCreation)->Arg(0)->Arg(1)->ArgName("outlined")->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
