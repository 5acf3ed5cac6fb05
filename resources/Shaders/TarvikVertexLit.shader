# Tarvik/VertexLit: the battle's solid surfaces (terrain, tanks, plain props). Baked vertex colour times "_Color",
# lit by the one sun and a warm sky/ground ambient, in gamma space. Terrain vertices carry uv (0, slice + 1): the
# slice picks gloss, emission and mud from the palette arrays (uv.y = 0: no entry). Weather darkens wet ground
# (mud most) and adds gloss to wet tops, lightning flashes light it from above, fog blends by view depth.
# Terrain ("_TerrainOcclusion" 1) also shakes in quakes and, while see-through windows are open, drops the
# fragments in front of a hidden tank by a fixed screen-space dither; every opaque draw writes "_SeeStencil".
# Terrain within one layer above the sea ("_TarvikSea": surface height, shown, layer height) is soaked darker, with
# a lapping foam line at the waterline, so a rising flood shows where it has reached.
name Tarvik/VertexLit
keyword TARVIK_SEE_THROUGH _TerrainOcclusion _TarvikFadeEnabled _TarvikSeeParams.w
queue geometry
cull back
stencil _SeeStencil always replace
property _Color color 1 1 1 1
property _Enamel float 0
property _Ambient float 0.5
property _TerrainOcclusion float 0
property _SeeStencil float 0
@vertex
// The tank mask and silhouette compute tank positions the same way; invariance makes their depths match the lit
// pass to the bit.
invariant gl_Position;
uniform float _TerrainOcclusion;
uniform vec4 _TarvikQuakeCenter;
uniform float _TarvikQuakeStrength;
out vec4 colour;
out vec3 normal;
out vec3 world;
out vec3 viewPos;
flat out int slice;

// Moves terrain by world position alone, so that touching cells move together and no crack opens. The three
// axes run on different clocks: at no instant is every vertex at rest.
vec3 Quake(vec3 p) {
    float reach = max(_TarvikQuakeCenter.w, 0.1);
    float fall = clamp(1.25 - distance(p.xz, _TarvikQuakeCenter.xz) / reach, 0.0, 1.0);
    float t = tv_Time.x;
    float phase = dot(p.xz, vec2(1.7, 2.3));
    vec3 wobble = vec3(sin(t * 41.0 + phase), 0.7 * cos(t * 53.0 + phase * 1.3), sin(t * 47.0 + phase * 0.7 + 1.3));
    return wobble * (_TarvikQuakeStrength * fall);
}

void main() {
    colour = tv_Color;
    normal = tv_ObjectToWorldNormal(tv_Normal);
    vec4 position = tv_ObjectToWorld * vec4(tv_Position, 1.0);
    if (_TerrainOcclusion > 0.5 && _TarvikQuakeStrength > 0.0) {
        position.xyz += Quake(position.xyz);
    }
    world = position.xyz;
    viewPos = (tv_WorldToView * position).xyz;
    slice = int(tv_Uv.y + 0.5) - 1;
    gl_Position = tv_WorldToClip * position;
}
@fragment
in vec4 colour;
in vec3 normal;
in vec3 world;
in vec3 viewPos;
flat in int slice;
uniform vec4 _Color;
uniform float _Enamel;
uniform float _Ambient;
uniform float _TerrainOcclusion;
uniform float _TarvikMatGloss[16];
uniform float _TarvikMatEmit[16];
uniform float _TarvikMatMud[16];
uniform float _TarvikWet;
uniform float _TarvikFlash;
uniform vec4 _TarvikFogRange;
uniform vec4 _TarvikFogColor;
uniform vec4 _TarvikSea;
uniform float _TarvikFadeEnabled;
uniform vec4 _TarvikSeeParams;
uniform vec4 _TarvikSeeTargets[10];
uniform vec4 _TarvikSeeShapes[10];

const vec3 SkyAmbient = vec3(0.99, 1.0, 1.03);
const vec3 GroundAmbient = vec3(1.0, 0.9, 0.8);
const vec3 RimLight = vec3(1.0, 0.93, 0.78);
const vec3 FlashLight = vec3(0.8, 0.86, 1.0);
const vec3 Foam = vec3(0.93, 0.97, 1.0);
// How dark the soaked shore gets at the waterline, how far up it reaches as a share of a layer, and the foam line
// at the water's edge in scene units: its middle, half width and lapping. The tops of the cells the water reaches
// stand 0.04 above it, so the foam rims them.
const float ShoreDarkening = 0.3;
const float ShoreReach = 0.6;
const float FoamMiddle = 0.015;
const float FoamHalfWidth = 0.024;
const float FoamLap = 0.008;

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
    if (_TerrainOcclusion > 0.5 && _TarvikFadeEnabled > 0.5 && _TarvikSeeParams.w > 0.5) {
        if (Threshold(gl_FragCoord.xy) < SeeThroughShare()) {
            discard;
        }
    }
