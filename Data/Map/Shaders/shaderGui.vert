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
    shadingCoord = (vertexPosition - shadingBox.xy) / max(shadingBox.zw, vec2(1.0e-6));
    gl_Position = MVP * vec4(vertexPosition, 0.0, 1.0);
}
