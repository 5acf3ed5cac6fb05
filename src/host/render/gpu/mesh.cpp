/*
 * Keeps a mesh's attributes and triangles in main memory and copies them to GL only when a draw
 * needs them. Setters validate and mark the mesh changed; Bind compares the revision with the
 * uploaded one and calls Upload when they differ, then leaves the vertex array bound. Vertices
 * must be set before the triangles that index them, and Bind must come before MeshDraw::SubMesh,
 * whose offsets Upload works out. Upload checks the arrays against each other again, since setters
 * may be called in an order that leaves them out of step.
 */
#include "host/render/gpu/mesh.h"

#include <GLES3/gl3.h>

#include <cstring>
#include <stdexcept>

#include <fmt/format.h>
#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>

#include "host/render/gpu/gpu_state.h"
#include "host/render/gpu/graphics.h"
#include "host/render/gpu/vertex_layout.h"

namespace tarvik {

namespace {

// With this many vertices the highest index is 65534, which still fits in 16 bits.
constexpr std::size_t MaxUInt16Vertices = 65535;

/// The interleaved vertices and the indices of the mesh being uploaded. Meshes upload on the thread that owns the
/// GL context, one at a time, so a single buffer serves all of them instead of a copy kept beside each mesh.
std::vector<std::uint8_t>& UploadBuffer() {
    // Resizing down keeps the storage, so it stays as large as the biggest upload so far.
    static std::vector<std::uint8_t> buffer;
    return buffer;
}

}  // namespace

// The names are only handed over here; they are deleted later, when released objects are
// collected.
Mesh::~Mesh() {
    gpu::ReleaseVertexArray(_vertexArray);
    gpu::ReleaseBuffer(_vertexBuffer);
    gpu::ReleaseBuffer(_indexBuffer);
}

// Leaves one empty sub-mesh, which Combine relies on when it reads sub-mesh 0. The index format is
// kept.
void Mesh::Clear() {
    _vertices.clear();
    _normals.clear();
    _uvs.clear();
    _colors.clear();
    _subMeshes.resize(1);
    _subMeshes[0].Indices.clear();
    _bounds = {};
    Changed();
}

// This check and the one in SetVertices together keep a 16-bit mesh within reach of its indices.
// For a larger mesh, switch to 32-bit before setting the vertices.
void Mesh::SetIndexFormat(IndexFormat format) {
    if (format == IndexFormat::UInt16 && _vertices.size() > MaxUInt16Vertices) {
        throw std::invalid_argument(fmt::format("16-bit indices cannot reach {} vertices", _vertices.size()));
    }
    _format = format;
    Changed();
}

// Bounds are not refreshed here; SetTriangles does that, or a call to RecalculateBounds.
void Mesh::SetVertices(std::span<const glm::vec3> vertices) {
    if (_format == IndexFormat::UInt16 && vertices.size() > MaxUInt16Vertices) {
        throw std::invalid_argument(
            fmt::format("{} vertices need 32-bit indices (mesh \"{}\")", vertices.size(), Name));
    }
    _vertices.assign(vertices.begin(), vertices.end());
    Changed();
}

void Mesh::SetNormals(std::span<const glm::vec3> normals) {
    _normals.assign(normals.begin(), normals.end());
    Changed();
}

void Mesh::SetUvs(std::span<const glm::vec2> uvs) {
    _uvs.assign(uvs.begin(), uvs.end());
    Changed();
}

void Mesh::SetColors(std::span<const Color32> colors) {
    _colors.assign(colors.begin(), colors.end());
    Changed();
}

// All checks come before the assignment, so a throw leaves the old triangles in place. An empty
// list passes and empties the sub-mesh.
void Mesh::SetTriangles(std::span<const std::uint32_t> indices, int subMesh) {
    if (subMesh < 0 || subMesh >= SubMeshCount()) {
        throw std::out_of_range(fmt::format("sub-mesh {} of {}", subMesh, SubMeshCount()));
    }
    if (indices.size() % 3 != 0) {
        throw std::invalid_argument(fmt::format("{} indices do not make whole triangles", indices.size()));
    }
    for (std::uint32_t index : indices) {
        if (index >= _vertices.size()) {
            throw std::out_of_range(
                fmt::format("index {} with {} vertices (mesh \"{}\")", index, _vertices.size(), Name));
        }
    }
    _subMeshes[static_cast<std::size_t>(subMesh)].Indices.assign(indices.begin(), indices.end());
    RecalculateBounds();
    Changed();
}

const std::vector<std::uint32_t>& Mesh::Triangles(int subMesh) const {
    if (subMesh < 0 || subMesh >= SubMeshCount()) {
        throw std::out_of_range(fmt::format("sub-mesh {} of {}", subMesh, SubMeshCount()));
    }
    return _subMeshes[static_cast<std::size_t>(subMesh)].Indices;
}

// Sums the face normals at each vertex over all sub-meshes, then normalises, so triangles sharing
// a vertex are shaded smoothly. Faces of area 1 and 3 add vectors of length 2 and 6, a weight of 1
// to 3.
void Mesh::RecalculateNormals() {
    std::vector<glm::vec3> sums(_vertices.size(), glm::vec3(0.0f));
    for (const SubMesh& sub : _subMeshes) {
        for (std::size_t i = 0; i + 2 < sub.Indices.size(); i += 3) {
            std::uint32_t a = sub.Indices[i];
            std::uint32_t b = sub.Indices[i + 1];
            std::uint32_t c = sub.Indices[i + 2];
            // Left-handed: for a clockwise face seen from the front, (b - a) x (c - a) points at the viewer.
            // The cross product's length is twice the area, so larger faces weigh more.
            glm::vec3 face = glm::cross(_vertices[b] - _vertices[a], _vertices[c] - _vertices[a]);
            sums[a] += face;
            sums[b] += face;
            sums[c] += face;
        }
    }
    for (glm::vec3& n : sums) {
        float length = glm::length(n);
        // Vertices that no triangle uses, or whose faces cancel out, have no direction to
        // normalise and point up instead.
        n = length > 1e-12f ? n / length : glm::vec3(0.0f, 1.0f, 0.0f);
    }
    _normals = std::move(sums);
    Changed();
}

void Mesh::RecalculateBounds() {
    if (_vertices.empty()) {
        _bounds = {};
        return;
    }
    // Starting from a real vertex rather than zero keeps the origin out of the box when the mesh
    // lies away from it.
    glm::vec3 min = _vertices[0];
    glm::vec3 max = _vertices[0];
    for (const glm::vec3& v : _vertices) {
        min = glm::min(min, v);
        max = glm::max(max, v);
    }
    _bounds = tarvik::Bounds::FromMinMax(min, max);
}

// Joins sub-mesh 0 of each part into a single sub-mesh. Everything is built in local arrays and
// moved in at the end, so this mesh may be one of its own parts, and a null part throws before
// anything has changed.
void Mesh::Combine(std::span<const CombinePart> parts) {
    std::vector<glm::vec3> vertices;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec2> uvs;
    std::vector<Color32> colors;
    std::vector<std::uint32_t> indices;
    bool anyNormals = false;
    bool anyUvs = false;
    bool anyColors = false;
    for (const CombinePart& part : parts) {
        if (part.Source == nullptr) {
            throw std::invalid_argument("a combined part has no mesh");
        }
        // If one part has an attribute, the result has it for all vertices, with defaults filling
        // in for parts without it. Upload accepts only absent or complete attributes.
        anyNormals = anyNormals || !part.Source->_normals.empty();
        anyUvs = anyUvs || !part.Source->_uvs.empty();
        anyColors = anyColors || !part.Source->_colors.empty();
    }
    for (const CombinePart& part : parts) {
        const Mesh& source = *part.Source;
        // Vertices already added shift this part's indices: after a part of 4 vertices, index 2 of
        // the next becomes 6.
        auto base = static_cast<std::uint32_t>(vertices.size());
        // The inverse transpose keeps normals perpendicular under uneven scaling: stretching x by
        // 2 halves a normal's x before it is normalised again.
        glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(part.Transform)));
        for (std::size_t i = 0; i < source._vertices.size(); ++i) {
            vertices.push_back(glm::vec3(part.Transform * glm::vec4(source._vertices[i], 1.0f)));
            if (anyNormals) {
                glm::vec3 n = i < source._normals.size() ? source._normals[i] : VertexDefaults::Normal;
                float length = glm::length(normalMatrix * n);
                normals.push_back(length > 1e-12f ? (normalMatrix * n) / length : n);
            }
            if (anyUvs) {
                uvs.push_back(i < source._uvs.size() ? source._uvs[i] : VertexDefaults::Uv);
            }
            if (anyColors) {
                colors.push_back(i < source._colors.size() ? source._colors[i] : VertexDefaults::Colour);
            }
        }
        for (std::uint32_t index : source._subMeshes[0].Indices) {
            indices.push_back(base + index);
        }
    }
    // Only a mirroring transform turns a face over; its triangles are flipped back to clockwise.
    // (Handled per part: a negative determinant reverses the winding of that part's triangles.)
    std::size_t cursor = 0;
    for (const CombinePart& part : parts) {
        // Walks the parts in the order their indices were appended, so cursor marks where this
        // part's triangles begin.
        std::size_t count = part.Source->_subMeshes[0].Indices.size();
        // Mirroring one axis gives a negative determinant and turns triangle 0, 1, 2 into 0, 2, 1.
        // Mirroring two axes is a rotation, keeps it positive and needs no swap.
        if (glm::determinant(glm::mat3(part.Transform)) < 0.0f) {
            for (std::size_t i = cursor; i + 2 < cursor + count; i += 3) {
                std::swap(indices[i + 1], indices[i + 2]);
            }
        }
        cursor += count;
    }
    // Widens the format when the total needs it, but never narrows a mesh that was already 32-bit.
    _format = vertices.size() > MaxUInt16Vertices ? IndexFormat::UInt32 : _format;
    _vertices = std::move(vertices);
    _normals = std::move(normals);
    _uvs = std::move(uvs);
    _colors = std::move(colors);
    _subMeshes.assign(1, SubMesh{});
    _subMeshes[0].Indices = std::move(indices);
    RecalculateBounds();
    Changed();
}