#endif
    vec4 albedo = colour * _Color;
    vec3 n = normalize(normal);
    float gloss = 0.0;
    float emit = 0.0;
    float mud = 0.0;
    if (slice >= 0 && slice < 16) {
        gloss = _TarvikMatGloss[slice];
        emit = _TarvikMatEmit[slice];
        mud = _TarvikMatMud[slice];
    }
    float wet = clamp(_TarvikWet, 0.0, 1.0);
    float facingUp = max(n.y, 0.0);
    // Wet ground darkens and deepens in colour, as soaked grass and earth do, instead of fading to olive.
    float grey = dot(albedo.rgb, vec3(0.299, 0.587, 0.114));
    albedo.rgb = clamp(mix(vec3(grey), albedo.rgb, 1.0 + 0.3 * wet), 0.0, 1.0);
    albedo.rgb *= 1.0 - wet * mix(0.2, 0.42, mud);
    gloss = max(gloss, wet * 0.45 * facingUp * (1.0 - 0.5 * mud));
    if (_TerrainOcclusion > 0.5 && _TarvikSea.y > 0.5 && _TarvikSea.z > 0.0) {
        float above = world.y - _TarvikSea.x;
        float soak = 1.0 - smoothstep(0.0, ShoreReach * _TarvikSea.z, above);
        albedo.rgb *= 1.0 - ShoreDarkening * soak;
        gloss = max(gloss, 0.3 * soak);
        float lap = FoamLap * sin(tv_Time.x * 2.2 + world.x * 3.1 + world.z * 2.3);
        // Never thinner than a pixel and a half, so the waterline still reads on far cliffs.
        float foamWidth = max(FoamHalfWidth, 1.5 * fwidth(above));
        float foam = 1.0 - smoothstep(0.0, foamWidth, abs(above - FoamMiddle - lap));
        albedo.rgb = mix(albedo.rgb, Foam, 0.8 * foam);
    }

    vec3 toSun = tv_SunDirection;
    vec3 toEye = normalize(tv_CameraPosition - world);
    float diffuse = max(dot(n, toSun), 0.0);
    vec3 ambient = mix(GroundAmbient, SkyAmbient, n.y * 0.5 + 0.5) * _Ambient * (1.0 - 0.1 * wet);
    // Faces turned from the sun get a little of it back, so that low-poly walls keep their shape in shade.
    float wrap = max(dot(n, toSun) * 0.5 + 0.5, 0.0) * 0.1;
    vec3 lit = albedo.rgb * (ambient + tv_SunColor.rgb * (diffuse * 0.7 + wrap));

    vec3 halfway = normalize(toSun + toEye);
    float shine = gloss + 0.35 * _Enamel;
    float power = mix(12.0, 64.0, clamp(shine, 0.0, 1.0));
    lit += tv_SunColor.rgb * pow(max(dot(n, halfway), 0.0), power) * shine * 0.55 * step(0.0, dot(n, toSun));
    float edge = pow(1.0 - max(dot(n, toEye), 0.0), 3.0);
    float sunStrength = dot(tv_SunColor.rgb, vec3(0.333));
    lit += RimLight * edge * (0.06 + 0.14 * _Enamel) * sunStrength * albedo.rgb;

    lit = mix(lit, albedo.rgb * 1.2, clamp(emit, 0.0, 1.0)) + albedo.rgb * emit * 0.25;
    lit += FlashLight * albedo.rgb * clamp(_TarvikFlash, 0.0, 0.9) * (0.35 + 0.65 * facingUp);

    if (_TarvikFogRange.y > _TarvikFogRange.x) {
        float depth = abs(viewPos.z);
        float fog = clamp((depth - _TarvikFogRange.x) / (_TarvikFogRange.y - _TarvikFogRange.x), 0.0, 1.0);
        lit = mix(lit, _TarvikFogColor.rgb, fog * clamp(_TarvikFogColor.a, 0.0, 1.0));
    }
    tv_FragColor = vec4(lit, albedo.a);
}
