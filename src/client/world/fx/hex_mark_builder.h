#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "host/render/shading/color.h"

namespace tarvik {

class Mesh;
class MeshRenderer;
class SceneObject;

/// Accumulates flat overlay geometry with a colour per vertex (hex outlines, dashed outlines, filled hexes, round
/// or polygonal rings, hex curtains, arrows, contact shadows) and writes it into a mesh in one go. Shapes are in
/// the receiving mesh's coordinates and lie flat at the height of their centre unless said otherwise. Every
/// vertex gets uv (u, 0): the side or segment index along outlines, rings and columns, 0 and 1 at the ends of a
/// dash, 1.5 on arrows, 0 on shadows. Bands face down, fills up; the overlay material draws both sides. The lists
/// only grow, so a rebuild allocates nothing once they are large enough.
class HexMarkBuilder {
public:
    HexMarkBuilder();

    /// A hex band of outer radius r and width w (inner edge collapses to the centre for w >= r): 24 vertices.
    void Outline(glm::vec3 center, float r, float w, Color32 color);
    /// A hex band of 12 dashes, two a side covering 0.06..0.44 and 0.56..0.94 of it: 48 vertices.
    void DashedOutline(glm::vec3 center, float r, float w, Color32 color);
    /// A filled hex of corner radius r: 7 vertices, 6 triangles.
    void Fill(glm::vec3 center, float r, Color32 color);
    /// A round (or, with few segments, polygonal) band with corners from +X towards +Z; nothing for segments <= 0.
    void Ring(glm::vec3 center, float r, float w, int segments, Color32 color);
    /// The six walls of a hex prism on bottom, fading to clear at height: 6 quads, no caps.
    void Column(glm::vec3 bottom, float r, float height, Color32 color);
    /// A flat arrow at the height of from along the horizontal part of dir: a shaft quad and a head 2.8 times as
    /// wide; nothing for len <= 0 or a vertical dir.
    void Arrow(glm::vec3 from, glm::vec3 dir, float len, float width, Color32 color);
    /// A dark disc at the local origin fading to clear at its rim: 1 + segments vertices.
    void ContactShadow(float radius, int segments);
    /// One vertex with uv (u, 0).
    void Add(glm::vec3 p, Color32 c, float u);

    /// Replaces the mesh's content with everything accumulated (32-bit indices above 65000 vertices); the builder
    /// keeps its contents.
    void BuildInto(Mesh& mesh) const;
    /// Empties the lists, keeping their capacity.
    void Clear();

    [[nodiscard]] int VertexCount() const { return static_cast<int>(_v.size()); }
    [[nodiscard]] const std::vector<glm::vec3>& Vertices() const { return _v; }
    [[nodiscard]] const std::vector<Color32>& Colors() const { return _c; }
    [[nodiscard]] const std::vector<glm::vec2>& Uvs() const { return _uv; }
    [[nodiscard]] const std::vector<std::uint32_t>& Triangles() const { return _t; }

    /// A new scene object under parent that shows a new dynamic mesh of that name with the overlay material;
    /// mesh receives the mesh, which the caller owns.
    static MeshRenderer& CreateRenderer(SceneObject& parent, const std::string& name, std::shared_ptr<Mesh>& mesh);

private:
    void Quad(int s);

    std::vector<glm::vec3> _v;
    std::vector<Color32> _c;
    std::vector<glm::vec2> _uv;
    std::vector<std::uint32_t> _t;
};

}  // namespace tarvik
