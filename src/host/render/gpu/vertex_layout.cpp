/*
 * Describes to GL how vertex shader inputs are fetched: per-vertex fields from interleaved
 * records, and a matrix per instance from a second buffer. Both functions change the bound vertex
 * array.
 */
#include "host/render/gpu/vertex_layout.h"

#include <GLES3/gl3.h>

#include <cstddef>

#include <glm/mat4x4.hpp>

#include "host/render/gpu/gpu_state.h"

namespace tarvik::VertexLayout {

void DescribeMeshVertex() {
    constexpr auto Stride = static_cast<GLsizei>(sizeof(MeshVertex));
    glEnableVertexAttribArray(Position);
    glVertexAttribPointer(Position, 3, GL_FLOAT, GL_FALSE, Stride, gpu::BufferOffset(offsetof(MeshVertex, Position)));
    glEnableVertexAttribArray(Normal);
    glVertexAttribPointer(Normal, 3, GL_FLOAT, GL_FALSE, Stride, gpu::BufferOffset(offsetof(MeshVertex, Normal)));
    glEnableVertexAttribArray(Uv);
    glVertexAttribPointer(Uv, 2, GL_FLOAT, GL_FALSE, Stride, gpu::BufferOffset(offsetof(MeshVertex, Uv)));
    glEnableVertexAttribArray(Colour);
    // GL_TRUE maps each byte to 0..1, so 255 reaches the shader as 1.0.
    glVertexAttribPointer(Colour, 4, GL_UNSIGNED_BYTE, GL_TRUE, Stride,
                          gpu::BufferOffset(offsetof(MeshVertex, Colour)));
}

void DescribeInstances(std::uint32_t buffer) {
    // This replaces the array buffer binding, so DescribeMeshVertex needs its own buffer bound
    // again if called afterwards.
    gpu::BindArrayBuffer(buffer);
    constexpr auto Stride = static_cast<GLsizei>(sizeof(glm::mat4));
    for (int column = 0; column < 4; ++column) {
        glEnableVertexAttribArray(Instance + column);
        // A slot holds at most four floats, so the matrix is split by column: column 2 starts at
        // byte 32.
        glVertexAttribPointer(Instance + column, 4, GL_FLOAT, GL_FALSE, Stride,
                              gpu::BufferOffset(sizeof(glm::vec4) * column));
        glVertexAttribDivisor(Instance + column, 1);
    }
}

}  // namespace tarvik::VertexLayout
