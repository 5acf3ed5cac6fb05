# Vertex colour times the main colour and texture, alpha blended with straight alpha; no depth write.
queue transparent
depth-write off
blend src-alpha one-minus-src-alpha
property _Color color 1 1 1 1
property _MainTex texture white
@vertex
out vec4 colour;
out vec2 uv;
void main() {
    colour = tv_Color;
    uv = tv_Uv;
    gl_Position = tv_ObjectToClip(tv_Position);
}
@fragment
in vec4 colour;
in vec2 uv;
uniform vec4 _Color;
uniform sampler2D _MainTex;
void main() {
    tv_FragColor = colour * _Color * texture(_MainTex, uv);
}
