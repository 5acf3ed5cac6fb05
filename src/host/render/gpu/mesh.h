#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "host/render/cameras/bounds.h"
#include "host/render/shading/color.h"

namespace tarvik {

class Mesh;

enum class IndexFormat { UInt16, UInt32 };

/// One part of Mesh::Combine: a mesh (its first sub-mesh) and the transform to place it with.
struct CombinePart {
    const Mesh* Source = nullptr;
    glm::mat4 Transform{1.0f};
};

/// Triangles made at run time. The mesh keeps its data readable after upload; the GPU copy is
/// refreshed at the next draw after any change. Attributes that were never set draw with defaults:
/// normal (0, 1, 0), uv (0, 0), colour white. Faces are clockwise when seen from the front.
class Mesh {
public:
    Mesh() = default;
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;
    ~Mesh();

    std::string Name;

    /// Empties every attribute and sub-mesh; the index format stays.
    void Clear();

    [[nodiscard]] IndexFormat Format() const { return _format; }
    /// 16-bit indices reach 65535 vertices at most; switching to 16 bits with more vertices throws.
    void SetIndexFormat(IndexFormat format);

    /// Positions; the other attributes, when set, must have as many elements when the mesh is drawn.
    void SetVertices(std::span<const glm::vec3> vertices);
    void SetNormals(std::span<const glm::vec3> normals);
    void SetUvs(std::span<const glm::vec2> uvs);
    void SetColors(std::span<const Color32> colors);
    [[nodiscard]] const std::vector<glm::vec3>& Vertices() const { return _vertices; }
    [[nodiscard]] const std::vector<glm::vec3>& Normals() const { return _normals; }
    [[nodiscard]] const std::vector<glm::vec2>& Uvs() const { return _uvs; }
    [[nodiscard]] const std::vector<Color32>& Colors() const { return _colors; }
    [[nodiscard]] int VertexCount() const { return static_cast<int>(_vertices.size()); }

    [[nodiscard]] int SubMeshCount() const { return static_cast<int>(_subMeshes.size()); }
    /// The triangle list of a sub-mesh: three indices a face, each below VertexCount(). Set the
    /// vertices first. Recomputes the bounds.
    void SetTriangles(std::span<const std::uint32_t> indices, int subMesh = 0);
    [[nodiscard]] const std::vector<std::uint32_t>& Triangles(int subMesh = 0) const;

    /// Per-vertex normals from the faces that use each vertex, weighted by face area. Vertices are
    /// never merged: a hard edge made of separate vertices stays hard.
    void RecalculateNormals();
    void RecalculateBounds();
    [[nodiscard]] const tarvik::Bounds& Bounds() const { return _bounds; }

    /// Replaces this mesh with the parts' first sub-meshes, transformed, in one sub-mesh. Normals are
    /// transformed too; attributes that some part lacks get their defaults. The index format becomes
    /// 32-bit when the result has more than 65535 vertices.
    void Combine(std::span<const CombinePart> parts);

    /// Binds the mesh's vertex array for drawing, uploading changed data first. Needs the GL context.
    void Bind() const;
    /// Changes since creation; every setter raises it.
    [[nodiscard]] std::uint64_t Revision() const { return _revision; }

private:
    struct SubMesh {
        std::vector<std::uint32_t> Indices;
        mutable int Offset = 0;  // first index in the uploaded buffer
    };

    void Changed() { ++_revision; }
    void Upload() const;
    void RequireAttributeCount(std::size_t count, const char* what) const;

    std::vector<glm::vec3> _vertices;
    std::vector<glm::vec3> _normals;
    std::vector<glm::vec2> _uvs;
    std::vector<Color32> _colors;
    std::vector<SubMesh> _subMeshes{1};
    IndexFormat _format = IndexFormat::UInt16;
    tarvik::Bounds _bounds;
    std::uint64_t _revision = 1;

    mutable std::uint64_t _uploaded = 0;
    mutable std::uint32_t _vertexArray = 0;
    mutable std::uint32_t _vertexBuffer = 0;
    mutable std::uint32_t _indexBuffer = 0;

    friend class MeshDraw;
};

/// How a sub-mesh is drawn: the range of indices in the bound mesh's index buffer.
class MeshDraw {
public:
    struct Range {
        int IndexCount = 0;
        int ByteOffset = 0;
        std::uint32_t IndexType = 0;
    };
    [[nodiscard]] static Range SubMesh(const Mesh& mesh, int subMesh);
};

}  // namespace tarvik
