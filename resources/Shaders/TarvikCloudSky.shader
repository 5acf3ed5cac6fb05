# Tarvik/CloudSky: the battle's sky box. A gradient from the weather's sky colour with two layers of drifting cloud:
# a cloud ceiling above the horizon and a sea of cloud below the floating island, which the camera mostly looks
# down on. Heavier skies (a weaker sun) close the clouds up and darken their bellies; fog washes both out.
name Tarvik/CloudSky
queue background
depth-test off
depth-write off
cull off
property _SkyColor color 0.52 0.74 0.93 1
property _CloudMap texture grey
property _SunStrength float 1
property _FogAmount float 0
property _CloudWind vector 0 0 0 0
@vertex
out vec3 direction;
void main() {
    vec4 farPoint = tv_ClipToWorld * vec4(tv_Position.xy, 1.0, 1.0);
    direction = farPoint.xyz / farPoint.w - tv_CameraPosition;
    gl_Position = vec4(tv_Position.xy, 1.0, 1.0);
}
@fragment
in vec3 direction;
uniform vec4 _SkyColor;
uniform sampler2D _CloudMap;
uniform float _SunStrength;
uniform float _FogAmount;
uniform vec4 _CloudWind;
// The lightning flash of the weather (0..0.9); the sky colour already carries its white-out.
uniform float _TarvikFlash;

// Cloud cover 0..1 at a point of a cloud plane: octaves of the tiling noise, stretched to use their full range (the
// raw noise stays near its middle), then cut at the threshold with a soft edge. The sky covers most of the screen,
// so each layer takes only the samples it shows: one for a shading offset, one for the far deck, three for a near
// layer (two where its fine octave shrinks below the pixels).
float Cut(float n, float threshold) {
    return smoothstep(threshold, threshold + 0.34, (n - 0.5) * 2.3 + 0.5);
}

float Large(vec2 plane, vec2 drift) {
    return texture(_CloudMap, plane * 0.23 + drift).r;
}

float Small(vec2 plane, vec2 drift) {
    return texture(_CloudMap, plane * 0.71 - drift * 1.7 + vec2(0.31, 0.67)).r;
}

// A fine octave breaks up the bilinear steps where a near cloud is magnified.
float Fine(vec2 plane, vec2 drift) {
    return texture(_CloudMap, plane * 2.3 + drift * 2.3 + vec2(0.57, 0.13)).r;
}

// How deep inside a cloud a point lies: 0 at its edge, 1 in the thick of it, so a full cover still shows billows.
float Thick(float n, float threshold) {
    return smoothstep(threshold + 0.05, threshold + 0.85, (n - 0.5) * 2.3 + 0.5);
}

// The far deck lies under the near one and is seen only through its gaps, shrunk by distance: one octave is all
// that shows of it.
float CoverFar(vec2 plane, float threshold, vec2 drift) {
    return Cut(Large(plane, drift), threshold);
}

// The density of a near layer, the ceiling or the near deck. Where the fine octave shrinks to several texels a pixel its mipmaps average it toward its
// middle, so there it is read as 0.5 instead of sampled; texels is that octave's footprint, and the blend hides
// the seam.
float DensityNear(vec2 plane, vec2 drift, float texels) {
    float far = smoothstep(4.0, 8.0, texels);
    float fine = far < 1.0 ? Fine(plane, drift) : 0.5;
    return Large(plane, drift) * 0.66 + Small(plane, drift) * 0.24 + mix(fine, 0.5, far) * 0.10;
}

