/*
 * Keeps a record of the OpenGL state that drawing code changes, so that repeated requests can be
 * skipped and earlier values restored. The constructor creates the shader objects, and useShader
 * switches between them by disabling the old one before enabling the new. Matrix changes only mark
 * the combined matrix as outdated; it is multiplied out at the next request. Blend and scissor
 * changes first call GlShapes::flushPendingQuads, so that quads held back are drawn under the
 * state they were issued with. Code that changes these settings directly in OpenGL would leave the
 * record wrong.
 */
#include "Zava/Graphics/Drawer/GlState.h"

#include "Zava/Graphics/Drawer/DashedLineShader.h"
#include "Zava/Graphics/Drawer/EdgeShader.h"
#include "Zava/Graphics/Drawer/FrameRecorder.h"
#include "Zava/Graphics/Drawer/GlEntryPoints.h"
#include "Zava/Graphics/Drawer/GlShapes.h"
#include "Zava/Graphics/Drawer/GuiShader.h"
#include "Zava/Graphics/Drawer/InterpolationShader.h"
#include "Zava/Graphics/Drawer/LightningShader.h"
#include "Zava/Graphics/Drawer/PlainColorShader.h"
#include "Zava/Graphics/Drawer/PlainTextureShader.h"
#include "Zava/Graphics/Drawer/RadarShader.h"
#include "Zava/Graphics/Drawer/SatelliteShader.h"
#include "Zava/Graphics/Drawer/SimpleTextureShader.h"
#include "Zava/Graphics/Drawer/SymbolShader.h"
#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"

#include <algorithm>
#include <exception>
#include <string>

GlState* glState = nullptr;

namespace {

using zuz::modules::DRAW;

// The values are positions in ShaderHolder::slots and also the numbers getShader takes from
// outside, so renumbering them changes what callers receive.
enum Slot {
    COLOR = 0,
    TEXTURE = 1,
    GUI = 2,
    DASHED_LINE = 3,
    SYMBOL = 4,
    EDGE = 5,
    INTERPOLATION = 6,
    SATELLITE = 7,
    RADAR = 8,
    LIGHTNING = 9,
    TERRAIN = 10,
    COVERAGE = 11,
    NO_TERRAIN = 12,
    EDGE_FONT = 13,
};

const std::string SHADERS = "Data/Map/Shaders/";

// The class made for a slot must match the one its accessor casts to. Some programs share a vertex
// source: shaderInterp.vert serves four slots and shaderPlainTex.vert three, so an edit to either
// reaches all of them. An unknown slot gives null.
std::unique_ptr<GlShaders> createProgram(int slot) {
    switch (slot) {
        case COLOR:
            return std::make_unique<PlainColorShader>("Color", SHADERS + "shaderPlainColor.vert",
                                                      SHADERS + "shaderPlainColor.frag");
        case TEXTURE:
            return std::make_unique<PlainTextureShader>("Texture", SHADERS + "shaderPlainTex.vert",
                                                        SHADERS + "shaderPlainTex.frag");
        case GUI:
            return std::make_unique<GuiShader>("GUI", SHADERS + "shaderGui.vert", SHADERS + "shaderGui.frag");
        case DASHED_LINE:
            return std::make_unique<DashedLineShader>("DashedLine", SHADERS + "shaderDashedLine.vert",
                                                      SHADERS + "shaderDashedLine.frag");
        case SYMBOL:
            return std::make_unique<SymbolShader>("Symbol", SHADERS + "shaderSymbols.vert",
                                                  SHADERS + "shaderSymbols.frag");
        case EDGE:
            return std::make_unique<EdgeShader>("Edge", SHADERS + "shaderEdge.vert", SHADERS + "shaderEdge.frag");
        case INTERPOLATION:
            return std::make_unique<InterpolationShader>("Interpolation", SHADERS + "shaderInterp.vert",
                                                         SHADERS + "shaderInterp.frag");
        case SATELLITE:
            return std::make_unique<SatelliteShader>("Satellite", SHADERS + "shaderInterp.vert",
                                                     SHADERS + "shaderInterpSatellite.frag");
        case RADAR:
            return std::make_unique<RadarShader>("Radar", SHADERS + "shaderInterp.vert",
                                                 SHADERS + "shaderInterpRadar.frag");
        case LIGHTNING:
            return std::make_unique<LightningShader>("Lightning", SHADERS + "shaderInterp.vert",
                                                     SHADERS + "shaderLightning.frag");
        case TERRAIN:
            return std::make_unique<SimpleTextureShader>("Terrain", SHADERS + "shaderPlainTex.vert",
                                                         SHADERS + "shaderTerrain.frag");
        case COVERAGE:
            return std::make_unique<SimpleTextureShader>("Coverage", SHADERS + "shaderCoverage.vert",
                                                         SHADERS + "shaderCoverage.frag");
        case NO_TERRAIN:
            return std::make_unique<SimpleTextureShader>("NoTerrain", SHADERS + "shaderPlainTex.vert",
                                                         SHADERS + "shaderNoTerrain.frag");
        case EDGE_FONT:
            return std::make_unique<EdgeShader>("Edge font", SHADERS + "shaderEdgeFont.vert",
                                                SHADERS + "shaderEdgeFont.frag");
        default:
            return nullptr;
    }
}

// The cast is unchecked, so a slot holding another class than `Program` would give undefined
// behaviour. An empty slot gives null.
template <typename Program>
Program* slotAs(const std::shared_ptr<GlState::ShaderHolder>& holder, int slot) {
    return static_cast<Program*>(holder->slots[static_cast<std::size_t>(slot)].get());
}

}  // namespace

