# Tarvik/Water: standing water, the sea and floods. Blended over the ground, depth tested but not written, both
# sides drawn (flood outlines face down). Colour runs from "_Shallow" seen from above to "_Deep" at a glancing
# angle, times the vertex colour (white surfaces, bluish walls at alpha 200, the sea's rim fading to 0). Small
# waves lift the vertices by at most "_Wave" (below 0.04) and ripple the normal per pixel, drifting with the
# wind; the sun glints on them. Rain roughens the surface, lightning flashes light it, fog blends by view depth.
queue 2990
cull off
depth-write off
blend src-alpha one-minus-src-alpha
property _Color color 1 1 1 1
property _Shallow color 0.3 0.74 0.96 0.74
property _Deep color 0.05 0.33 0.64 0.9
property _Wave float 0.03
@vertex
uniform float _Wave;
uniform vec4 _TarvikWind;
out vec4 colour;
out vec3 normal;
out vec3 world;
out vec3 viewPos;

void main() {
    colour = tv_Color;
    normal = tv_ObjectToWorldNormal(tv_Normal);
    vec4 position = tv_ObjectToWorld * vec4(tv_Position, 1.0);
    // By world position alone, so shared edges of cells and walls move together and no gap opens.
    float t = tv_Time.x;
    vec2 drift = _TarvikWind.xz * t;
    float swell = sin(dot(position.xz + drift, vec2(1.3, 0.9)) + t * 1.1) * 0.6 +
                  sin(dot(position.xz - drift, vec2(-0.7, 1.6)) + t * 1.7) * 0.4;
    position.y += clamp(_Wave, 0.0, 0.038) * swell;
    world = position.xyz;
    viewPos = (tv_WorldToView * position).xyz;
    gl_Position = tv_WorldToClip * position;
}
@fragment
in vec4 colour;
in vec3 normal;
in vec3 world;
in vec3 viewPos;
uniform vec4 _Color;
uniform vec4 _Shallow;
uniform vec4 _Deep;
uniform float _Wave;
uniform float _TarvikWet;
uniform float _TarvikFlash;
uniform vec4 _TarvikWind;
uniform vec4 _TarvikFogRange;
uniform vec4 _TarvikFogColor;

const vec3 FlashLight = vec3(0.8, 0.86, 1.0);
const vec3 SkyTint = vec3(0.78, 0.9, 1.0);

// Slope of a few crossing ripple trains at p: its x and y are the surface's gradient along world x and z.
vec2 Ripples(vec2 p, float t, float rough) {
    vec2 drift = _TarvikWind.xz * t * 1.5;
    vec2 slope = vec2(0.0);
    vec2 d1 = normalize(vec2(1.0, 0.35));
    vec2 d2 = normalize(vec2(-0.45, 1.0));
    vec2 d3 = normalize(vec2(0.8, -0.9));
    vec2 d4 = normalize(vec2(-1.0, -0.2));
    slope += d1 * cos(dot(p + drift, d1) * 5.1 + t * 1.9) * 0.55;
    slope += d2 * cos(dot(p + drift, d2) * 7.3 + t * 2.4) * 0.4;
    slope += d3 * cos(dot(p - drift, d3) * 11.7 + t * 3.1) * 0.25;
    slope += d4 * cos(dot(p + drift, d4) * 17.9 + t * 4.3) * (0.12 + 0.5 * rough);
    return slope;
}

void main() {
    float t = tv_Time.x;
    float wet = clamp(_TarvikWet, 0.0, 1.0);
    vec3 n = normalize(normal);
    // Two-sided: the face seen from behind lights as its front.
    vec3 toEye = normalize(tv_CameraPosition - world);
    if (dot(n, toEye) < 0.0) {
        n = -n;
    }
    float flat = clamp(n.y, 0.0, 1.0);
    vec2 slope = Ripples(world.xz, t, wet) * (0.09 + 0.5 * clamp(_Wave, 0.0, 0.1));
    vec3 rippled = normalize(n + vec3(-slope.x, 0.0, -slope.y) * flat);
    float facing = clamp(dot(rippled, toEye), 0.0, 1.0);
    // Seen from above the water shows its shallow colour; at a glance, the deep one.
    float fresnel = pow(1.0 - facing, 3.0);
    vec4 water = mix(_Shallow, _Deep, clamp(0.25 + 0.75 * fresnel + (1.0 - flat) * 0.35, 0.0, 1.0));
    vec4 tint = colour * _Color;
    vec3 albedo = water.rgb * tint.rgb;

    vec3 toSun = tv_SunDirection;
    float diffuse = max(dot(rippled, toSun), 0.0);
    vec3 lit = albedo * (tv_Ambient.rgb * 0.9 + tv_SunColor.rgb * (0.35 + 0.45 * diffuse));
    // Sky seen in the water at a glance.
    lit = mix(lit, SkyTint * dot(tv_SunColor.rgb, vec3(0.3)) + albedo * 0.3, fresnel * 0.45 * flat);
    vec3 halfway = normalize(toSun + toEye);
    float glint = pow(max(dot(rippled, halfway), 0.0), 90.0) * 1.6 + pow(max(dot(rippled, halfway), 0.0), 18.0) * 0.18;
    lit += tv_SunColor.rgb * glint * flat * (1.0 - 0.6 * wet);
    // Light crests where the ripples fold.
    float crest = smoothstep(0.55, 0.95, length(slope) / (0.09 + 0.5 * clamp(_Wave, 0.0, 0.1)));
    lit += vec3(0.16, 0.2, 0.22) * crest * flat;
    lit += FlashLight * albedo * clamp(_TarvikFlash, 0.0, 0.9) * (0.4 + 0.6 * flat);

    float alpha = clamp(water.a + fresnel * 0.15 + glint * 0.2, 0.0, 1.0) * tint.a;
    if (_TarvikFogRange.y > _TarvikFogRange.x) {
        float depth = abs(viewPos.z);
        float fog = clamp((depth - _TarvikFogRange.x) / (_TarvikFogRange.y - _TarvikFogRange.x), 0.0, 1.0);
        lit = mix(lit, _TarvikFogColor.rgb, fog * clamp(_TarvikFogColor.a, 0.0, 1.0));
    }
    tv_FragColor = vec4(lit, alpha);
}
