# Tarvik/Unlit: battle overlays, effect meshes and lines that ignore the sun: vertex colour times "_Color", alpha
# blended over the scene, depth tested but not written, both sides drawn (flat bands face down, fills up).
# "_Dash" cuts the shape into dashes along uv.x (cycles per unit of u; 0 draws solid): the second half of each
# cycle shows. "_Pulse" throbs the alpha at that rate without ever reaching zero. Scenery that stands in front of
# tanks ("_SeeThrough" 1) joins the terrain's see-through dither while windows are open. "_Glow" 1 (set on the
# renderer) draws the colour hot, towards white where it is strongest, and premultiplied with no coverage, so a
# material that blends one / one-minus-src-alpha ("_SrcBlend" 1) adds it onto the scene like light.
name Tarvik/Unlit
keyword TARVIK_SEE_THROUGH _SeeThrough _TarvikFadeEnabled _TarvikSeeParams.w
queue transparent
cull off
depth-write off
blend _SrcBlend _DstBlend
property _SrcBlend float 5
property _DstBlend float 10
property _Color color 1 1 1 1
property _Dash float 0
property _Pulse float 0
property _SeeThrough float 0
property _Glow float 0
@vertex
out vec4 colour;
out float along;
out vec3 world;
out vec3 viewPos;
void main() {
    colour = tv_Color;
    along = tv_Uv.x;
    vec4 position = tv_ObjectToWorld * vec4(tv_Position, 1.0);
    world = position.xyz;
    viewPos = (tv_WorldToView * position).xyz;
    gl_Position = tv_WorldToClip * position;
}
@fragment
in vec4 colour;
in float along;
in vec3 world;
in vec3 viewPos;
uniform vec4 _Color;
uniform float _Dash;
uniform float _Pulse;
uniform float _SeeThrough;
uniform float _Glow;
uniform float _TarvikFadeEnabled;
uniform vec4 _TarvikSeeParams;
uniform vec4 _TarvikSeeTargets[10];
uniform vec4 _TarvikSeeShapes[10];

// The lowest a pulsing mark fades to, as a share of its alpha.
const float PulseFloor = 0.45;
// A glowing draw: how much brighter than its colour it shines, and the white its hottest part tends to.
const float GlowGain = 1.4;
const vec3 GlowCore = vec3(1.0, 0.96, 0.82);

// 4 x 4 ordered dither thresholds in 0..1; the same pattern as the terrain's, so both open up alike.
float Threshold(vec2 pixel) {
    ivec2 p = ivec2(pixel) & 3;
    int i = p.y * 4 + p.x;
    int bayer[16] = int[16](0, 8, 2, 10, 12, 4, 14, 6, 3, 11, 1, 9, 15, 7, 13, 5);
    return (float(bayer[i]) + 0.5) / 16.0;
}

// Share of fragments dropped here: the strongest window whose ellipse around the camera-to-tank ray holds this
// fragment, in front of the tank and above its ground. Full within 0.83 of the ellipse, none at its edge.
float SeeThroughShare() {
    float share = 0.0;
    int count = min(int(_TarvikSeeParams.w + 0.5), 10);
    for (int i = 0; i < count; ++i) {
        vec4 target = _TarvikSeeTargets[i];
        vec4 shape = _TarvikSeeShapes[i];
        vec3 centre = (tv_WorldToView * vec4(target.xyz, 1.0)).xyz;
        if (viewPos.z <= 0.0 || viewPos.z >= centre.z - shape.z || world.y <= shape.y) {
            continue;
        }
        vec2 atTarget = viewPos.xy * (centre.z / viewPos.z);
        vec2 radii = target.w < 0.0 ? vec2(-target.w) : vec2(target.w, shape.x);
        float reach = length((atTarget - centre.xy) / max(radii, vec2(1e-4)));
        share = max(share, _TarvikSeeParams.x * (1.0 - smoothstep(0.83, 1.0, reach)));
    }
    return share;
}

void main() {
#ifdef TARVIK_SEE_THROUGH
    if (_SeeThrough > 0.5 && _TarvikFadeEnabled > 0.5 && _TarvikSeeParams.w > 0.5) {
        if (Threshold(gl_FragCoord.xy) < SeeThroughShare()) {
            discard;
        }
    }
#endif
    if (_Dash > 0.0 && fract(along * _Dash) < 0.5) {
        discard;
    }
    vec4 c = colour * _Color;
    if (_Pulse > 0.0) {
        float wave = 0.5 + 0.5 * sin(tv_Time.z * _Pulse);
        c.a *= mix(PulseFloor, 1.0, wave);
    }
    if (_Glow > 0.5) {
        vec3 hot = mix(c.rgb, GlowCore, 0.5 * c.a * c.a) * GlowGain;
        tv_FragColor = vec4(hot * c.a, 0.0);
        return;
    }
    tv_FragColor = c;
}