// Destroys the programs from the highest slot down. Each owns a GlShapes whose destructor deletes
// its buffers, so the OpenGL context must still be current.
GlState::ShaderHolder::~ShaderHolder() {
    for (int slot = SLOT_COUNT - 1; slot >= 0; --slot) {
        slots[static_cast<std::size_t>(slot)].reset();
    }
}

// Needs a current OpenGL context, since the driver's strings are read straight away.
GlState::GlState() : holder(std::make_shared<ShaderHolder>()), members(std::make_shared<Members>()) {
    logOpenGlInformation();
    // A new context may give its programs the names of another's.
    FrameRecorder::reset();
    try {
        // Creation order differs from slot order, but each slot from 0 to 13 appears exactly once.
        // A slot left out would stay null, and its accessor would return null.
        for (int slot : {0, 1, 2, 3, 11, 5, 6, 9, 10, 12, 8, 7, 4, 13}) {
            holder->slots[static_cast<std::size_t>(slot)] = createProgram(slot);
        }
    } catch (const std::exception& e) {
        ZUZ_LOG(zuz::LOG_ERROR, DRAW,
                "GlState::GlState: Error in during shader initialization: " << e.what() << ". Re-throwing.");
        // The destructor does not run after this, but `holder` and `members` are complete by now
        // and release whatever was created.
        throw;
    }
    resetStatistics();
}

GlState::~GlState() {
    // `members` holds a plain pointer to the current program, so it goes before the programs
    // themselves.
    members.reset();
    holder.reset();
}

// The stack starts with one matrix and a pop never removes the last, so there is always a top. The
// reference points into a vector, and a later push may invalidate it.
const Matrix4& GlState::getProjectionMatrix() const {
    return members->projectionStack.back();
}

void GlState::setProjectionMatrix(const Matrix4& matrix) {
    members->projectionStack.back() = matrix;
    members->mvpDirty = true;
}

// The matrix becomes the new top as given; it is not multiplied with the one below. Callers
// wanting a relative transform must combine the two first.
void GlState::pushProjectionMatrix(const Matrix4& matrix) {
    members->projectionStack.push_back(matrix);
    members->mvpDirty = true;
}

// A surplus pop is ignored, which keeps the bottom matrix in place.
void GlState::popProjectionMatrix() {
    if (members->projectionStack.size() > 1) {
        members->projectionStack.pop_back();
        members->mvpDirty = true;
    }
}

const Matrix4& GlState::getModelViewMatrix() const {
    return members->modelViewStack.back();
}

void GlState::setModelViewMatrix(const Matrix4& matrix) {
    members->modelViewStack.back() = matrix;
    members->mvpDirty = true;
}

void GlState::pushModelViewMatrix(const Matrix4& matrix) {
    members->modelViewStack.push_back(matrix);
    members->mvpDirty = true;
}

void GlState::popModelViewMatrix() {
    if (members->modelViewStack.size() > 1) {
        members->modelViewStack.pop_back();
        members->mvpDirty = true;
    }
}

// Projection must stay the first factor, because matrix multiplication depends on order. Since the
// changes only set a flag, three pushes followed by one request cost a single multiplication.
void GlState::recomputeMvp() {
    members->mvp = Matrix4::multiply(members->projectionStack.back(), members->modelViewStack.back());
    members->mvpDirty = false;
    ++mvpComputations;
}

