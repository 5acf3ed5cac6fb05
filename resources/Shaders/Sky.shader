# A sky behind the scene: a gradient from the horizon up to the zenith and down to the ground colour.
queue background
depth-test off
depth-write off
cull off
property _SkyTop color 0.25 0.45 0.8 1
property _SkyHorizon color 0.75 0.85 0.95 1
property _SkyBottom color 0.35 0.38 0.42 1
@vertex
out vec3 direction;
void main() {
    vec4 farPoint = tv_ClipToWorld * vec4(tv_Position.xy, 1.0, 1.0);
    direction = farPoint.xyz / farPoint.w - tv_CameraPosition;
    gl_Position = vec4(tv_Position.xy, 1.0, 1.0);
}
@fragment
in vec3 direction;
uniform vec4 _SkyTop;
uniform vec4 _SkyHorizon;
uniform vec4 _SkyBottom;
void main() {
    float y = normalize(direction).y;
    vec4 colour = y >= 0.0 ? mix(_SkyHorizon, _SkyTop, sqrt(y)) : mix(_SkyHorizon, _SkyBottom, sqrt(-y));
    tv_FragColor = vec4(colour.rgb, 1.0);
}
