# Tarvik/Water: standing water, the sea and floods. Blended over the ground, depth tested but not written, both
# sides drawn (flood outlines face down). Colour runs from "_Shallow" seen from above to "_Deep" at a glancing
# angle, times the vertex colour (white surfaces, bluish walls at alpha 200, the sea's rim fading to 0). Small
# waves lift the vertices by at most "_Wave" (below 0.04) and ripple the normal per pixel, drifting with the
# wind; the sun glints on them. Rain roughens the surface, lightning flashes light it, fog blends by view depth.
name Tarvik/Water
queue 2990
cull off
depth-write off
blend src-alpha one-minus-src-alpha
property _Color color 1 1 1 1
property _Shallow color 0.15 0.58 0.88 0.8
property _Deep color 0.03 0.25 0.55 0.93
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

// Slope of a few crossing ripple trains at p: its x and y are the surface's gradient along world x and z. The
// directions and lengths share no common measure, so the pattern never settles into a grid.
vec2 Ripples(vec2 p, float t, float rough) {
    vec2 drift = _TarvikWind.xz * t * 1.5;
    vec2 slope = vec2(0.0);
    const vec2 d1 = vec2(0.944, 0.330);
    const vec2 d2 = vec2(-0.410, 0.912);
    const vec2 d3 = vec2(0.664, -0.748);
    const vec2 d4 = vec2(-0.981, -0.194);
    const vec2 d5 = vec2(0.233, 0.972);
    const vec2 d6 = vec2(-0.799, 0.601);
    slope += d1 * cos(dot(p + drift, d1) * 4.7 + t * 1.9) * 0.5;
    slope += d2 * cos(dot(p + drift, d2) * 6.9 + t * 2.3) * 0.38;
    slope += d3 * cos(dot(p - drift, d3) * 10.3 + t * 3.1) * 0.26;
    slope += d4 * cos(dot(p + drift, d4) * 14.1 + t * 3.7) * 0.16;
    slope += d5 * cos(dot(p - drift, d5) * 19.7 + t * 4.9) * (0.08 + 0.12 * rough);
    slope += d6 * cos(dot(p + drift, d6) * 27.3 + t * 6.1) * (0.05 + 0.1 * rough);
    return slope;
}

// Broad, slow patches of darker and lighter water.
float Swell(vec2 p, float t) {
    return 0.5 + 0.25 * sin(p.x * 0.61 + t * 0.21 + sin(p.y * 0.43)) + 0.25 * sin(p.y * 0.53 - t * 0.17 + sin(p.x * 0.37));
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
    float upward = clamp(n.y, 0.0, 1.0);
    vec2 slope = Ripples(world.xz, t, wet) * (0.09 + 0.5 * clamp(_Wave, 0.0, 0.1));
    vec3 rippled = normalize(n + vec3(-slope.x, 0.0, -slope.y) * upward);
    float facing = clamp(dot(rippled, toEye), 0.0, 1.0);
    // Seen from above the water shows its shallow colour; at a glance, the deep one.
    float fresnel = pow(1.0 - facing, 3.0);
    float swell = Swell(world.xz, t);
    vec4 water = mix(_Shallow, _Deep, clamp(0.1 + 0.3 * swell + 0.7 * fresnel + (1.0 - upward) * 0.35 + 0.25 * wet, 0.0, 1.0));
    vec4 tint = colour * _Color;
    vec3 albedo = water.rgb * tint.rgb;

    // The sky the water mirrors: the weather's own sky colour while a battle runs, a clear blue otherwise. Under a
    // weak sun (storm, rain, fog) the sea loses its colour towards a leaden grey of that sky and darkens with it.
    float sunStrength = dot(tv_SunColor.rgb, vec3(0.333));
    float overcast = clamp((0.93 - sunStrength) / 0.5, 0.0, 1.0);
    vec3 sky = _TarvikFogColor.a > 0.0 ? _TarvikFogColor.rgb : SkyTint;
    float grey = dot(albedo, vec3(0.299, 0.587, 0.114));
    vec3 leaden = mix(vec3(grey), sky, 0.45) * vec3(0.85, 0.95, 1.12);
    albedo = mix(albedo, leaden, overcast * 0.35);
    float daylight = mix(1.0, 0.88, overcast);

    vec3 toSun = tv_SunDirection;
    float diffuse = max(dot(rippled, toSun), 0.0);
    vec3 lit = albedo * (tv_Ambient.rgb * 0.9 * daylight + tv_SunColor.rgb * (0.35 + 0.45 * diffuse));
    // Sky seen in the water at a glance; a grey sky lies on the far water as a dull leaden sheen, while the
    // near water, seen into rather than across, keeps its blue.
    vec3 mirrored = mix(SkyTint * dot(tv_SunColor.rgb, vec3(0.3)), sky * 0.9, overcast);
    float sheen = clamp(fresnel * mix(0.45, 1.3, overcast), 0.0, 0.85);
    lit = mix(lit, mirrored + albedo * 0.3 * (1.0 - overcast), sheen * upward);
    vec3 halfway = normalize(toSun + toEye);
    float glint = pow(max(dot(rippled, halfway), 0.0), 60.0) * 1.1 + pow(max(dot(rippled, halfway), 0.0), 12.0) * 0.16;
    lit += tv_SunColor.rgb * glint * upward * (1.0 - 0.6 * wet) * (1.0 - 0.7 * overcast);
    // Light crests where the ripples fold; whitecaps in a storm.
    float crest = smoothstep(0.62, 1.0, length(slope) / (0.09 + 0.5 * clamp(_Wave, 0.0, 0.1)));
    lit += vec3(0.15, 0.18, 0.2) * crest * upward * (1.0 - 0.7 * wet + 0.6 * overcast * wet);
    lit += FlashLight * albedo * clamp(_TarvikFlash, 0.0, 0.9) * (0.4 + 0.6 * upward);

    float alpha = clamp(water.a + fresnel * 0.15 + glint * 0.2, 0.0, 1.0) * tint.a;
    if (_TarvikFogRange.y > _TarvikFogRange.x) {
        float depth = abs(viewPos.z);
        float fog = clamp((depth - _TarvikFogRange.x) / (_TarvikFogRange.y - _TarvikFogRange.x), 0.0, 1.0);
        lit = mix(lit, _TarvikFogColor.rgb, fog * clamp(_TarvikFogColor.a, 0.0, 1.0));
    }
    tv_FragColor = vec4(lit, alpha);
}
