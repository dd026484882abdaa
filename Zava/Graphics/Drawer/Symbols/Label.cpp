/*
 * Draws one line of text by fetching a ready texture from the text renderer and tinting it with
 * the label's colour, either at once or through a batch. A font is needed for both; without one,
 * sizes are zero. The screen box is measured from the font on demand and kept until position, text
 * or font changes.
 */
#include "Zava/Graphics/Drawer/Symbols/Label.h"

#include "Zava/Graphics/Drawer/BitmapFont.h"
#include "Zava/Graphics/Drawer/LabelBatch.h"
#include "Zava/Graphics/Drawer/Symbols/MapColors.h"
#include "Zava/Graphics/Drawer/TextRenderer.h"
#include "Zava/Graphics/Drawer/TextTexture.h"
#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"

#include <cmath>
#include <utility>

namespace {
using zuz::modules::DRAW;
}

Label::Label() : colour(GuiColors::dlsText) {}

Label::Label(double px, double py, std::string value, BitmapFont* f, const Color& c)
    : x(px), y(py), text(std::move(value)), font(f), colour(c), boundsStale(true) {}

// The tolerance of 0.001 absorbs float rounding yet stays below one byte step of a colour, 1/255
// or about 0.004. Alpha counts too, so a faded standard colour is not outlined.
bool Label::isOutlined() const {
    const Color& standard = GuiColors::dlsText;
    return std::fabs(colour.r - standard.r) < 0.001f && std::fabs(colour.g - standard.g) < 0.001f &&
           std::fabs(colour.b - standard.b) < 0.001f && std::fabs(colour.a - standard.a) < 0.001f;
}

// The font is used unchecked, so callers test it for null first.
TextTexture* Label::textTexture() const {
    return TextRenderer::instance().getOutlinedTextTexture(text, font->getLineHeight(), isOutlined() ? 1 : 0,
                                                          &GuiColors::dlsText);
}

void Label::Draw() const {
    // Tested before visibility, so even a hidden label without a font is logged.
    if (font == nullptr) {
        ZUZ_LOG(zuz::LOG_ERROR, DRAW, "Label::Draw() - font == nullptr");
        return;
    }
    if (!visible) {
        return;
    }
    textTexture()->drawTinted(static_cast<float>(x), static_cast<float>(y), colour.r, colour.g, colour.b,
                              colour.a);
}

void Label::DrawInto(LabelBatch& batch) const {
    // Draw handles both cases, logging a missing font or skipping a hidden label, and nothing
    // enters the batch.
    if (font == nullptr || !visible) {
        Draw();
        return;
    }
    batch.add(*textTexture(), static_cast<float>(x), static_cast<float>(y), colour);
}

// Width of the texture, whereas GetBounds uses font metrics; the two need not agree.
double Label::GetWidth() const {
    return font == nullptr ? 0.0 : static_cast<double>(textTexture()->getSize().first);
}

double Label::GetHeight() const {
    return font == nullptr ? 0.0 : static_cast<double>(textTexture()->getSize().second);
}

Bounds Label::GetBounds() {
    if (boundsStale) {
        const double w = font == nullptr ? 0.0 : font->getTextWidth(text);
        const double h = font == nullptr ? 0.0 : font->getLineHeight();
        // The position is the lower left corner: at (10, 20), a text 50 wide and 16 high covers 10
        // to 60 and 20 to 36.
        bounds = Bounds{x, x + w, y, y + h};
        boundsStale = false;
    }
    return bounds;
}

bool Label::Contains(double px, double py) {
    const Bounds b = GetBounds();
    return b.left <= px && px <= b.right && b.bottom <= py && py <= b.top;
}

void Label::SetPosition(double px, double py) {
    x = px;
    y = py;
    boundsStale = true;
}

void Label::setText(const std::string& value) {
    text = value;
    boundsStale = true;
}

void Label::setFont(BitmapFont* value) {
    font = value;
    boundsStale = true;
}
