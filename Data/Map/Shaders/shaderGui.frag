#version 120
// The shape texture gives the outline (rounded corners), the shading texture the
// gradient, the colour the widget's tint.
uniform sampler2D shapeTexture;
uniform sampler2D shadingTexture;
uniform vec4 color;
varying vec2 texCoord;
varying vec2 shadingCoord;

void main() {
    gl_FragColor = color * texture2D(shapeTexture, texCoord) * texture2D(shadingTexture, shadingCoord);
}
