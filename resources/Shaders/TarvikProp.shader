# Tarvik/Prop: the island's trees, bushes, boulders and rods, drawn instanced (a plain renderer works too). Baked
# vertex colour lit like Tarvik/VertexLit: one sun, a sky/ground ambient, darker when wet, flashes, fog by view
# depth. Each prop sways by its height with the wind and the clock ("_Sway": scene units at the top of a unit-high
# prop) and takes a steady tint from a hash of its origin ("_Vary": 0 none .. 0.12), so no two trees match.
# Props always join the see-through dither while windows are open, and write stencil 128 like the terrain.
name Tarvik/Prop
keyword TARVIK_SEE_THROUGH _TarvikFadeEnabled _TarvikSeeParams.w
queue geometry
cull back
stencil 128 always replace
property _Color color 1 1 1 1
property _Sway float 0
property _Vary float 0
property _Ambient float 0.5
@vertex
uniform float _Sway;
uniform float _Vary;
uniform vec4 _TarvikWind;
out vec4 colour;
out vec3 normal;
out vec3 world;
out vec3 viewPos;
out float shade;

float Hash(vec2 p) {
    vec3 q = fract(vec3(p.xyx) * vec3(0.1031, 0.1030, 0.0973));
    q += dot(q, q.yzx + 33.33);
    return fract((q.x + q.y) * q.z);
}

void main() {
    vec4 origin = tv_ObjectToWorld * vec4(0.0, 0.0, 0.0, 1.0);
    vec2 cell = floor(origin.xz * 16.0 + 0.5);
    float seed = Hash(cell);
    float seed2 = Hash(cell + vec2(17.0, 31.0));

    vec4 position = tv_ObjectToWorld * vec4(tv_Position, 1.0);
    // The base stays put; the top moves most.
    float height = clamp(tv_Position.y + 0.4, 0.0, 1.6);
    float bend = height * height;
    float t = tv_Time.x;
    vec2 wind = _TarvikWind.xz;
    float gust = 0.6 + 0.4 * sin(t * 0.7 + seed * 6.2831);
    vec2 sway = vec2(sin(t * 1.7 + seed * 6.2831), cos(t * 1.3 + seed2 * 6.2831)) * 0.5;
    vec2 lean = clamp(wind * 4.0, vec2(-1.0), vec2(1.0)) * gust;
    position.xz += (sway + lean) * (_Sway * bend);

    // Per prop: one of four looks (plain, deep, olive, cool), a little brighter or darker, warmer or cooler, so no
    // two trees (or stones) match. The full "_Vary" of 0.12 gives the full range.
    float strength = clamp(_Vary / 0.12, 0.0, 1.0);
    int look = int(floor(Hash(cell + vec2(5.0, 11.0)) * 4.0));
    vec3 looks[4] = vec3[4](vec3(1.0), vec3(0.78, 0.93, 0.84), vec3(1.08, 0.97, 0.72), vec3(0.8, 0.96, 1.06));
    float brightness = 1.0 + (seed - 0.5) * 2.0 * _Vary;
    float warmth = (seed2 - 0.5) * 2.0 * _Vary;
    vec3 tint = mix(vec3(1.0), looks[look], strength) * vec3(1.0 + 1.2 * warmth, 1.0 + 0.3 * warmth, 1.0 - warmth);
    vec3 base = tv_Color.rgb * tint * brightness;
    // Leaves lean to a deep green rather than lime: the more a colour is green, the less red it keeps.
    float leafy = clamp((base.g - max(base.r, base.b)) * 3.0, 0.0, 1.0);
    base.r *= 1.0 - 0.2 * leafy;
    base.b *= 1.0 - 0.08 * leafy;
    colour = vec4(clamp(base, 0.0, 1.0), tv_Color.a);
    // Lower parts sit in their own shadow.
    shade = mix(0.62, 1.0, clamp((tv_Position.y + 0.45) / 1.3, 0.0, 1.0));
    normal = tv_ObjectToWorldNormal(tv_Normal);
    world = position.xyz;
    viewPos = (tv_WorldToView * position).xyz;
    gl_Position = tv_WorldToClip * position;
}
@fragment
in vec4 colour;
in vec3 normal;
in vec3 world;
in vec3 viewPos;
in float shade;
uniform vec4 _Color;
uniform float _Ambient;
uniform float _TarvikWet;
uniform float _TarvikFlash;
uniform vec4 _TarvikFogRange;
uniform vec4 _TarvikFogColor;
uniform float _TarvikFadeEnabled;
uniform vec4 _TarvikSeeParams;
uniform vec4 _TarvikSeeTargets[10];
uniform vec4 _TarvikSeeShapes[10];

