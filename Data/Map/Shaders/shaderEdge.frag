#version 120
// Draws a weather patch picture with its drawn area outlined: an empty texel
// that touches a drawn texel (texOffset is one texel) gets the edge colour,
// every other texel shows as it is.
uniform sampler2D myTexture;
uniform vec4 edgeColor;
uniform vec2 texOffset;
varying vec2 texCoord;

void main() {
    vec4 centre = texture2D(myTexture, texCoord);
    float around = max(max(texture2D(myTexture, texCoord + vec2(texOffset.x, 0.0)).a,
                           texture2D(myTexture, texCoord - vec2(texOffset.x, 0.0)).a),
                       max(texture2D(myTexture, texCoord + vec2(0.0, texOffset.y)).a,
                           texture2D(myTexture, texCoord - vec2(0.0, texOffset.y)).a));
    if (centre.a <= 0.0 && around > 0.0) {
        gl_FragColor = edgeColor;
    } else {
        gl_FragColor = centre;
    }
}
