// The scene-change vignette: an iris centred on the window. "radius" runs from 0.7 (open: nothing
// drawn) to -10 (closed: the whole window covered); "resolution" is the window in pixels.
#ifdef GL_ES
precision mediump float;
#endif

varying vec2 v_texCoord;
varying vec4 v_color;

uniform sampler2D u_texture;
uniform float radius;
uniform vec2 resolution;

void main() {
    // 1.0 at the window's corners.
    vec2 p = (gl_FragCoord.xy - 0.5 * resolution) / length(0.5 * resolution);
    // 1 when open, 0 when closed; squared so the iris shrinks fast at first, then slows.
    float open = clamp((radius + 10.0) / 10.7, 0.0, 1.0);
    float edge = open * open * 1.05;
    float cover = open >= 1.0 ? 0.0 : smoothstep(edge - 0.05, edge, length(p));
    gl_FragColor = vec4(v_color.rgb, v_color.a * cover * texture2D(u_texture, v_texCoord).a);
}
