#pragma once

#include <cstdint>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "host/render/shading/color.h"

namespace tarvik {

/// The interleaved vertex that every mesh and every generated strip or billboard uploads.
struct MeshVertex {
    glm::vec3 Position;
    glm::vec3 Normal;
    glm::vec2 Uv;
    Color32 Colour;
};

/// What a vertex gets for an attribute its mesh never set.
namespace VertexDefaults {
inline constexpr glm::vec3 Normal{0.0f, 1.0f, 0.0f};
inline constexpr glm::vec2 Uv{0.0f, 0.0f};
inline constexpr Color32 Colour{255, 255, 255, 255};
}  // namespace VertexDefaults

/// Attribute slots shared by the shaders' preamble and the vertex arrays.
namespace VertexLayout {
inline constexpr int Position = 0;
inline constexpr int Normal = 1;
inline constexpr int Uv = 2;
inline constexpr int Colour = 3;
/// Four slots from here hold the columns of an instance's object-to-world matrix.
inline constexpr int Instance = 4;

/// Points the bound vertex array at MeshVertex records in the bound array buffer.
void DescribeMeshVertex();
/// Points the bound vertex array's instance slots at matrices in the given buffer, one per instance.
void DescribeInstances(std::uint32_t buffer);
}  // namespace VertexLayout

}  // namespace tarvik
