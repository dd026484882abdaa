#version 120
// The coverage mask (red 1 where the radar does not reach) shades those areas in
// the translucent black of tiles without radar coverage, premultiplied as the
// coverage layer blends.
uniform sampler2D myTexture;
varying vec2 texCoord;

void main() {
    gl_FragColor = vec4(0.0, 0.0, 0.0, 0.4 * texture2D(myTexture, texCoord).r);
}
