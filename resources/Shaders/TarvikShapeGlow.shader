# Tarvik/ShapeGlow: the glowing layers of shell shapes. Vertex colour times "_Color", ignoring the sun, but drawn as
# a solid surface: opaque, back faces culled and depth written, so a closed glowing body shows its near facets
# instead of whichever face happened to be drawn last. Facets turned toward the eye glow brightest and grazing ones
# a little less, so a glowing crystal keeps its form. Writes stencil "_SeeStencil" (0) like every plain opaque draw.
queue geometry
cull back
stencil _SeeStencil always replace
property _Color color 1 1 1 1
property _SeeStencil float 0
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

// Brightness of a facet seen edge-on and of one facing the eye.
const float Grazing = 0.7;
const float Facing = 1.08;

void main() {
    vec3 n = normalize(normal);
    vec3 toEye = normalize(tv_CameraPosition - world);
    float facing = clamp(dot(n, toEye), 0.0, 1.0);
    vec3 glow = (colour * _Color).rgb * mix(Grazing, Facing, facing);
    tv_FragColor = vec4(min(glow, vec3(1.0)), 1.0);
}
