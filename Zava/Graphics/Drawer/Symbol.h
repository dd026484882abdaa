#pragma once

#include "Zava/Graphics/Drawer/Matrix4.h"
#include "Zava/Graphics/Drawer/TexturedRect.h"

namespace Zava {

/// A textured rectangle that draws itself, rotated about its centre; the icon
/// and map symbol class of the screens and layers.
class Symbol : public TexturedRect {
public:
    void render() override;
    void pushTransform() override;
    /// The transform pushTransform would push onto the given model-view matrix.
    Matrix4 transformOf(const Matrix4& base) const;
};

/// Texture coordinates of a whole texture in the quad's corner order.
extern const float FULL_TEXTURE_COORDS[8];

}  // namespace Zava
