#version 120
// The coverage texture carries its own colours and transparency.
uniform sampler2D myTexture;
varying vec2 texCoord;

void main() {
    gl_FragColor = texture2D(myTexture, texCoord);
}
