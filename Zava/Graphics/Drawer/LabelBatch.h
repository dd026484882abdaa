#pragma once

#include "Zava/Graphics/Drawer/Color.h"

#include <vector>

class LabelAtlas;
class TextTexture;

/// The labels of one draw pass as quads of the label atlas, drawn in one call
/// for each run of one colour; they cover each other in the order added, as
/// when each drew on its own. A label the atlas cannot hold draws on its own.
/// GUI thread only.
class LabelBatch {
public:
    /// No atlas: every label draws on its own.
    explicit LabelBatch(LabelAtlas* atlas) : atlas(atlas) {}
    ~LabelBatch() = default;
    LabelBatch(const LabelBatch&) = delete;
    LabelBatch& operator=(const LabelBatch&) = delete;

    /// As TextTexture::drawTinted: bottom-left corner at (x, y) rounded to whole pixels.
    void add(TextTexture& text, float x, float y, const Color& colour);
    /// Draws what was added since the last draw.
    void draw();

private:
    LabelAtlas* atlas;
    std::vector<float> positions;
    std::vector<float> texCoords;
    Color tint;
};
