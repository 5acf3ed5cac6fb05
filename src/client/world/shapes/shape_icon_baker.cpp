/*
 * Draws each shell shape into a small icon on the CPU and keeps all icons in one texture. The
 * first request walks the catalogue ids: each new shape is rasterised onto a shared square canvas,
 * then shrunk with an outline into the next free cell of the pixel copy, and the whole copy is
 * uploaded. Lookups go from key to id to shape, so weapons with the same shape share a cell. The
 * canvas arrays and the gathered geometry are static and reused, so a shape's compose step must
 * directly follow its raster step, on one thread.
 */
#include "client/world/shapes/shape_icon_baker.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

#include <glm/geometric.hpp>

#include "client/world/shapes/shape_cache.h"
#include "client/world/shapes/shape_catalog.h"
#include "core/math/rounding.h"
#include "host/app/log.h"
#include "host/gui/gui.h"
#include "host/math/math.h"
#include "host/render/gpu/mesh.h"
#include "host/render/gpu/texture.h"

namespace tarvik {
namespace {

constexpr std::string_view IconPrefix = "icon_";
constexpr Color32 NoColour{230, 230, 230, 255};
// The longer side of a shape covers 128 - 2 * 14 = 100 canvas pixels, centred on 64.
constexpr float Span = static_cast<float>(ShapeIconBaker::Big - 2 * ShapeIconBaker::Pad);
constexpr float Middle = static_cast<float>(ShapeIconBaker::Big) / 2.0f;
constexpr float DisabledTint = 0.6f;

/// The gathered geometry of one level, reused by every bake.
struct Gathered {
    std::vector<glm::vec3> Positions;
    std::vector<std::uint32_t> Indices;
    std::vector<Color> Colours;
    std::vector<bool> Emissive;
};

// Allocated once and never deleted, so no static destructor runs for it; clearing the vectors
// between bakes keeps their capacity.
Gathered& Scratch() {
    static auto* scratch = [] {
        auto* made = new Gathered();
        made->Positions.reserve(512);
        made->Indices.reserve(1024);
        made->Colours.reserve(512);
        made->Emissive.reserve(512);
        return made;
    }();
    return *scratch;
}

// The clamp comes first because lit colours can exceed 1 (shade goes up to 1.05), which would not
// fit in a byte.
std::uint8_t ToByte(float v) {
    return static_cast<std::uint8_t>(RoundHalfEven(Math::Clamp01(v) * 255.0f));
}

}  // namespace

// The rightmost factor acts first: turn about Y, then tilt about X, then roll about Z. Another
// order gives another pose.
glm::quat ShapeIconBaker::View() {
    return Math::Euler({0.0f, 0.0f, 35.0f}) * Math::Euler({20.0f, 0.0f, 0.0f}) * Math::Euler({0.0f, 120.0f, 0.0f});
}

// Twice the signed area of a, b, p: positive when p lies left of a -> b with y up. For a (0,0), b
// (4,0), p (0,3) it is 4 * 3 - 0 = 12.
float ShapeIconBaker::Edge(glm::vec3 a, glm::vec3 b, glm::vec2 p) {
    return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
}

const Texture* ShapeIconBaker::Atlas() {
    EnsureBaked();
    return _atlas;
}

// Deletes the texture, so pointers handed out earlier by Atlas or TryGet dangle afterwards.
// Clearing _failed lets the next request bake again.
void ShapeIconBaker::Reset() {
    delete _atlas;
    _atlas = nullptr;
    _pixels.clear();
    ByShape.clear();
    ById.clear();
    _next = 0;
    _failed = false;
}

// Cells fill left to right, then upward. Cell 17 is column 1, row 1, which gives x 64 / 1024 =
// 0.0625 and y 64 / 512 = 0.125.
Rect ShapeIconBaker::CellRect(int n) {
    int cx = Cell * (n % Columns);
    int cy = Cell * (n / Columns);
    return {static_cast<float>(cx) / static_cast<float>(AtlasW), static_cast<float>(cy) / static_cast<float>(AtlasH),
            static_cast<float>(Cell) / static_cast<float>(AtlasW),
            static_cast<float>(Cell) / static_cast<float>(AtlasH)};
}

void ShapeIconBaker::Upload() {
    _atlas->SetPixels(_pixels);
    _atlas->Apply(false);
}

void ShapeIconBaker::EnsureBaked() {
    // A failed bake is remembered, so it is not retried and logged again on each icon drawn.
    if (_atlas != nullptr || _failed) {
        return;
    }
    try {
        _pixels.assign(static_cast<std::size_t>(AtlasW) * AtlasH, Color32{0, 0, 0, 0});
        _atlas = new Texture(AtlasW, AtlasH, false);
        _atlas->Name = "ShellIconAtlas";
        _atlas->SetFilter(TextureFilter::Bilinear);
        _atlas->SetWrap(TextureWrap::Clamp);
        for (const std::string& id : ShapeCatalog::Ids()) {
            const ShapeSpec& spec = ShapeCatalog::Get(id, std::nullopt, std::nullopt, false);
            Rect uv;
            bool found = false;
            // A shape baked for an earlier id is reused. When no cell is left, a new shape's id
            // gets no entry here.
            if (auto it = ByShape.find(spec.ShapeId); it != ByShape.end()) {
                uv = it->second;
                found = true;
            } else {
                found = BakeShape(spec.ShapeId, uv);
            }
            if (found) {
                ById.insert_or_assign(id, uv);
            }
        }
        Upload();
    } catch (const std::exception& error) {
        Log::Warning(std::string("[Tarvik] Shell icon bake failed, glyph icons stay: ") + error.what());
        _failed = true;
        // Map entries made before the failure stay, but TryGet stops at the missing atlas or at
        // _failed before reading them.
        delete _atlas;
        _atlas = nullptr;
    }
}

// Writes only the CPU pixels; the caller must call Upload. _next advances last, so an exception on
// the way leaves the cell free for the next shape, and Compose overwrites every pixel of it.
bool ShapeIconBaker::BakeShape(const std::string& shapeId, Rect& uv) {
    uv = Rect{};
    if (_next >= CellCount) {
        return false;
    }
    Rasterise(ShapeCache::Get(shapeId)->Full);
    int n = _next;
    Compose(Cell * (n % Columns), Cell * (n / Columns));
    uv = CellRect(n);
    ByShape.insert_or_assign(shapeId, uv);
    _next += 1;
    return true;
}

bool ShapeIconBaker::TryGet(std::string_view key, std::optional<std::string_view> family,
                            std::optional<std::string_view> tier, const Texture*& atlas, Rect& uv) {
    atlas = nullptr;
    uv = Rect{};
    if (_failed || key.empty()) {
        return false;
    }
    EnsureBaked();
    if (_atlas == nullptr) {
        return false;
    }
    // Tries the key as given, then without its "icon_" prefix, then asks the catalogue. The result
    // is stored under both names, so family and tier matter only until an id has an entry.
    if (auto it = ById.find(key); it != ById.end()) {
        uv = it->second;
        atlas = _atlas;
        return true;
    }
    std::string_view id = key.starts_with(IconPrefix) ? key.substr(IconPrefix.size()) : key;
    if (auto it = ById.find(id); it != ById.end()) {
        uv = it->second;
    } else {
        const ShapeSpec& spec = ShapeCatalog::Get(id, family, tier, false);
        if (auto shape = ByShape.find(spec.ShapeId); shape != ByShape.end()) {
            uv = shape->second;
        } else {
            // A shape added on demand: a failure here keeps the earlier icons, this one falls back to its glyph.
            try {
                if (!BakeShape(spec.ShapeId, uv)) {
                    return false;
                }
                Upload();
            } catch (const std::exception& error) {
                Log::Warning(std::string("[Tarvik] Shell icon bake failed for ") + spec.ShapeId + ": " + error.what());
                return false;
            }
        }
        ById.insert_or_assign(std::string(id), uv);
    }
    ById.insert_or_assign(std::string(key), uv);
    atlas = _atlas;
    return true;
}

bool ShapeIconBaker::Draw(const Rect& r, std::string_view key, std::optional<std::string_view> family,
                          std::optional<std::string_view> tier, bool enabled) {
    const Texture* atlas = nullptr;
    Rect uv;
    // Passes other than repaint give the same answer as the drawing pass, and may themselves
    // trigger the bake.
    if (!Gui::IsRepaint()) {
        return TryGet(key, family, tier, atlas, uv);
    }
    if (!TryGet(key, family, tier, atlas, uv)) {
        return false;
    }
    Color kept = Gui::Tint();
    float a = enabled ? 1.0f : DisabledTint;
    // The tint is global GUI state, so it is put back after the draw. Disabled dims alpha as well
    // as colour.
    Gui::SetTint({a, a, a, a});
    Gui::DrawTextureWithTexCoords(r, *atlas, uv);
    Gui::SetTint(kept);
    return true;
}

glm::vec3 ShapeIconBaker::Scr(glm::vec3 p, float scale, glm::vec2 off) {
    return {off.x + scale * p.x, off.y + scale * p.y, p.z};
}

// Merges all layers into one vertex list in view space, fits it to the canvas and fills Mask,
// Depth and Col. Col is not cleared, so its values count only where Mask is set. A shape without
// triangles leaves Mask empty and yields a fully transparent cell.
void ShapeIconBaker::Rasterise(const ShapeLod& lod) {
    Mask.fill(0.0f);
    Depth.fill(std::numeric_limits<float>::max());
    Gathered& g = Scratch();
    g.Positions.clear();
    g.Indices.clear();
    g.Colours.clear();
    g.Emissive.clear();
    glm::quat view = View();
    for (std::size_t layer = 0; layer < lod.Meshes.size(); ++layer) {
        const Mesh* mesh = lod.Meshes[layer].get();
        if (mesh == nullptr || mesh->VertexCount() == 0) {
            continue;
        }
        // Each mesh numbers its vertices from 0, so its indices are shifted by the count gathered
        // before it.
        auto base = static_cast<std::uint32_t>(g.Positions.size());
        const std::vector<glm::vec3>& vertices = mesh->Vertices();
        const std::vector<Color32>& colours = mesh->Colors();
        for (std::size_t v = 0; v < vertices.size(); ++v) {
            g.Positions.push_back(view * vertices[v]);
            g.Colours.push_back((v < colours.size() ? colours[v] : NoColour).ToColor());
            g.Emissive.push_back(lod.Emissive[layer]);
        }
        for (std::uint32_t index : mesh->Triangles()) {
            g.Indices.push_back(base + index);
        }
    }
    if (g.Positions.empty()) {
        return;
    }
    glm::vec2 lo{std::numeric_limits<float>::max()};
    glm::vec2 hi{std::numeric_limits<float>::lowest()};
    for (glm::vec3 p : g.Positions) {
        lo = glm::min(lo, glm::vec2(p));
        hi = glm::max(hi, glm::vec2(p));
    }
    if (g.Indices.size() < 3) {
        return;
    }
    // Extents of 2 by 1 give k = 100 / 2 = 50. With x from -0.5 to 1.5, off.x is 64 - 50 * 1 / 2 =
    // 39, so the shape spans 14 to 114. The 0.0001 floor prevents a division by zero.
    float k = Span / std::max({hi.x - lo.x, hi.y - lo.y, 0.0001f});
    glm::vec2 off{Middle - k * (hi.x + lo.x) / 2.0f, Middle - k * (hi.y + lo.y) / 2.0f};
    for (std::size_t t = 0; t + 2 < g.Indices.size(); t += 3) {
        std::uint32_t ia = g.Indices[t];
        std::uint32_t ib = g.Indices[t + 1];
        std::uint32_t ic = g.Indices[t + 2];
        glm::vec3 a = g.Positions[ia];
        glm::vec3 b = g.Positions[ib];
        glm::vec3 c = g.Positions[ic];
        glm::vec3 n = glm::cross(b - a, c - a);
        if (glm::dot(n, n) < 1e-12f) {
            continue;
        }
        float length = glm::length(n);
        n = length > 1e-5f ? n / length : glm::vec3(0.0f);
        // Nearer is smaller z, so normals are turned to negative z. Triangles of either winding
        // are then lit as seen by the viewer; none is culled, and depth alone hides the far side.
        if (n.z > 0.0f) {
            n = -n;
        }
        // Lit faces range from 0.55 in shadow to 1.05 facing the light; emissive ones take the
        // full 1.05 from any angle. Testing one corner is enough, since the flag is the same for a
        // whole layer.
        float shade = g.Emissive[ia] ? 1.05f : std::max(0.0f, glm::dot(n, LightDir)) * 0.5f + 0.55f;
        const Color& ca = g.Colours[ia];
        const Color& cb = g.Colours[ib];
        const Color& cc = g.Colours[ic];
        Color col{(ca.R + cb.R + cc.R) / 3.0f * shade, (ca.G + cb.G + cc.G) / 3.0f * shade,
                  (ca.B + cb.B + cc.B) / 3.0f * shade, (ca.A + cb.A + cc.A) / 3.0f * shade};
        FillTri(Scr(a, k, off), Scr(b, k, off), Scr(c, k, off), col);
    }
}

// Flat fill with a depth test. Dividing by the signed area makes all three weights non-negative
// inside the triangle for both windings; near-zero areas are dropped first because of that
// division.
void ShapeIconBaker::FillTri(glm::vec3 a, glm::vec3 b, glm::vec3 c, const Color& col) {
    float area = Edge(a, b, c);
    if (std::abs(area) < 1e-6f) {
        return;
    }
    int x0 = std::max(0, static_cast<int>(std::floor(std::min({a.x, b.x, c.x}))));
    int x1 = std::min(Big - 1, static_cast<int>(std::ceil(std::max({a.x, b.x, c.x}))));
    int y0 = std::max(0, static_cast<int>(std::floor(std::min({a.y, b.y, c.y}))));
    int y1 = std::min(Big - 1, static_cast<int>(std::ceil(std::max({a.y, b.y, c.y}))));
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            // Samples at the pixel centre, hence the half.
            glm::vec2 p{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
            float wa = Edge(b, c, p) / area;
            float wb = Edge(c, a, p) / area;
            float wc = 1.0f - wa - wb;
            if (wa < 0.0f || wb < 0.0f || wc < 0.0f) {
                continue;
            }
            float z = wa * a.z + wb * b.z + wc * c.z;
            int at = Big * y + x;
            // On equal depth the earlier triangle stays, so lower layers win ties.
            if (z < Depth[at]) {
                Depth[at] = z;
                Mask[at] = 1.0f;
                Col[at] = col;
            }
        }
    }
}

