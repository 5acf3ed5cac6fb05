/*
 * Collects GUI quads into vertex, index and command buffers for the renderer. The matrix and clip
 * are current state: they affect quads added after they are set, not earlier ones. The public Add
 * calls only choose a kind and coordinates, and the private Add then drops invisible quads, clips,
 * picks the draw command and transforms the corners, in that order. A draw command covers one
 * unbroken range of indices, six to a quad.
 */
#include "host/gui/gui_draw_list.h"

#include <algorithm>

namespace tarvik {
namespace {

// Red goes in the lowest byte, as GuiVertex expects: opaque red packs to 0xFF0000FF.
std::uint32_t Pack(Color c) {
    Color32 b = c.ToColor32();
    return static_cast<std::uint32_t>(b.R) | (static_cast<std::uint32_t>(b.G) << 8) |
           (static_cast<std::uint32_t>(b.B) << 16) | (static_cast<std::uint32_t>(b.A) << 24);
}

}  // namespace

void GuiDrawList::Clear() {
    _vertices.clear();
    _indices.clear();
    _commands.clear();
    SetMatrix(glm::mat3(1.0f));
    _clipped = false;
}

// The identity test is made once here so that Add can skip the multiplication for each corner.
void GuiDrawList::SetMatrix(const glm::mat3& matrix) {
    _matrix = matrix;
    _identity = matrix == glm::mat3(1.0f);
}

void GuiDrawList::SetClip(const Rect& clip, bool enabled) {
    _clip = clip.Normalized();
    _clipped = enabled;
}

void GuiDrawList::AddImage(const Rect& rect, std::uint32_t texture, glm::vec2 uvTopLeft, glm::vec2 uvBottomRight,
                           Color color) {
    Add(rect, GuiQuadKind::Image, texture, -1, uvTopLeft, uvBottomRight, color, {});
}

void GuiDrawList::AddGlyph(const Rect& rect, int page, glm::vec2 uvTopLeft, glm::vec2 uvBottomRight, Color color) {
    Add(rect, GuiQuadKind::Glyph, 0, page, uvTopLeft, uvBottomRight, color, {});
}

void GuiDrawList::AddFill(const Rect& rect, Color color) {
    Add(rect, GuiQuadKind::Fill, 0, -1, {}, {}, color, {});
}

void GuiDrawList::AddRounded(const Rect& rect, Color color, float radius, float outline) {
    // Normalised first so that half is not negative; otherwise std::clamp would get an upper limit
    // below its lower one. A 40 by 20 rectangle allows a radius of 10 at most.
    Rect r = rect.Normalized();
    glm::vec2 half(r.Width * 0.5f, r.Height * 0.5f);
    float limit = std::min(half.x, half.y);
    glm::vec4 shape(half.x, half.y, std::clamp(radius, 0.0f, limit), std::max(0.0f, outline));
    Add(r, GuiQuadKind::Rounded, 0, -1, -half, half, color, shape);
}

void GuiDrawList::Add(const Rect& rect, GuiQuadKind kind, std::uint32_t texture, int page, glm::vec2 uv0, glm::vec2 uv1,
                      Color color, glm::vec4 shape) {
    if (color.A <= 0.0f) {
        return;
    }
    // Flip a negative extent, so that the texture flips with it.
    Rect r = rect;
    if (r.Width < 0) {
        r.X += r.Width;
        r.Width = -r.Width;
        std::swap(uv0.x, uv1.x);
    }
    if (r.Height < 0) {
        r.Y += r.Height;
        r.Height = -r.Height;
        std::swap(uv0.y, uv1.y);
    }
    float x0 = r.X;
    float y0 = r.Y;
    float x1 = r.X + r.Width;
    float y1 = r.Y + r.Height;
    // Written as negated comparisons so that NaN is dropped along with empty quads. Returning
    // before a command is opened keeps empty commands out of the list.
    if (!(x1 > x0) || !(y1 > y0)) {
        return;
    }
    if (_clipped) {
        const float cx0 = std::max(x0, _clip.X);
        const float cy0 = std::max(y0, _clip.Y);
        const float cx1 = std::min(x1, _clip.X + _clip.Width);
        const float cy1 = std::min(y1, _clip.Y + _clip.Height);
        if (!(cx1 > cx0) || !(cy1 > cy0)) {
            return;
        }
        // Moves the texture coordinates with the cut edges: a quad from 0 to 100 cut at 25 starts
        // a quarter of the way through its uv range. For rounded shapes this keeps uv relative to
        // the uncut centre.
        const glm::vec2 span = uv1 - uv0;
        const glm::vec2 n0((cx0 - x0) / (x1 - x0), (cy0 - y0) / (y1 - y0));
        const glm::vec2 n1((cx1 - x0) / (x1 - x0), (cy1 - y0) / (y1 - y0));
        const glm::vec2 start = uv0;
        uv0 = start + span * n0;
        uv1 = start + span * n1;
        x0 = cx0;
        y0 = cy0;
        x1 = cx1;
        y1 = cy1;
    }
    if (_commands.empty() || (kind == GuiQuadKind::Image && _commands.back().Texture != texture) ||
        (kind == GuiQuadKind::Glyph && _commands.back().AtlasPage != page)) {
        // Quads that sample nothing join any run; a run takes the first texture and page that it meets.
        bool join = !_commands.empty() && ((kind == GuiQuadKind::Image && _commands.back().Texture == 0) ||
                                           (kind == GuiQuadKind::Glyph && _commands.back().AtlasPage < 0));
        // Fill, image 5, glyph page 0 and image 5 again share one command; image 7 then opens
        // another, with its own texture and no page yet.
        if (!join) {
            _commands.push_back(GuiDrawCommand{static_cast<std::uint32_t>(_indices.size()), 0, 0, -1});
        }
        if (kind == GuiQuadKind::Image) {
            _commands.back().Texture = texture;
        } else if (kind == GuiQuadKind::Glyph) {
            _commands.back().AtlasPage = page;
        }
    }
    const std::uint32_t rgba = Pack(color);
    const std::uint32_t base = static_cast<std::uint32_t>(_vertices.size());
    const glm::vec2 corners[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    const glm::vec2 uvs[4] = {{uv0.x, uv0.y}, {uv1.x, uv0.y}, {uv1.x, uv1.y}, {uv0.x, uv1.y}};
    for (int i = 0; i < 4; ++i) {
        glm::vec2 p = corners[i];
        if (!_identity) {
            // The third component of 1 lets the matrix's translation take effect.
            glm::vec3 q = _matrix * glm::vec3(p, 1.0f);
            p = glm::vec2(q);
        }
        _vertices.push_back(GuiVertex{p.x, p.y, uvs[i].x, uvs[i].y, rgba, static_cast<float>(kind), shape.x, shape.y,
                                      shape.z, shape.w});
    }
    for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) {
        _indices.push_back(base + i);
    }
    _commands.back().IndexCount += 6;
}

}  // namespace tarvik
