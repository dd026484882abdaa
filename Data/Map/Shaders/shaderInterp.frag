#version 120
// The data texture's red channel holds a level times 30 (as the tile texture
// sets store it): 0 is no weather, levels
// 1 to 6 take the colours of the selected palette row. Linear filtering of the
// data gives the smooth (interpolated) borders between levels.
uniform sampler2D myTexture;
uniform vec4 colorArray[6];
varying vec2 texCoord;

void main() {
    float level = floor(texture2D(myTexture, texCoord).r * 255.0 / 30.0 + 0.5);
    if (level < 1.0) {
        discard;
    }
    gl_FragColor = colorArray[int(min(level, 6.0)) - 1];
}
