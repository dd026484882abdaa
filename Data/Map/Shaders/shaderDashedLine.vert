#version 120
// Each vertex carries the line's length so far (map degrees), interpolated along the line.
attribute vec2 a_position;
attribute float a_lengths;
uniform mat4 u_mvp;
varying float v_length;

void main() {
    v_length = a_lengths;
    gl_Position = u_mvp * vec4(a_position, 0.0, 1.0);
}
