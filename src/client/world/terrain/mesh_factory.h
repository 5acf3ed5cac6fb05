#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "host/render/shading/color.h"

namespace tarvik {

class Mesh;

/// Accumulates flat-shaded, vertex-coloured primitives for one procedural mesh: every face has its own vertices
/// with the face's normal (only Sphere shares vertices, with smooth normals). All primitives are upright in the
/// mesh's own space; no texture coordinates.
class MeshFactory {
public:
    /// Four corners in that order and the triangles (0, 1, 2), (0, 2, 3), facing along normal.
    void Quad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 normal, Color32 colour);
    void Facet(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 normal, Color32 colour);
    /// A triangle of stored vertices, wound so that it faces along normal.
    void Tri(int ia, int ib, int ic, glm::vec3 normal);
    /// Axis-aligned: 24 vertices, 12 triangles.
    void Box(glm::vec3 centre, glm::vec3 size, Color32 colour);
    /// Upright, with a top cap and no bottom: 1 + 5 x segments vertices.
    void Cylinder(glm::vec3 bottom, float radius, float height, int segments, Color32 side, Color32 cap);
    /// Upright cone frustum with a top cap; a frustum narrowing upwards has side normals tilted up.
    void Frustum(glm::vec3 bottom, float lowerRadius, float upperRadius, float height, int segments, Color32 side,
                 Color32 cap);
    /// Upright hexagonal prism with a top face and no bottom: 31 vertices, 18 triangles.
    void HexPrism(glm::vec3 bottom, float radius, float height, Color32 top, Color32 side);
    /// Latitude-longitude sphere from the top pole down, (rings + 1) x (segments + 1) vertices.
    void Sphere(glm::vec3 centre, float radius, int segments, int rings, Color32 colour);

    /// Point i of segments on a circle in the X-Z plane: (radius sin t, 0, radius cos t), t = i x 2 pi / segments.
    [[nodiscard]] static glm::vec3 Ring(int i, int segments, float radius);

    /// A new mesh of that name with everything appended so far.
    [[nodiscard]] std::shared_ptr<Mesh> Build(std::string name) const;
    /// Replaces the mesh's content; 32-bit indices above 65000 vertices.
    void BuildInto(Mesh& mesh) const;
    /// A unit box around the origin, built as "UnitBox".
    [[nodiscard]] static std::shared_ptr<Mesh> UnitBox(Color32 colour);

    [[nodiscard]] int VertexCount() const { return static_cast<int>(_v.size()); }

private:
    int Vertex(glm::vec3 position, glm::vec3 normal, Color32 colour);

    std::vector<glm::vec3> _v;
    std::vector<glm::vec3> _n;
    std::vector<Color32> _c;
    std::vector<std::uint32_t> _t;
};

}  // namespace tarvik
