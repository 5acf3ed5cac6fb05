# Tarvik/TankOccluded: a tank seen through the cover in front of it, as a flat team-coloured silhouette with a dark
# outline. Drawn after the tank mask, only where the part lies behind what is on screen (depth greater) and where
# the stencil bits of "_OccluderMask" are clear: 64 (no tank in plain view there) always, and with 192 also 128 (no
# cover that can fade), so that a tank whose window is open shows through the faded terrain and foliage as itself
# and keeps its silhouette only behind cover that cannot fade.
#
# The outline is the back faces, pushed outwards on screen by a few pixels from the part's centre (the boxes have
# split normals, so pushing along normals would tear corners) and pulled towards the eye by more than the part is
# deep along the view: with depth written and the farther fragment winning, the fill covers the inside whatever the
# draw order, and the dark back faces show only in the rim. One pass cannot order the fill over the rim otherwise.
# (Pushing the fill away instead would let transparent things behind the cover, such as the tank's own ring, show
# through it.) Cover that hugs the tank closer than that pull hides the outline there; the fill still shows.
# Nothing is drawn while "_TarvikFadeEnabled" or "_Visible" is 0.
name Tarvik/TankOccluded
queue 2470
cull off
depth-test greater
depth-write on
stencil 0 equal keep _OccluderMask 0
property _Color color 1 1 1 1
property _Visible float 1
property _OccluderMask float 64
property _SeeIndex float -1
@vertex
invariant gl_Position;
uniform float _Visible;
uniform float _TarvikFadeEnabled;
out vec3 normal;
flat out float rim;

// Outline width on screen, in pixels. No tank part stands taller than PartHeight (scene units), so no line of
// sight crosses more of a part than PartHeight over its vertical share: the outline's pull towards the eye.
const float OutlinePixels = 2.5;
const float PartHeight = 0.5;
const float MinPull = 0.3;
const float MaxPull = 1.6;
// The fill is pulled a little too, so that a track resting on the ground never shows as hidden where the two
// surfaces meet.
const float FillPull = 0.03;

bool Hidden() {
    return _Visible < 0.5 || _TarvikFadeEnabled < 0.5;
}

void main() {
    normal = tv_ObjectToWorldNormal(tv_Normal);
    vec4 position = tv_ObjectToWorld * vec4(tv_Position, 1.0);
    if (Hidden()) {
        rim = 0.0;
        gl_Position = vec4(2.0, 2.0, 2.0, 1.0);
        return;
    }
    bool orthographic = tv_ViewToClip[3][3] > 0.5;
    vec3 toEye = orthographic ? -vec3(tv_WorldToView[0][2], tv_WorldToView[1][2], tv_WorldToView[2][2])
                              : tv_CameraPosition - position.xyz;
    bool front = dot(normal, toEye) >= 0.0;
    rim = front ? 0.0 : 1.0;
    float pull = front ? FillPull : clamp(PartHeight / max(abs(normalize(toEye).y), 0.01), MinPull, MaxPull);
    vec4 view = tv_WorldToView * position;
    if (orthographic) {
        view.z -= pull;
    } else {
        view.xyz *= max(view.z - pull, 0.05) / max(view.z, 0.05);
    }
    vec4 clip = tv_ViewToClip * view;
    if (front) {
        gl_Position = clip;
        return;
    }
    vec4 centre = tv_WorldToClip * (tv_ObjectToWorld * vec4(0.0, 0.0, 0.0, 1.0));
    vec2 away = clip.xy / clip.w - centre.xy / centre.w;
    float reach = length(away * tv_ScreenSize.xy);
    if (reach > 0.001) {
        clip.xy += away / reach * (2.0 * OutlinePixels) * clip.w;
    }
    gl_Position = clip;
}
@fragment
in vec3 normal;
flat in float rim;
uniform vec4 _Color;

const vec3 OutlineColor = vec3(0.05, 0.06, 0.09);

void main() {
    if (rim > 0.5) {
        tv_FragColor = vec4(OutlineColor, 1.0);
        return;
    }
    // Lit faintly from above so that the parts keep their shape, with thin diagonal bands that say "seen through".
    vec3 n = normalize(normal);
    float shade = 0.82 + 0.18 * max(n.y, 0.0);
    ivec2 pixel = ivec2(gl_FragCoord.xy);
    float band = ((pixel.x + pixel.y) / 3) % 3 == 0 ? 1.12 : 1.0;
    tv_FragColor = vec4(min(_Color.rgb * shade * band, vec3(1.0)), 1.0);
}
