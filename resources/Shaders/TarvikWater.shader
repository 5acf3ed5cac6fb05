# The sea: vertex colour lit by the sun with a moving sparkle, alpha blended over the ground below.
queue transparent
depth-write off
blend src-alpha one-minus-src-alpha
property _Color color 1 1 1 1
@vertex
out vec4 colour;
out vec3 normal;
out vec3 world;
void main() {
    colour = tv_Color;
    normal = tv_ObjectToWorldNormal(tv_Normal);
    vec4 position = tv_ObjectToWorld * vec4(tv_Position, 1.0);
    world = position.xyz;
    gl_Position = tv_WorldToClip * position;
}
@fragment
in vec4 colour;
in vec3 normal;
in vec3 world;
uniform vec4 _Color;
void main() {
    vec4 albedo = colour * _Color;
    vec3 n = normalize(normal + 0.06 * vec3(sin(world.x * 3.0 + tv_Time.x), 0.0, cos(world.z * 3.0 + tv_Time.x * 1.3)));
    float diffuse = max(dot(n, tv_SunDirection), 0.0);
    vec3 toEye = normalize(tv_CameraPosition - world);
    float sparkle = pow(max(dot(reflect(-tv_SunDirection, n), toEye), 0.0), 48.0);
    vec3 lit = albedo.rgb * (tv_Ambient.rgb + tv_SunColor.rgb * diffuse) + tv_SunColor.rgb * sparkle * 0.6;
    tv_FragColor = vec4(lit, albedo.a);
}
