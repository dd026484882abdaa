#version 120
// Flat-coloured geometry in map or screen coordinates.
attribute vec2 vertexPosition;
uniform mat4 MVP;

void main() {
    gl_Position = MVP * vec4(vertexPosition, 0.0, 1.0);
}
