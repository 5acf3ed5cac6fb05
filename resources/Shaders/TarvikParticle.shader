# Battle particles: soft spots, or streaks ("_Streak" 1) that keep their full length and fade only
# at the sides. Blend factors from "_SrcBlend" and "_DstBlend" (5 and 10 alpha, 5 and 1 additive).
queue transparent
cull off
depth-write off
blend _SrcBlend _DstBlend
property _SrcBlend float 5
property _DstBlend float 10
property _Streak float 0
@vertex
out vec4 colour;
out vec2 uv;
void main() {
    colour = tv_Color;
    uv = tv_Uv;
    gl_Position = tv_WorldToClip * vec4(tv_Position, 1.0);
}
@fragment
in vec4 colour;
in vec2 uv;
uniform float _Streak;
void main() {
    vec2 p = uv * 2.0 - 1.0;
    float spot = clamp(1.0 - dot(p, p), 0.0, 1.0);
    float streak = clamp(1.0 - abs(p.x), 0.0, 1.0);
    float shape = mix(spot, streak, clamp(_Streak, 0.0, 1.0));
    tv_FragColor = vec4(colour.rgb, colour.a * shape);
}
