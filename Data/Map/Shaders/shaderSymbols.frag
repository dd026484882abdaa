#version 120
uniform sampler2D symbolTexture;
varying vec2 texCoord;

void main() {
    gl_FragColor = texture2D(symbolTexture, texCoord);
}
