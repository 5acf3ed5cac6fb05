# Flat colour: the main colour times the main texture. Opaque.
queue geometry
property _Color color 1 1 1 1
property _MainTex texture white
@vertex
out vec2 uv;
void main() {
    uv = tv_Uv;
    gl_Position = tv_ObjectToClip(tv_Position);
}
@fragment
in vec2 uv;
uniform vec4 _Color;
uniform sampler2D _MainTex;
void main() {
    tv_FragColor = _Color * texture(_MainTex, uv);
}
