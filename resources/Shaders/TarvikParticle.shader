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

void main() {
    vec2 p = uv * 2.0 - 1.0;
    float shape = _Streak > 0.5 ? Streak(p) : Spot(p);
    vec4 c = vec4(colour.rgb, colour.a * shape);
    if (_DstBlend < 1.5 && _Streak < 0.5) {
        // Light adds up: the heart of a glow burns toward white, so flames and blasts read as hot over bright
        // ground instead of as a tint of it.
        float heart = clamp(1.0 - 2.2 * dot(p, p), 0.0, 1.0);
        c.rgb = mix(c.rgb, vec3(1.0, 0.96, 0.82), heart * heart * 0.55);
        c.a = min(1.0, c.a * (1.0 + 0.6 * heart));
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
