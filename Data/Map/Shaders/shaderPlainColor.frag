#version 120
uniform vec4 myColor;

void main() {
    gl_FragColor = myColor;
}
