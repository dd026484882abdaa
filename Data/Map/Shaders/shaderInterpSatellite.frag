#version 120
// Satellite cloud tops through the palette row; with highlight set to a level,
// that level's border (texOffset is one texel) is drawn in the edge colour.
uniform sampler2D myTexture;
uniform vec4 colorArray[6];
uniform vec4 edgeColor;
uniform int highlight;
uniform vec2 texOffset;
varying vec2 texCoord;

float levelAt(vec2 at) {
    return floor(texture2D(myTexture, at).r * 255.0 / 30.0 + 0.5);
}

void main() {
    float level = levelAt(texCoord);
    if (highlight > 0 && level == float(highlight)) {
        float h = float(highlight);
        if (levelAt(texCoord + vec2(texOffset.x, 0.0)) != h || levelAt(texCoord - vec2(texOffset.x, 0.0)) != h ||
            levelAt(texCoord + vec2(0.0, texOffset.y)) != h || levelAt(texCoord - vec2(0.0, texOffset.y)) != h) {
            gl_FragColor = edgeColor;
            return;
        }
    }
    if (level < 1.0) {
        discard;
    }
    gl_FragColor = colorArray[int(min(level, 6.0)) - 1];
}
