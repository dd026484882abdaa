#version 120
// Point symbols drawn as sprites of iconSize pixels.
attribute vec2 vertexPosition;
attribute vec2 vertexTexCoord;
uniform mat4 MVP;
uniform float iconSize;
varying vec2 texCoord;

void main() {
    texCoord = vertexTexCoord;
    gl_PointSize = iconSize;
    gl_Position = MVP * vec4(vertexPosition, 0.0, 1.0);
}
