#pragma once

#include <string>

/// A surfaceless-Mesa OpenGL compatibility context with a pbuffer, current on the
/// calling thread for the whole benchmark run.
class HeadlessContext {
public:
    static HeadlessContext& instance();

    bool ok() const { return mOk; }
    const std::string& error() const { return mError; }
    const std::string& renderer() const { return mRenderer; }
    int width() const { return 1280; }
    int height() const { return 800; }

private:
    HeadlessContext();

    bool mOk = false;
    std::string mError;
    std::string mRenderer;
};

class GlState;

/// The source tree's folder, for the installation tree's shaders; set by the build.
std::string sourceFolder();
/// Empty when the drawing layer draws pixels into the pbuffer (left cleared), else
/// what went wrong: a benchmark that draws nothing must not report a time.
std::string drawingProblem(GlState& drawing);