PlainColorShader* GlState::getPlainColorShader() const {
    return slotAs<PlainColorShader>(holder, COLOR);
}
PlainTextureShader* GlState::getPlainTextureShader() const {
    return slotAs<PlainTextureShader>(holder, TEXTURE);
}
GuiShader* GlState::getGuiShader() const {
    return slotAs<GuiShader>(holder, GUI);
}
DashedLineShader* GlState::getDashedLineShader() const {
    return slotAs<DashedLineShader>(holder, DASHED_LINE);
}
EdgeShader* GlState::getEdgeShader() const {
    return slotAs<EdgeShader>(holder, EDGE);
}
InterpolationShader* GlState::getInterpolationShader() const {
    return slotAs<InterpolationShader>(holder, INTERPOLATION);
}
SatelliteShader* GlState::getSatelliteShader() const {
    return slotAs<SatelliteShader>(holder, SATELLITE);
}
RadarShader* GlState::getRadarShader() const {
    return slotAs<RadarShader>(holder, RADAR);
}
LightningShader* GlState::getLightningShader() const {
    return slotAs<LightningShader>(holder, LIGHTNING);
}
SimpleTextureShader* GlState::getTerrainShader() const {
    return slotAs<SimpleTextureShader>(holder, TERRAIN);
}
SimpleTextureShader* GlState::getCoverageShader() const {
    return slotAs<SimpleTextureShader>(holder, COVERAGE);
}
SimpleTextureShader* GlState::getNoTerrainShader() const {
    return slotAs<SimpleTextureShader>(holder, NO_TERRAIN);
}
EdgeShader* GlState::getEdgeFontShader() const {
    return slotAs<EdgeShader>(holder, EDGE_FONT);
}

// A slot outside 0 to 13 gives null, which useShader accepts as "no program".
GlShaders* GlState::getShader(int slot) const {
    if (slot < 0 || slot >= ShaderHolder::SLOT_COUNT) {
        return nullptr;
    }
    return holder->slots[static_cast<std::size_t>(slot)].get();
}

GlShaders* GlState::getCurrentShader() const {
    return members->currentShader;
}

// Null just disables the current program. The pointer is kept without ownership, so a shader must
// stay alive while it is current. Until enable returns, getCurrentShader still reports the
// previous program.
void GlState::useShader(GlShaders* shader) {
    if (shader == members->currentShader) {
        return;
    }
    if (members->currentShader != nullptr) {
        members->currentShader->disable();
    }
    if (shader != nullptr) {
        shader->enable();
    }
    // Recorded even when the build failed: no second attempt until another program is used.
    members->currentShader = shader;
}

void GlState::usePlainColorShader() {
    useShader(getShader(COLOR));
}
void GlState::usePlainTextureShader() {
    useShader(getShader(TEXTURE));
}
void GlState::useGuiShader() {
    useShader(getShader(GUI));
}
void GlState::useDashedLineShader() {
    useShader(getShader(DASHED_LINE));
}

// The record starts at 0, which matches OpenGL's default of blending off, so a first call with 0
// does nothing. Callers can pass the returned mode back later to restore it. An unknown mode
// leaves the blend settings alone but is still recorded.
int GlState::setBlendMode(int mode) {
    const int previous = members->blendMode;
    if (mode == previous) {
        return previous;
    }
    // Placed after the equality test, so asking for the mode already set does not break up a
    // batch.
    GlShapes::flushPendingQuads();
    switch (mode) {
        case 0:
            glDisable(GL_BLEND);
            break;
        case 1:
            glEnable(GL_BLEND);
            if (members->premultipliedTarget) {
                // Colour blends as usual, but alpha is added unscaled. Drawing alpha 0.5 onto a
                // transparent target then stores 0.5, where the plain call below would store 0.5 x
                // 0.5 = 0.25 and make the picture too faint when it is drawn later.
                gl::glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            } else {
                glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            }
            break;
        case 2:
            glEnable(GL_BLEND);
            // Both sides are weighted by the source alpha: source 0.8 over 0.4 with alpha 0.5
            // gives 0.4 + 0.2 = 0.6.
            glBlendFunc(GL_SRC_ALPHA, GL_SRC_ALPHA);
            break;
        case 3:
            glEnable(GL_BLEND);
            // The source replaces the target, alpha included, whatever its own alpha is.
            glBlendFunc(GL_ONE, GL_ZERO);
            break;
        case 4:
            glEnable(GL_BLEND);
            // For sources whose colour is already multiplied by alpha: a stored 0.5 with alpha 0.5
            // over 0.4 gives 0.5 + 0.2 = 0.7.
            glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            break;
        default:
            break;
    }
    members->blendMode = mode;
    return previous;
}

int GlState::getBlendMode() const {
    return members->blendMode;
}

// Refusing here when the entry point is absent is what lets setBlendMode call glBlendFuncSeparate
// without a check. Switching off needs no such function and succeeds.
bool GlState::setPremultipliedTarget(bool on) {
    if (on && gl::glBlendFuncSeparate == nullptr) {
        return false;
    }
    if (on != members->premultipliedTarget) {
        GlShapes::flushPendingQuads();
        members->premultipliedTarget = on;
        const int mode = members->blendMode;
        // -1 stands for no real mode and makes setBlendMode pass its equality test, so the same
        // mode is issued again with the factors for the new target.
        members->blendMode = -1;
        setBlendMode(mode);
    }
    return true;
}

