#version 120
// Widget faces: the shading texture is laid over the box (x, y, width, height)
// of the widget, whatever part of it this triangle covers.
attribute vec2 vertexPosition;
attribute vec2 vertexTexCoord;
uniform mat4 MVP;
uniform vec4 shadingBox;
varying vec2 texCoord;
varying vec2 shadingCoord;

void main() {
    texCoord = vertexTexCoord;
    // The size keeps its sign: a negative width or height mirrors the texture.
    vec2 size = shadingBox.zw;
    size.x = abs(size.x) < 1.0e-6 ? 1.0e-6 : size.x;
    size.y = abs(size.y) < 1.0e-6 ? 1.0e-6 : size.y;
    shadingCoord = (vertexPosition - shadingBox.xy) / size;
    gl_Position = MVP * vec4(vertexPosition, 0.0, 1.0);
}