// A count of zero means the attribute is absent, which is allowed.
void Mesh::RequireAttributeCount(std::size_t count, const char* what) const {
    if (count != 0 && count != _vertices.size()) {
        throw std::logic_error(
            fmt::format("mesh \"{}\" has {} {} for {} vertices", Name, count, what, _vertices.size()));
    }
}

// Rebuilds both GL buffers from the arrays. It is const because the GL names, the sub-mesh offsets
// and the uploaded revision are only a cache of the mesh's content.
void Mesh::Upload() const {
    RequireAttributeCount(_normals.size(), "normals");
    RequireAttributeCount(_uvs.size(), "uvs");
    RequireAttributeCount(_colors.size(), "colours");
    if (_vertexArray == 0) {
        glGenVertexArrays(1, &_vertexArray);
        glGenBuffers(1, &_vertexBuffer);
        glGenBuffers(1, &_indexBuffer);
        gpu::BindVertexArray(_vertexArray);
        gpu::BindArrayBuffer(_vertexBuffer);
        // The vertex array remembers this binding, so binding the array alone later brings the
        // index buffer with it.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _indexBuffer);
        VertexLayout::DescribeMeshVertex();
        // Comes after the mesh attributes because InstanceBuffer may bind another array buffer,
        // and attribute pointers refer to the one bound when they are described.
        VertexLayout::DescribeInstances(Graphics::InstanceBuffer());
    } else {
        gpu::BindVertexArray(_vertexArray);
    }

    std::vector<std::uint8_t>& staging = UploadBuffer();
    std::size_t count = _vertices.size();
    staging.resize(count * sizeof(MeshVertex));
    auto* out = reinterpret_cast<MeshVertex*>(staging.data());
    for (std::size_t i = 0; i < count; ++i) {
        out[i].Position = _vertices[i];
        out[i].Normal = _normals.empty() ? VertexDefaults::Normal : _normals[i];
        out[i].Uv = _uvs.empty() ? VertexDefaults::Uv : _uvs[i];
        out[i].Colour = _colors.empty() ? VertexDefaults::Colour : _colors[i];
    }
    // Bound again since describing the instances may have left a different array buffer in force.
    gpu::BindArrayBuffer(_vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(staging.size()), staging.data(), GL_STATIC_DRAW);

    std::size_t indexSize = _format == IndexFormat::UInt16 ? 2 : 4;
    std::size_t total = 0;
    for (const SubMesh& sub : _subMeshes) {
        total += sub.Indices.size();
    }
    // The staging bytes can be reused for indices because glBufferData has already copied the
    // vertices.
    staging.resize(total * indexSize);
    std::size_t cursor = 0;
    for (const SubMesh& sub : _subMeshes) {
        // Counted in indices, not bytes. Sub-meshes of 6 and 3 indices get offsets 0 and 6.
        sub.Offset = static_cast<int>(cursor);
        for (std::uint32_t index : sub.Indices) {
            if (index >= count) {
                // Vertices set after the triangles left some pointing past the end; GL would read
                // whatever lies there.
                throw std::logic_error(fmt::format("mesh \"{}\" has index {} with {} vertices", Name, index, count));
            }
            if (indexSize == 2) {
                // Nothing is lost in narrowing: the index is below the vertex count, which a
                // 16-bit mesh keeps at 65535 or less.
                auto narrow = static_cast<std::uint16_t>(index);
                std::memcpy(staging.data() + cursor * 2, &narrow, 2);
            } else {
                std::memcpy(staging.data() + cursor * 4, &index, 4);
            }
            ++cursor;
        }
    }
    // Fills the index buffer of the vertex array bound at the top, so no other vertex array may be
    // bound in between.
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(staging.size()), staging.data(), GL_STATIC_DRAW);
    // Set last, so an upload that throws is tried again at the next Bind.
    _uploaded = _revision;
}

void Mesh::Bind() const {
    Graphics::RequireContext();
    if (_uploaded != _revision) {
        Upload();
    } else {
        gpu::BindVertexArray(_vertexArray);
    }
}

// Gives the index count, byte offset and index type for a draw. An offset of 6 indices becomes 12
// bytes in 16-bit form and 24 in 32-bit form. The sub-mesh number is not checked and must be
// valid.
MeshDraw::Range MeshDraw::SubMesh(const Mesh& mesh, int subMesh) {
    const auto& sub = mesh._subMeshes[static_cast<std::size_t>(subMesh)];
    bool wide = mesh._format == IndexFormat::UInt32;
    return {static_cast<int>(sub.Indices.size()), sub.Offset * (wide ? 4 : 2),
            static_cast<std::uint32_t>(wide ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT)};
}

}  // namespace tarvik
