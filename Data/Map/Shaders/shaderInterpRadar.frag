#version 120
// Radar reflectivity through the palette row. With drawCoverage set, the tile's
// coverage mask (unit 1, red 1 where the radar does not reach) hides the picture
// outside coverage, which the coverage layer shades, and the first pixel outside
// next to a covered one (texOffset is one screen pixel) takes the edge colour.
uniform sampler2D myTexture;
uniform sampler2D coverageSampler;
uniform vec4 colorArray[6];
uniform vec4 edgeColor;
uniform vec2 texOffset;
uniform int drawCoverage;
varying vec2 texCoord;

void main() {
    if (drawCoverage == 1) {
        float outside = texture2D(coverageSampler, texCoord).r;
        if (outside >= 0.5) {
            float around = min(min(texture2D(coverageSampler, texCoord + vec2(texOffset.x, 0.0)).r,
                                   texture2D(coverageSampler, texCoord - vec2(texOffset.x, 0.0)).r),
                               min(texture2D(coverageSampler, texCoord + vec2(0.0, texOffset.y)).r,
                                   texture2D(coverageSampler, texCoord - vec2(0.0, texOffset.y)).r));
            if (around < 0.5) {
                gl_FragColor = edgeColor;
                return;
            }
            discard;
        }
    }
    float level = floor(texture2D(myTexture, texCoord).r * 255.0 / 30.0 + 0.5);
    if (level < 1.0) {
        discard;
    }
    gl_FragColor = colorArray[int(min(level, 6.0)) - 1];
}
