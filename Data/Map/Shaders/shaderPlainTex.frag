#version 120
// The texture multiplied by a tint (white leaves it unchanged).
uniform sampler2D myTexture;
uniform vec4 color;
varying vec2 texCoord;

void main() {
    gl_FragColor = texture2D(myTexture, texCoord) * color;
}
