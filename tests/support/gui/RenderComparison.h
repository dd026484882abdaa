#pragma once

#include <string>

namespace kivtest {

class GlTarget;

/// How far a rendering may stray from its expected image: a pixel is off when
/// one of its channels differs by more than maxChannelDifference, and at most
/// maxFractionOff of all pixels may be off.
struct RenderTolerance {
    int maxChannelDifference = 2;
    double maxFractionOff = 0.0;
};

/// The source-tree file of a render case: tests/render/<case>/expected.png.
std::string expectedRenderingPath(const std::string& caseName);
/// Where a failed case leaves actual.png and diff.png: <build>/test-output/render/<case>/.
std::string renderOutputFolder(const std::string& caseName);

/// Compares the target's colours (alpha taken as opaque, as on screen) with the
/// case's expected image within the tolerance; on failure writes the actual and the difference images and names
/// them in the failure. With KIV_UPDATE_RENDERINGS=1 in the environment it
/// writes the expected image from the current rendering instead (look at it
/// before committing it).
void expectRendering(const GlTarget& target, const std::string& caseName, const RenderTolerance& tolerance);

}  // namespace kivtest
