#pragma once

#include "Zava/Graphics/Drawer/Matrix4.h"
#include "Zava/Graphics/Drawer/ScissorBox.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class GlShaders;
class PlainColorShader;
class PlainTextureShader;
class GuiShader;
class DashedLineShader;
class EdgeShader;
class InterpolationShader;
class SatelliteShader;
class RadarShader;
class LightningShader;
class SimpleTextureShader;

/// The pipeline state the program manages itself: matrix stacks with a cached
/// combined matrix, scissor boxes, blend mode, the current program and the
/// fourteen shader programs. GUI thread only.
class GlState {
public:
    /// The fourteen programs by slot.
    struct ShaderHolder {
        static constexpr int SLOT_COUNT = 14;
        std::array<std::unique_ptr<GlShaders>, SLOT_COUNT> slots;
        ~ShaderHolder();
    };

    struct Members {
        bool mvpDirty = true;
        std::int32_t blendMode = 0;
        bool premultipliedTarget = false;
        GlShaders* currentShader = nullptr;
        std::vector<Matrix4> projectionStack{Matrix4()};
        std::vector<Matrix4> modelViewStack{Matrix4()};
        std::vector<ScissorBox> scissorStack;
        Matrix4 mvp;
    };

    struct Statistics {
        std::uint32_t mvpRequests = 0;
        std::uint32_t mvpCached = 0;
        std::uint32_t shaderSwitches = 0;
        std::uint32_t shaderSwitchesSkipped = 0;
        std::uint32_t blendSwitches = 0;
        std::uint32_t blendSwitchesSkipped = 0;
        std::uint32_t drawCalls = 0;
    };

    GlState();
    ~GlState();
    GlState(const GlState&) = delete;
    GlState& operator=(const GlState&) = delete;

    const Matrix4& getProjectionMatrix() const;
    void setProjectionMatrix(const Matrix4& matrix);
    void pushProjectionMatrix(const Matrix4& matrix);
    void popProjectionMatrix();
    const Matrix4& getModelViewMatrix() const;
    void setModelViewMatrix(const Matrix4& matrix);
    void pushModelViewMatrix(const Matrix4& matrix);
    void popModelViewMatrix();
    /// Projection x model-view, recomputed only after a stack change.
    const Matrix4& getMvpMatrix() {
        // Inline: every draw asks, and a frame of symbols draws thousands of quads.
        if (members->mvpDirty) {
            recomputeMvp();
        }
        return members->mvp;
    }
    /// How many times the combined matrix was computed (for the cache's tests and profiling).
    std::uint64_t getMvpComputations() const { return mvpComputations; }

    PlainColorShader* getPlainColorShader() const;
    PlainTextureShader* getPlainTextureShader() const;
    GuiShader* getGuiShader() const;
    DashedLineShader* getDashedLineShader() const;
    EdgeShader* getEdgeShader() const;
    InterpolationShader* getInterpolationShader() const;
    SatelliteShader* getSatelliteShader() const;
    RadarShader* getRadarShader() const;
    LightningShader* getLightningShader() const;
    SimpleTextureShader* getTerrainShader() const;
    SimpleTextureShader* getCoverageShader() const;
    SimpleTextureShader* getNoTerrainShader() const;
    EdgeShader* getEdgeFontShader() const;
    /// Any program by slot 0-13 (slot 4, "Symbol", has no accessor of its own).
    GlShaders* getShader(int slot) const;

    GlShaders* getCurrentShader() const;
    void useShader(GlShaders* shader);
    void usePlainColorShader();
    void usePlainTextureShader();
    void useGuiShader();
    void useDashedLineShader();

    /// Returns the mode recorded before the call.
    int setBlendMode(int mode);
    /// The mode last set (-1 before any).
    int getBlendMode() const;
    /// While set, blend mode 1 leaves premultiplied colour and the covered share in
    /// alpha, so that a transparent off-screen picture drawn later with mode 4 gives
    /// what drawing straight onto the map gave. False when the driver cannot.
    bool setPremultipliedTarget(bool on);

    void pushScissor(int x, int y, int width, int height, bool intersect);
    void popScissor();
    bool getScissor(int& x, int& y, int& width, int& height) const;
    void clipToScissor(int& x, int& y, int& width, int& height);

    void logOpenGlInformation();
    const Statistics& getStatistics() const { return statistics; }
    void resetStatistics();

private:
    void applyScissor(const ScissorBox& box);
    void recomputeMvp();

    Statistics statistics;
    std::shared_ptr<ShaderHolder> holder;
    std::shared_ptr<Members> members;
    std::uint64_t mvpComputations = 0;
};

/// The one drawing state; created by the application once its OpenGL context exists.
extern GlState* glState;

/// Logs one pending OpenGL error, if any, with the caller's place and context.
void checkGlError(const char* file, int line, const char* context);
