#pragma once

/// An RGBA colour, components meant for 0..1 (nothing clamps them).
struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    /// The four components in order, as the shader uploads take them.
    const float* data() const { return &r; }

    bool operator==(const Color&) const = default;
};

/// A colour from byte components, each divided by 255.
constexpr Color colorFromBytes(int r, int g, int b, int a) {
    return Color{static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f,
                 static_cast<float>(a) / 255.0f};
}
