// The shadow layer: the layer colour everywhere but a round light of radius "lightSize" around
// "position" and a second one of "spineSize" around "spinePosition" (pixels), each with a soft rim.
#ifdef GL_ES
precision mediump float;
#endif

uniform vec4 color;
uniform vec2 position;
uniform float lightSize;
uniform vec2 spinePosition;
uniform float spineSize;

float Lit(vec2 at, float radius) {
    if (radius <= 0.0) return 0.0;
    return 1.0 - smoothstep(radius - 2.0, radius, distance(gl_FragCoord.xy, at));
}

void main() {
    float light = max(Lit(position, lightSize), Lit(spinePosition, spineSize));
    gl_FragColor = vec4(color.rgb, color.a * (1.0 - light));
}
