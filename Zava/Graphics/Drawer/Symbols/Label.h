#pragma once

#include "Zava/Graphics/Drawer/Bounds.h"
#include "Zava/Graphics/Drawer/Color.h"

#include <string>

class BitmapFont;
class LabelBatch;
class TextTexture;

/// One line of text at a screen position in one colour, drawn from the shared
/// cache of text textures; measures its own screen box. A plain value.
class Label {
public:
    Label();
    Label(double x, double y, std::string text, BitmapFont* font, const Color& colour);

    void Draw() const;
    /// Draws as part of the batch, in its place among the batch's labels.
    void DrawInto(LabelBatch& batch) const;
    double GetWidth() const;
    double GetHeight() const;
    Bounds GetBounds();
    /// Edges included.
    bool Contains(double px, double py);
    void SetPosition(double px, double py);
    void setText(const std::string& value);
    void setFont(BitmapFont* value);
    void setColor(const Color& value) { colour = value; }
    void setVisible(bool on) { visible = on; }
    std::string copyTextMember() const { return text; }

    /// Labels in the standard text colour get the outlined texture, others a plain one tinted when drawn.
    bool isOutlined() const;
    double getX() const { return x; }
    double getY() const { return y; }

private:
    TextTexture* textTexture() const;

    double x = 0.0;
    double y = 0.0;
    std::string text;
    BitmapFont* font = nullptr;
    Bounds bounds;
    Color colour;
    bool visible = true;
    bool boundsStale = false;
};
