#version 120
// Outlines the drawn area of a weather patch picture: a texel that is empty
// but touches a drawn texel (texOffset is one texel) gets the edge colour.
uniform sampler2D myTexture;
uniform vec4 edgeColor;
uniform vec2 texOffset;
varying vec2 texCoord;

void main() {
    float centre = texture2D(myTexture, texCoord).a;
    float around = max(max(texture2D(myTexture, texCoord + vec2(texOffset.x, 0.0)).a,
                           texture2D(myTexture, texCoord - vec2(texOffset.x, 0.0)).a),
                       max(texture2D(myTexture, texCoord + vec2(0.0, texOffset.y)).a,
                           texture2D(myTexture, texCoord - vec2(0.0, texOffset.y)).a));
    if (centre < 0.5 && around >= 0.5) {
        gl_FragColor = edgeColor;
    } else {
        gl_FragColor = vec4(0.0);
    }
}
