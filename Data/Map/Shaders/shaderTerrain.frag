#version 120
// Terrain tiles are opaque pictures of the ground.
uniform sampler2D myTexture;
varying vec2 texCoord;

void main() {
    gl_FragColor = vec4(texture2D(myTexture, texCoord).rgb, 1.0);
}
