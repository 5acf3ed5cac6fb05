# Battle surfaces: baked vertex colour times the main colour, lit by the sun. Terrain vertices carry
# uv (0, slice + 1); slices pick gloss and emission from the palette arrays (uv.y = 0: no entry).
# Fog from "_TarvikFogRange" (near, far) towards "_TarvikFogColor" when the far distance is set.
queue geometry
property _Color color 1 1 1 1
@vertex
out vec4 colour;
out vec3 normal;
out vec3 world;
flat out int slice;
void main() {
    colour = tv_Color;
    normal = tv_ObjectToWorldNormal(tv_Normal);
    vec4 position = tv_ObjectToWorld * vec4(tv_Position, 1.0);
    world = position.xyz;
    slice = int(tv_Uv.y + 0.5) - 1;
    gl_Position = tv_WorldToClip * position;
}
@fragment
in vec4 colour;
in vec3 normal;
in vec3 world;
flat in int slice;
uniform vec4 _Color;
uniform float _TarvikMatGloss[16];
uniform float _TarvikMatEmit[16];
uniform vec4 _TarvikFogRange;
uniform vec4 _TarvikFogColor;
void main() {
    vec4 albedo = colour * _Color;
    vec3 n = normalize(normal);
    float diffuse = max(dot(n, tv_SunDirection), 0.0);
    float gloss = 0.0;
    float emit = 0.0;
    if (slice >= 0 && slice < 16) {
        gloss = _TarvikMatGloss[slice];
        emit = _TarvikMatEmit[slice];
    }
    vec3 toEye = normalize(tv_CameraPosition - world);
    float highlight = pow(max(dot(reflect(-tv_SunDirection, n), toEye), 0.0), 24.0) * gloss;
    vec3 lit = albedo.rgb * (tv_Ambient.rgb + tv_SunColor.rgb * diffuse) + tv_SunColor.rgb * highlight;
    lit = mix(lit, albedo.rgb, clamp(emit, 0.0, 1.0));
    if (_TarvikFogRange.y > _TarvikFogRange.x) {
        float fog = clamp((distance(world, tv_CameraPosition) - _TarvikFogRange.x) / (_TarvikFogRange.y - _TarvikFogRange.x), 0.0, 1.0);
        lit = mix(lit, _TarvikFogColor.rgb, fog * _TarvikFogColor.a);
    }
    tv_FragColor = vec4(lit, albedo.a);
}
