# Billboards of particle systems: a soft round spot in the particle's colour. The blend factors
# come from the material ("_SrcBlend", "_DstBlend"; 5 and 10 alpha-blend, 5 and 1 add).
queue transparent
cull off
depth-write off
blend _SrcBlend _DstBlend
property _SrcBlend float 5
property _DstBlend float 10
property _Color color 1 1 1 1
property _MainTex texture white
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
uniform vec4 _Color;
uniform sampler2D _MainTex;
void main() {
    float r = length(uv * 2.0 - 1.0);
    float spot = clamp(1.0 - r * r, 0.0, 1.0);
    tv_FragColor = colour * _Color * texture(_MainTex, uv) * vec4(1.0, 1.0, 1.0, spot);
}
