#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Zava {

/// Many copies of one symbol image drawn with a single call: one quad per
/// point, built when the set of points changes.
class BatchSymbol {
public:
    BatchSymbol() = default;
    virtual ~BatchSymbol() = default;
    BatchSymbol(const BatchSymbol&) = default;
    BatchSymbol& operator=(const BatchSymbol&) = default;

    virtual void Draw();
    virtual void useShader();
    virtual void SetSymbol(const std::string& imageName);
    /// One quad centred on the point, at the scale of this moment.
    virtual void AddSymbol(double x, double y);
    virtual void SetSymbols(const std::vector<std::pair<double, double>>& points);
    virtual void Clear();

    double GetScaledWidth() const { return width * scale; }
    double GetScaledHeight() const { return height * scale; }
    void SetScale(double value) { scale = value; }

    const std::vector<float>& getVertices() const { return vertices; }
    const std::vector<float>& getTexCoords() const { return texCoords; }
    int getTexture() const { return texture; }

private:
    std::vector<float> vertices;
    std::vector<float> texCoords;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t texture = -1;
    double scale = 1.0;
};

}  // namespace Zava
