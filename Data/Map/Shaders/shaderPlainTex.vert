#version 120
// Textured geometry; shared by the plain texture, terrain and no-terrain programs.
attribute vec2 vertexPosition;
attribute vec2 vertexTexCoord;
uniform mat4 MVP;
varying vec2 texCoord;

void main() {
    texCoord = vertexTexCoord;
    gl_Position = MVP * vec4(vertexPosition, 0.0, 1.0);
}
