# Tarvik/Particle: the battle's shared particles, drawn without a texture. Each quad is a soft round spot with a
# brighter heart, or ("_Streak" 1) a thin streak along the quad's length that is soft at its sides and tapers at
# both ends. Vertex colour carries colour and the life fade. Blend factors come from "_SrcBlend" and "_DstBlend"
# (5 and 10: alpha; 5 and 1: additive). Fog swallows distant particles like everything else.
name Tarvik/Particle
queue 3050
cull off
depth-write off
blend _SrcBlend _DstBlend
property _SrcBlend float 5
property _DstBlend float 10
property _Streak float 0
@vertex
out vec4 colour;
out vec2 uv;
out float depth;
// Particles hug the ground and the tanks they burst from: tested at their own depth, a puff centred a little
// above a surface loses its lower half and a spark inside a hull vanishes. Each corner is depth-tested as if it
// were this much nearer the eye; its place on screen, and so the particle's size, stays as it is.
const float DepthPull = 0.45;

void main() {
    colour = tv_Color;
    uv = tv_Uv;
    vec4 position = vec4(tv_Position, 1.0);
    depth = abs((tv_WorldToView * position).z);
    vec4 clip = tv_WorldToClip * position;
    vec3 toEye = tv_CameraPosition - tv_Position;
    float distance = length(toEye);
    if (distance > 1e-4) {
        vec3 nearer = tv_Position + toEye * (min(DepthPull, 0.5 * distance) / distance);
        vec4 pulled = tv_WorldToClip * vec4(nearer, 1.0);
        if (pulled.w > 1e-4) {
            clip.z = pulled.z / pulled.w * clip.w;
        }
    }
    gl_Position = clip;
}
@fragment
in vec4 colour;
in vec2 uv;
in float depth;
uniform float _Streak;
uniform float _DstBlend;
uniform vec4 _TarvikFogRange;
uniform vec4 _TarvikFogColor;

const vec3 WhiteHeat = vec3(1.0, 0.97, 0.86);

float Spot(vec2 p) {
    float r2 = dot(p, p);
    float body = clamp(1.0 - r2, 0.0, 1.0);
    // A full soft body with a bright heart reads as a puff of its whole size rather than a small spot.
    return body * (0.55 + 0.45 * body);
}

float Streak(vec2 p) {
    float across = clamp(1.0 - abs(p.x), 0.0, 1.0);
    float ends = smoothstep(0.0, 0.35, 1.0 - abs(p.y));
    return across * across * ends;
}

// The quad's own axes as they lie on screen: column 0 is where +x of the quad points, column 1 where +y does.
// Quads turn by a random angle, so the screen's up is found from how the quad coordinates change across pixels.
mat2 QuadToScreen(vec2 p) {
    mat2 screenToQuad = mat2(dFdx(p), dFdy(p));
    float det = determinant(screenToQuad);
    if (abs(det) < 1e-12) {
        return mat2(1.0);
    }
    mat2 m = inverse(screenToQuad);
    return mat2(normalize(m[0]), normalize(m[1]));
}

// The colour of glowing light at a depth into the spot: white-hot at its heart, the colour itself further out
// and, at the rim, a deeper, redder version of it (the weaker channels fall away first, as in a cooling flame).
// Added over green grass an orange rim stays orange instead of turning yellow, because it adds little green.
vec3 Heat(vec3 c, float heart, float rim) {
    float top = max(max(c.r, c.g), max(c.b, 1e-3));
    vec3 deep = pow(c / top, vec3(2.6)) * top;
    vec3 body = mix(c, deep, rim);
    return mix(body, WhiteHeat, heart);
}

void main() {
    vec2 p = uv * 2.0 - 1.0;
    vec4 c;
    if (_Streak > 0.5) {
        c = vec4(colour.rgb, colour.a * Streak(p));
    } else if (_DstBlend < 1.5) {
        // Glowing light: a warm spot rises as a tongue of flame, a narrow top over a round base, while a cool one
        // stays round. Light adds up, so the heart burns toward white and the rim reddens.
        mat2 axes = QuadToScreen(p);
        vec2 s = vec2(dot(p, vec2(axes[0].x, axes[1].x)), dot(p, vec2(axes[0].y, axes[1].y)));
        float warm = clamp((colour.r - colour.b) * 1.6 - 0.3, 0.0, 1.0);
        float up = clamp(s.y * 0.5 + 0.5, 0.0, 1.0);
        vec2 q = vec2(s.x * mix(1.0, 1.0 + 1.3 * up * up, warm), s.y > 0.0 ? s.y * mix(1.0, 0.86, warm) : s.y);
        float r2 = dot(q, q);
        float body = clamp(1.0 - r2, 0.0, 1.0);
        // The tip may reach past the turned quad's edge: fade it out before the edge cuts it.
        float inside = 1.0 - smoothstep(0.85, 1.0, max(abs(p.x), abs(p.y)));
        // A flame fills its quad: its body stays strong almost to the edge, a round glow softens earlier.
        float shape = mix(body * (0.6 + 0.4 * body), sqrt(body), warm * 0.6) * inside;
        float heart = clamp(1.0 - 2.8 * r2, 0.0, 1.0);
        float rim = mix(smoothstep(0.15, 0.85, r2), smoothstep(0.0, 0.5, r2), warm);
        c.rgb = Heat(colour.rgb, heart * heart * 0.75, rim);
        c.a = min(1.0, colour.a * shape * (1.0 + 0.8 * heart));
    } else {
        // Smoke, dust and drops are small volumes: the side towards the sun is lit, the far side in shade, and
        // all of it darkens with a storm's weaker sun. Without a sun they keep their own colour.
        float shape = Spot(p);
        c = vec4(colour.rgb, colour.a * shape);
        float sunStrength = dot(tv_SunColor.rgb, vec3(0.333));
        if (sunStrength > 0.01) {
            mat2 axes = QuadToScreen(p);
            vec2 s = axes * p;
            vec3 n = vec3(s, sqrt(clamp(1.0 - dot(p, p), 0.0, 1.0)));
            vec3 toSun = normalize(mat3(tv_WorldToView) * tv_SunDirection);
            float lambert = dot(normalize(n), toSun) * 0.5 + 0.5;
            float light = 0.72 + 0.4 * min(sunStrength, 1.1) * lambert;
            c.rgb *= light;
        }
    }
    if (_TarvikFogRange.y > _TarvikFogRange.x) {
        float fog = clamp((depth - _TarvikFogRange.x) / (_TarvikFogRange.y - _TarvikFogRange.x), 0.0, 1.0);
        fog *= clamp(_TarvikFogColor.a, 0.0, 1.0);
        if (_DstBlend < 1.5) {
            // Additive light cannot be tinted towards the fog, only dimmed.
            c.a *= 1.0 - fog;
        } else {
            c.rgb = mix(c.rgb, _TarvikFogColor.rgb, fog);
        }
    }
    tv_FragColor = c;
}
