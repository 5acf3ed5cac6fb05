# Vertex colour times the main colour and texture, lit by the one sun and the ambient light.
# Lighting is done in gamma space, as every colour in the game is.
queue geometry
property _Color color 1 1 1 1
property _MainTex texture white
@vertex
out vec4 colour;
out vec3 normal;
out vec2 uv;
void main() {
    colour = tv_Color;
    normal = tv_ObjectToWorldNormal(tv_Normal);
    uv = tv_Uv;
    gl_Position = tv_ObjectToClip(tv_Position);
}
@fragment
in vec4 colour;
in vec3 normal;
in vec2 uv;
uniform vec4 _Color;
uniform sampler2D _MainTex;
void main() {
    vec4 albedo = colour * _Color * texture(_MainTex, uv);
    float diffuse = max(dot(normalize(normal), tv_SunDirection), 0.0);
    vec3 light = tv_Ambient.rgb + tv_SunColor.rgb * diffuse;
    tv_FragColor = vec4(albedo.rgb * light, albedo.a);
}