const vec3 SkyAmbient = vec3(0.99, 1.0, 1.03);
const vec3 GroundAmbient = vec3(1.0, 0.9, 0.8);
const vec3 RimLight = vec3(1.0, 0.93, 0.78);
const vec3 FlashLight = vec3(0.8, 0.86, 1.0);

// The ground a tank stands on is never dropped: interpolated heights of a flat top wobble by a few ulps, so the
// test keeps a margin far below a layer's height.
const float GroundMargin = 0.02;

// 4 x 4 ordered dither thresholds in 0..1.
float Threshold(vec2 pixel) {
    ivec2 p = ivec2(pixel) & 3;
    int i = p.y * 4 + p.x;
    int bayer[16] = int[16](0, 8, 2, 10, 12, 4, 14, 6, 3, 11, 1, 9, 15, 7, 13, 5);
    return (float(bayer[i]) + 0.5) / 16.0;
}

// Share of fragments dropped here: the strongest window whose ellipse around the camera-to-tank ray holds this
// fragment, in front of the tank and above its ground. Full within 0.83 of the ellipse, none at its edge.
float SeeThroughShare() {
    if (viewPos.z <= 0.0) {
        return 0.0;
    }
    float share = 0.0;
    int count = min(int(_TarvikSeeParams.w + 0.5), 10);
    // Only the depth row of the view matrix first: most fragments lie behind every target and stop there.
    vec4 depthRow = vec4(tv_WorldToView[0][2], tv_WorldToView[1][2], tv_WorldToView[2][2], tv_WorldToView[3][2]);
    for (int i = 0; i < count; ++i) {
        vec4 target = _TarvikSeeTargets[i];
        vec4 shape = _TarvikSeeShapes[i];
        vec4 at = vec4(target.xyz, 1.0);
        float depth = dot(depthRow, at);
        if (viewPos.z >= depth - shape.z || world.y <= shape.y + GroundMargin) {
            continue;
        }
        vec2 centre = (tv_WorldToView * at).xy;
        vec2 atTarget = viewPos.xy * (depth / viewPos.z);
        vec2 radii = target.w < 0.0 ? vec2(-target.w) : vec2(target.w, shape.x);
        float reach = length((atTarget - centre) / max(radii, vec2(1e-4)));
        share = max(share, _TarvikSeeParams.x * (1.0 - smoothstep(0.83, 1.0, reach)));
    }
    return share;
}

void main() {
#ifdef TARVIK_SEE_THROUGH
    if (_TarvikFadeEnabled > 0.5 && _TarvikSeeParams.w > 0.5) {
        if (Threshold(gl_FragCoord.xy) < SeeThroughShare()) {
            discard;
        }
    }
#endif
    vec4 albedo = colour * _Color;
    vec3 n = normalize(normal);
    float wet = clamp(_TarvikWet, 0.0, 1.0);
    float facingUp = max(n.y, 0.0);
    albedo.rgb *= 1.0 - wet * 0.22;
    float gloss = wet * 0.35 * facingUp;

    vec3 toSun = tv_SunDirection;
    vec3 toEye = normalize(tv_CameraPosition - world);
    float diffuse = max(dot(n, toSun), 0.0);
    vec3 ambient = mix(GroundAmbient, SkyAmbient, n.y * 0.5 + 0.5) * _Ambient * (1.0 - 0.25 * wet);
    // Faces turned from the sun keep a little of it, as leaves let light through.
    float wrap = max(dot(n, toSun) * 0.5 + 0.5, 0.0) * 0.14;
    vec3 lit = albedo.rgb * (ambient * 0.9 + tv_SunColor.rgb * (diffuse * 0.62 + wrap)) * shade;

    vec3 halfway = normalize(toSun + toEye);
    lit += tv_SunColor.rgb * pow(max(dot(n, halfway), 0.0), 24.0) * gloss * 0.5 * step(0.0, dot(n, toSun));
    float edge = pow(1.0 - max(dot(n, toEye), 0.0), 3.0);
    float sunStrength = dot(tv_SunColor.rgb, vec3(0.333));
    lit += RimLight * edge * 0.08 * sunStrength * albedo.rgb;
    lit += FlashLight * albedo.rgb * clamp(_TarvikFlash, 0.0, 0.9) * (0.35 + 0.65 * facingUp);

    if (_TarvikFogRange.y > _TarvikFogRange.x) {
        float depth = abs(viewPos.z);
        float fog = clamp((depth - _TarvikFogRange.x) / (_TarvikFogRange.y - _TarvikFogRange.x), 0.0, 1.0);
        lit = mix(lit, _TarvikFogColor.rgb, fog * clamp(_TarvikFogColor.a, 0.0, 1.0));
    }
    tv_FragColor = vec4(lit, 1.0);
}
