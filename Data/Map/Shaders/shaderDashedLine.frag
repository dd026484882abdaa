#version 120
// Dashes of u_segmentLength steps of u_degreesPerPixel (degrees per ten pixels)
// each, drawn and left out in turn, so they keep their screen size at every zoom.
uniform vec4 u_color;
uniform float u_degreesPerPixel;
uniform float u_segmentLength;
varying float v_length;

void main() {
    float dash = max(u_segmentLength * u_degreesPerPixel, 1.0e-6);
    if (mod(floor(v_length / dash), 2.0) >= 1.0) {
        discard;
    }
    gl_FragColor = u_color;
}
