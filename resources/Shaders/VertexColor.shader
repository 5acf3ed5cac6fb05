# The mesh's vertex colours times the main colour, unlit. Opaque.
queue geometry
property _Color color 1 1 1 1
@vertex
out vec4 colour;
void main() {
    colour = tv_Color;
    gl_Position = tv_ObjectToClip(tv_Position);
}
@fragment
in vec4 colour;
uniform vec4 _Color;
void main() {
    tv_FragColor = colour * _Color;
}
