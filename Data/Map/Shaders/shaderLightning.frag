#version 120
// Lightning: every data texel (a strike cell of a tileTexSize texture) is filled
// with the palette colour and carries the lightning icon (unit 1) at its centre,
// scaled with the zoom and faded in by iconFade.
uniform sampler2D myTexture;
uniform sampler2D iconTexture;
uniform vec4 colorArray[6];
uniform float iconFade;
uniform vec2 tileTexSize;
uniform vec2 texOffset;
uniform float zoom;
varying vec2 texCoord;

void main() {
    float level = floor(texture2D(myTexture, texCoord).r * 255.0 / 30.0 + 0.5);
    if (level < 1.0) {
        discard;
    }
    vec4 cellColor = colorArray[int(min(level, 6.0)) - 1];
    vec2 inCell = fract(texCoord * tileTexSize + texOffset);
    vec2 iconCoord = (inCell - 0.5) * max(zoom, 1.0) + 0.5;
    vec4 icon = vec4(0.0);
    if (all(greaterThanEqual(iconCoord, vec2(0.0))) && all(lessThanEqual(iconCoord, vec2(1.0)))) {
        icon = texture2D(iconTexture, iconCoord);
    }
    float weight = icon.a * iconFade;
    gl_FragColor = vec4(mix(cellColor.rgb, icon.rgb, weight), max(cellColor.a, weight));
}
