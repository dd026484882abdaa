#version 120
// Without terrain the overview picture is reduced to a dark, muted background
// so that weather stays readable over it.
uniform sampler2D myTexture;
varying vec2 texCoord;

void main() {
    vec3 ground = texture2D(myTexture, texCoord).rgb;
    float brightness = dot(ground, vec3(0.299, 0.587, 0.114));
    gl_FragColor = vec4(vec3(0.08 + 0.3 * brightness), 1.0);
}