// Widens the mask by Outline pixels, first along rows into Tmp, then along columns into Dil.
// Together the passes cover a 9 x 9 square with 18 reads instead of 81. Pad exceeds Outline, so
// the outline stays on the canvas. Mask holds only 0 or 1, which is why the loops may stop at 1.
void ShapeIconBaker::Compose(int cx, int cy) {
    for (int y = 0; y < Big; ++y) {
        for (int x = 0; x < Big; ++x) {
            float m = 0.0f;
            for (int k = -Outline; k <= Outline && m < 1.0f; ++k) {
                int xx = x + k;
                if (xx >= 0 && xx < Big) {
                    m = std::max(m, Mask[Big * y + xx]);
                }
            }
            Tmp[Big * y + x] = m;
        }
    }
    for (int y = 0; y < Big; ++y) {
        for (int x = 0; x < Big; ++x) {
            float m = 0.0f;
            for (int k = -Outline; k <= Outline && m < 1.0f; ++k) {
                int yy = y + k;
                if (yy >= 0 && yy < Big) {
                    m = std::max(m, Tmp[Big * yy + x]);
                }
            }
            Dil[Big * y + x] = m;
        }
    }
    Color outline = OutlineColor.ToColor();
    for (int i = 0; i < Cell; ++i) {
        for (int j = 0; j < Cell; ++j) {
            float cover = 0.0f;
            float dil = 0.0f;
            Color sum{0.0f, 0.0f, 0.0f, 0.0f};
            int covered = 0;
            for (int r = 0; r < Ss; ++r) {
                for (int c = 0; c < Ss; ++c) {
                    int at = Big * (Ss * i + r) + Ss * j + c;
                    cover += Mask[at];
                    dil += Dil[at];
                    // Only covered samples enter the average; the others hold colours left from
                    // earlier shapes.
                    if (Mask[at] > 0.0f) {
                        sum.R += Col[at].R;
                        sum.G += Col[at].G;
                        sum.B += Col[at].B;
                        ++covered;
                    }
                }
            }
            cover /= static_cast<float>(Ss * Ss);
            dil /= static_cast<float>(Ss * Ss);
            float g = Math::Clamp01(cover);
            // Uncovered pixels keep the outline colour even at alpha 0, so bilinear filtering at
            // the rim does not blend in another colour.
            Color avg = outline;
            if (covered > 0) {
                auto n = static_cast<float>(covered);
                avg = {sum.R / n, sum.G / n, sum.B / n, 1.0f};
            }
            Color32& out = _pixels[static_cast<std::size_t>(cy + i) * AtlasW + static_cast<std::size_t>(cx + j)];
            // With one of four samples covered and all four inside the widened mask, the colour is
            // a quarter shape and three quarters outline, and alpha is 255.
            out.R = ToByte(outline.R + (avg.R - outline.R) * g);
            out.G = ToByte(outline.G + (avg.G - outline.G) * g);
            out.B = ToByte(outline.B + (avg.B - outline.B) * g);
            out.A = ToByte(std::max(cover, dil));
        }
    }
}

}  // namespace tarvik
