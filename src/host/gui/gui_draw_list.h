#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include <glm/mat3x3.hpp>

#include "host/gui/rect.h"
#include "host/render/shading/color.h"

namespace tarvik {

/// How the GUI shader colours a quad's pixels.
enum class GuiQuadKind : std::uint8_t {
    Image,    // the image texture times the colour
    Glyph,    // the colour, with the glyph atlas page's coverage as alpha
    Rounded,  // the colour inside a rounded rectangle (or its outline), smoothed at the edge
    Fill      // the colour alone
};

/// One corner of a quad, in screen pixels. For `Rounded`, (U, V) is the point relative to the shape's centre
/// and the shape's half size, corner radius and outline width ride along.
struct GuiVertex {
    float X = 0;
    float Y = 0;
    float U = 0;
    float V = 0;
    std::uint32_t Rgba = 0;  // 8 bits a channel, red in the lowest byte
    float Kind = 0;
    float HalfWidth = 0;
    float HalfHeight = 0;
    float Radius = 0;
    float Outline = 0;
};

/// A run of quads drawn with one texture binding.
struct GuiDrawCommand {
    std::uint32_t FirstIndex = 0;
    std::uint32_t IndexCount = 0;
    std::uint32_t Texture = 0;  // GL name of the image texture; 0 for none
    int AtlasPage = -1;         // glyph atlas page; -1 for none
};

/// The quads of a frame's GUI in drawing order, clipped on the CPU and merged into as few draws as the
/// textures allow. Buffers keep their capacity from frame to frame.
class GuiDrawList {
public:
    void Clear();
    /// GUI space to screen: applied to every corner after clipping.
    void SetMatrix(const glm::mat3& matrix);
    /// Quads are cut to this rectangle in GUI space; none when `enabled` is false.
    void SetClip(const Rect& clip, bool enabled);

    /// `uv` of the top-left and bottom-right corners.
    void AddImage(const Rect& rect, std::uint32_t texture, glm::vec2 uvTopLeft, glm::vec2 uvBottomRight, Color color);
    void AddGlyph(const Rect& rect, int page, glm::vec2 uvTopLeft, glm::vec2 uvBottomRight, Color color);
    void AddFill(const Rect& rect, Color color);
    void AddRounded(const Rect& rect, Color color, float radius, float outline);

    [[nodiscard]] std::span<const GuiVertex> Vertices() const { return _vertices; }
    [[nodiscard]] std::span<const std::uint32_t> Indices() const { return _indices; }
    [[nodiscard]] std::span<const GuiDrawCommand> Commands() const { return _commands; }
    [[nodiscard]] size_t QuadCount() const { return _vertices.size() / 4; }

private:
    void Add(const Rect& rect, GuiQuadKind kind, std::uint32_t texture, int page, glm::vec2 uv0, glm::vec2 uv1,
             Color color, glm::vec4 shape);

    std::vector<GuiVertex> _vertices;
    std::vector<std::uint32_t> _indices;
    std::vector<GuiDrawCommand> _commands;
    glm::mat3 _matrix{1.0f};
    bool _identity = true;
    Rect _clip;
    bool _clipped = false;
};

}  // namespace tarvik
