#version 120
// Text with a one-texel outline: the glyphs over a halo in the edge colour taken
// from the strongest coverage of the eight neighbouring texels.
uniform sampler2D myTexture;
uniform vec4 edgeColor;
uniform vec2 texOffset;
varying vec2 texCoord;

void main() {
    vec4 glyph = texture2D(myTexture, texCoord);
    float halo = 0.0;
    for (int dx = -1; dx <= 1; ++dx) {
        for (int dy = -1; dy <= 1; ++dy) {
            halo = max(halo, texture2D(myTexture, texCoord + vec2(float(dx), float(dy)) * texOffset).a);
        }
    }
    vec4 outline = vec4(edgeColor.rgb, edgeColor.a * halo);
    float alpha = glyph.a + outline.a * (1.0 - glyph.a);
    vec3 rgb = alpha > 0.0 ? (glyph.rgb * glyph.a + outline.rgb * outline.a * (1.0 - glyph.a)) / alpha : vec3(0.0);
    gl_FragColor = vec4(rgb, alpha);
}
