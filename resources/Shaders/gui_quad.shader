# The GUI's quads: images, glyphs from the atlas, rounded rectangles and flat fills, in one program so that
# they batch together. Drawn by the GUI itself over the finished frame; gamma space, straight alpha.
queue overlay
cull off
depth-test off
depth-write off
blend src-alpha one-minus-src-alpha

@vertex
layout(location = 0) in vec2 gui_Position;
layout(location = 1) in vec2 gui_Uv;
layout(location = 2) in vec4 gui_Color;
layout(location = 3) in float gui_Kind;
layout(location = 4) in vec4 gui_Shape;
uniform vec2 gui_ScreenSize;
out vec2 vUv;
out vec4 vColor;
out float vKind;
out vec4 vShape;
void main() {
    vUv = gui_Uv;
    vColor = gui_Color;
    vKind = gui_Kind;
    vShape = gui_Shape;
    // GUI pixels have y down; clip space has y up.
    vec2 ndc = gui_Position / gui_ScreenSize * 2.0 - 1.0;
    gl_Position = vec4(ndc.x, -ndc.y, 0.0, 1.0);
}

@fragment
in vec2 vUv;
in vec4 vColor;
in float vKind;
in vec4 vShape;
uniform sampler2D gui_Image;
uniform sampler2D gui_Atlas;
uniform vec2 gui_AtlasSize;
void main() {
    vec4 color = vColor;
    if (vKind < 0.5) {
        color *= texture(gui_Image, vUv);
    } else if (vKind < 1.5) {
        // Glyph coordinates are in atlas pixels, so that the atlas may grow under queued quads.
        color.a *= texture(gui_Atlas, vUv / gui_AtlasSize).r;
    } else if (vKind < 2.5) {
        vec2 halfSize = vShape.xy;
        float radius = vShape.z;
        float outline = vShape.w;
        vec2 q = abs(vUv) - (halfSize - vec2(radius));
        float distance = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - radius;
        float cover = clamp(0.5 - distance, 0.0, 1.0);
        if (outline > 0.0) {
            cover *= clamp(0.5 + distance + outline, 0.0, 1.0);
        }
        color.a *= cover;
    }
    gui_FragColor = color;
}
