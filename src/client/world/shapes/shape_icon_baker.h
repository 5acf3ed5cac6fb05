#pragma once

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/ext/quaternion_float.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "host/gui/rect.h"
#include "host/render/shading/color.h"

namespace tarvik {

class Texture;
class ShapeLod;

/// The shell icon atlas "ShellIconAtlas": every catalogue shape rendered once by a small software rasteriser into
/// one 1024 x 512 texture of 64-pixel cells, with texture coordinates per weapon id. Baked on the first request in
/// catalogue order; shapes of weapons without a row are added on demand while cells remain. Nothing is saved. Main
/// thread only (the GUI calls it while drawing).
class ShapeIconBaker {
public:
    ShapeIconBaker() = delete;

    /// Cell size in atlas pixels.
    static constexpr int Cell = 64;
    static constexpr int AtlasW = 1024;
    static constexpr int AtlasH = 512;
    static constexpr int Columns = AtlasW / Cell;
    static constexpr int CellCount = Columns * (AtlasH / Cell);
    /// Supersampling: each cell pixel averages 2 x 2 canvas pixels.
    static constexpr int Ss = 2;
    /// Canvas size in pixels.
    static constexpr int Big = Cell * Ss;
    static constexpr std::size_t BigPixels = static_cast<std::size_t>(Big) * Big;
    /// Canvas margin: the shape's longer side spans Big - 2 Pad pixels.
    static constexpr int Pad = 14;
    /// Outline radius in canvas pixels.
    static constexpr int Outline = 4;
    static constexpr Color32 OutlineColor{46, 46, 54, 255};
    /// Unit vector toward the light in view space: up, to the left and toward the viewer.
    static constexpr glm::vec3 LightDir{-0.44789979f, 0.64696634f, -0.61710638f};

    /// Draws the icon of a weapon id or "icon_" key into r (GUI pixels); false when there is none, so the caller
    /// draws its glyph. Outside a repaint pass it only answers. A disabled icon is drawn at 0.6 tint.
    static bool Draw(const Rect& r, std::string_view weaponIdOrIconKey, std::optional<std::string_view> family,
                     std::optional<std::string_view> tier, bool enabled);
    /// The atlas and the icon's texture rectangle (bottom-left origin); false when there is none.
    static bool TryGet(std::string_view weaponIdOrIconKey, std::optional<std::string_view> family,
                       std::optional<std::string_view> tier, const Texture*& atlas, Rect& uv);
    /// The atlas after the first bake; none after a failed one.
    [[nodiscard]] static const Texture* Atlas();
    /// Cells used so far.
    [[nodiscard]] static int Used() { return _next; }
    /// The CPU copy of the atlas, row 0 at the bottom.
    [[nodiscard]] static const std::vector<Color32>& Pixels() { return _pixels; }
    /// Forgets the atlas and every cell; for tests.
    static void Reset();

    /// The fixed view: the shell turned 120 degrees about its vertical axis, tilted 20 about X and rolled 35 about
    /// the view axis. The viewer looks along +Z; smaller z is nearer.
    [[nodiscard]] static glm::quat View();
    /// Edge function of p against the line a -> b.
    [[nodiscard]] static float Edge(glm::vec3 a, glm::vec3 b, glm::vec2 p);

private:
    static void EnsureBaked();
    static bool BakeShape(const std::string& shapeId, Rect& uv);
    static void Rasterise(const ShapeLod& lod);
    [[nodiscard]] static glm::vec3 Scr(glm::vec3 p, float scale, glm::vec2 off);
    static void FillTri(glm::vec3 a, glm::vec3 b, glm::vec3 c, const Color& col);
    static void Compose(int cx, int cy);
    static void Upload();
    [[nodiscard]] static Rect CellRect(int n);

    using RectMap = std::map<std::string, Rect, std::less<>>;

    // Owned; never freed from a static destructor, after the GL context is gone.
    static inline Texture* _atlas = nullptr;
    static inline std::vector<Color32> _pixels;
    static inline RectMap ByShape;
    static inline RectMap ById;
    static inline std::array<float, BigPixels> Mask{};
    static inline std::array<float, BigPixels> Tmp{};
    static inline std::array<float, BigPixels> Dil{};
    static inline std::array<float, BigPixels> Depth{};
    static inline std::array<Color, BigPixels> Col{};
    static inline int _next = 0;
    static inline bool _failed = false;
};

}  // namespace tarvik