// Quads held so far were issued under the old box and must be clipped by it, hence the flush
// before glScissor. Width and height must not be negative, or OpenGL rejects the box and keeps the
// previous one.
void GlState::applyScissor(const ScissorBox& box) {
    GlShapes::flushPendingQuads();
    glScissor(box.x, box.y, box.width, box.height);
    glEnable(GL_SCISSOR_TEST);
}

// The stack stores the box after intersection, so a later pop can reapply an entry as it is.
// Without `intersect` the new box may reach outside the one below.
void GlState::pushScissor(int x, int y, int width, int height, bool intersect) {
    if (intersect) {
        clipToScissor(x, y, width, height);
    }
    const ScissorBox box{x, y, width, height};
    members->scissorStack.push_back(box);
    applyScissor(box);
}

// Narrows the arguments to the part inside the top box and leaves applying the result to the
// caller. With an empty stack the arguments stay unchanged and the box goes straight to OpenGL
// without being recorded, so getScissor still returns false.
void GlState::clipToScissor(int& x, int& y, int& width, int& height) {
    if (members->scissorStack.empty()) {
        applyScissor(ScissorBox{x, y, width, height});
        return;
    }
    const ScissorBox& top = members->scissorStack.back();
    const int left = x;
    const int right = x + width;
    const int bottom = y;
    const int upper = y + height;
    const int topLeft = top.x;
    const int topRight = top.x + top.width;
    const int topBottom = top.y;
    const int topUpper = top.y + top.height;
    // Boxes that only touch do not count as disjoint. With a top box spanning 0 to 100 and a new
    // one starting at 100, both edges below become 100 and the width comes out as 0.
    const bool disjoint = bottom > topUpper || upper < topBottom || left > topRight || right < topLeft;
    if (disjoint) {
        x = 0;
        y = 0;
        width = 0;
        height = 0;
        return;
    }
    // With a top box of {0, 0, 100, 100}, the box {50, -20, 80, 60} spans 50 to 130 and -20 to 40,
    // and is cut to {50, 0, 50, 40}.
    const int newLeft = std::max(left, topLeft);
    const int newBottom = std::max(bottom, topBottom);
    const int newRight = std::min(right, topRight);
    const int newUpper = std::min(upper, topUpper);
    x = newLeft;
    y = newBottom;
    width = newRight - newLeft;
    height = newUpper - newBottom;
}

// Goes back to the box below, or switches the test off when none is left. A surplus pop does
// nothing.
void GlState::popScissor() {
    if (members->scissorStack.empty()) {
        return;
    }
    members->scissorStack.pop_back();
    if (!members->scissorStack.empty()) {
        applyScissor(members->scissorStack.back());
    } else {
        GlShapes::flushPendingQuads();
        glDisable(GL_SCISSOR_TEST);
    }
}

// When it returns false, the arguments are left untouched, so callers must check the result before
// using them.
bool GlState::getScissor(int& x, int& y, int& width, int& height) const {
    if (members->scissorStack.empty()) {
        return false;
    }
    const ScissorBox& top = members->scissorStack.back();
    x = top.x;
    y = top.y;
    width = top.width;
    height = top.height;
    return true;
}

void GlState::logOpenGlInformation() {
    std::string text = "OpenGL information:";
    const struct {
        GLenum name;
        const char* label;
    } items[] = {{GL_VENDOR, "\n    Vendor: "},
                 {GL_RENDERER, "\n    Renderer: "},
                 {GL_VERSION, "\n    GL version: "},
                 {GL_SHADING_LANGUAGE_VERSION, "\n    GLSL version: "}};
    for (const auto& item : items) {
        const GLubyte* value = glGetString(item.name);
        // glGetString returns null on an error, for example for a name the driver does not know;
        // that line is then left out.
        if (value != nullptr) {
            text += item.label;
            text += reinterpret_cast<const char*>(value);
        }
    }
    ZUZ_LOG(zuz::LOG_INFO, DRAW, text);
}

// Does not touch `mvpComputations`, which goes on counting over the life of the object.
void GlState::resetStatistics() {
    statistics = Statistics{};
}

void checkGlError(const char* file, int line, const char* context) {
    // Errors of held-back draws belong to the draws before this check.
    GlShapes::flushPendingQuads();
    // This fetches and clears one recorded error, which any earlier call may have caused. The
    // place logged is where it was noticed, not necessarily where it arose.
    const GLenum code = glGetError();
    if (code != GL_NO_ERROR) {
        ZUZ_LOG(zuz::LOG_WARN, DRAW,
                (context ? context : "") << ": OpenGL code " << code << ", " << (file ? file : "") << "[" << line
                                         << "]");
    }
}
