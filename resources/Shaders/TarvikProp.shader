# Vegetation and standing objects, drawn instanced: vertex colour lit by the sun, swaying with
# "_Sway" (scene units at the top of a unit-high prop) and tinted per instance by "_Vary".
queue geometry
property _Sway float 0
property _Vary float 0
@vertex
out vec4 colour;
out vec3 normal;
uniform float _Sway;
uniform float _Vary;
void main() {
    vec4 origin = tv_ObjectToWorld * vec4(0.0, 0.0, 0.0, 1.0);
    float seed = fract(sin(dot(origin.xz, vec2(12.9898, 78.233))) * 43758.5453);
    float height = max(tv_Position.y, 0.0);
    vec3 position = tv_Position;
    position.x += sin(tv_Time.x * 1.7 + seed * 6.2831) * _Sway * height * height;
    position.z += cos(tv_Time.x * 1.3 + seed * 6.2831) * _Sway * 0.5 * height * height;
    colour = vec4(tv_Color.rgb * (1.0 + (seed - 0.5) * 2.0 * _Vary), tv_Color.a);
    normal = tv_ObjectToWorldNormal(tv_Normal);
    gl_Position = tv_ObjectToClip(position);
}
@fragment
in vec4 colour;
in vec3 normal;
void main() {
    float diffuse = max(dot(normalize(normal), tv_SunDirection), 0.0);
    tv_FragColor = vec4(colour.rgb * (tv_Ambient.rgb + tv_SunColor.rgb * diffuse), colour.a);
}
