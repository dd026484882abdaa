#version 120
// Positions arrive in clip coordinates: the outline pass covers its target as it is.
attribute vec2 vertexPosition;
attribute vec2 vertexTexCoord;
varying vec2 texCoord;

void main() {
    texCoord = vertexTexCoord;
    gl_Position = vec4(vertexPosition, 0.0, 1.0);
}