void main() {
    vec3 d = normalize(direction);
    vec3 base = _SkyColor.rgb;
    float sun = clamp(_SunStrength, 0.0, 1.3);
    // 0 under a full sun, 1 under the heaviest storm sky.
    float heavy = clamp((1.0 - sun) / 0.55, 0.0, 1.0);
    float fog = clamp(_FogAmount, 0.0, 1.0);
    float time = tv_Time.x;
    vec2 drift = (vec2(0.0045, 0.0021) + _CloudWind.xz * 0.0016) * time;

    // Gradient: a deeper zenith, a bright hazy horizon, and a pale deck fading to depth below.
    float up = clamp(d.y, 0.0, 1.0);
    float down = clamp(-d.y, 0.0, 1.0);
    vec3 zenith = base * vec3(0.80, 0.88, 1.02);
    vec3 horizon = mix(base, vec3(0.97, 0.98, 1.0), 0.30 - 0.12 * heavy);
    vec3 deep = mix(base * vec3(0.78, 0.86, 0.98), vec3(0.55, 0.62, 0.74), 0.25);
    vec3 colour = d.y >= 0.0 ? mix(horizon, zenith, pow(up, 0.55)) : mix(horizon, deep, pow(down, 0.7));

    // The sun's soft glow, dimmed by heavy skies.
    float toSun = max(dot(d, normalize(tv_SunDirection)), 0.0);
    vec3 glowTint = tv_SunColor.rgb * (1.0 - 0.8 * heavy);
    colour += glowTint * (pow(toSun, 24.0) * 0.35 + pow(toSun, 4.0) * 0.08) * sun;

    float threshold = mix(0.50, 0.22, heavy);
    vec3 lit = mix(vec3(1.0, 0.99, 0.97), base, 0.12 + 0.45 * heavy) * (0.74 + 0.30 * min(sun, 1.0));
    vec3 belly = base * mix(0.84, 0.50, heavy);
    // Toward the sun along the ground, for the shaded side of each cloud.
    vec2 sunward = normalize(tv_SunDirection.xz + vec2(1e-4)) * 0.05;

    // The near deck's plane below, and its fine octave's texels a pixel; derivatives are taken here, before the
    // horizon splits the pixels.
    float depth = 1.0 / (clamp(-d.y, 0.0, 1.0) + 0.06);
    vec2 near = d.xz * depth * 1.05 + vec2(-3.1, 5.2);
    vec2 footprint = fwidth(near) * (2.3 * 256.0);
    float fineTexels = max(footprint.x, footprint.y);
    // The same for the ceiling above.
    vec2 plane = d.xz / (max(d.y, 0.0) + 0.09) * 1.4;
    vec2 ceilingPrint = fwidth(plane) * (2.3 * 256.0);
    float ceilingTexels = max(ceilingPrint.x, ceilingPrint.y);

    if (d.y > 0.0) {
        // Cloud ceiling: projected on a plane above, thinning out toward the horizon.
        float c = Cut(DensityNear(plane, drift, ceilingTexels), threshold);
        float shade = 1.0 - Cut(Large(plane + sunward, drift), threshold);
        vec3 cloud = mix(lit, belly, clamp(shade * 0.7 + 0.25 * heavy, 0.0, 1.0));
        colour = mix(colour, cloud, c * smoothstep(0.0, 0.16, d.y) * (0.92 - 0.25 * fog));
    } else {
        // A sea of cloud far below the floating island, in two decks that drift at their own pace, so the depth
        // reads as the camera turns. The upper deck's tops are lit from the sun's side.
        vec2 far = d.xz * depth * 2.1 + vec2(7.3, 2.9);
        float lower = CoverFar(far, threshold - 0.04, drift * 0.6);
        float n = DensityNear(near, drift, fineTexels);
        float upper = Cut(n, threshold + 0.03);
        float lit2 = Cut(Large(near + sunward, drift), threshold + 0.03);
        float horizonFade = smoothstep(0.0, 0.12, down);
        vec3 lowerColour = mix(belly, lit, 0.7);
        colour = mix(colour, lowerColour, lower * horizonFade * 0.55);
        // Fair-weather tops swell into the light; under a heavy sky the thick of each cloud sags into shadow and
        // only its rims catch what light there is.
        float billow = (0.45 - Thick(n, threshold + 0.03)) * (0.22 + 0.5 * heavy) * (2.0 * heavy - 1.0);
        float shade = clamp((lit2 - upper) * 0.9 + 0.1 + 0.25 * heavy - billow, 0.0, 1.0);
        vec3 tops = mix(lit * 1.05, belly, shade);
        colour = mix(colour, tops, upper * horizonFade * (0.95 - 0.3 * fog));
        // Lightning lights the thick of the clouds from inside, a cold blue-white.
        float glow = clamp(_TarvikFlash, 0.0, 0.9) * upper * (0.35 + 0.65 * Thick(n, threshold + 0.03));
        colour += vec3(0.62, 0.70, 0.86) * glow * horizonFade;
    }

    // Fog flattens everything into the weather's own haze.
    colour = mix(colour, mix(base, vec3(0.84, 0.86, 0.88), 0.35), fog * 0.55);
    tv_FragColor = vec4(clamp(colour, 0.0, 1.0), 1.0);
}
