/*
 * Tests meshes, shader text parsing, property sets and the PNG encoder; none of the tests opens a
 * GL context. Most mesh tests start from one small two-faced shape and check what the mesh derives
 * from it. PNG bytes are read back with stb_image, built privately into this file, so a separate
 * decoder judges them. Two tests compare the allocation counter before and after repeated work,
 * and both do that work beforehand so that the first growth of buffers is not counted.
 */
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <glm/ext/matrix_transform.hpp>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

#include "host/render/gpu/mesh.h"
#include "host/render/images/png.h"
#include "host/render/shading/property_set.h"
#include "host/render/shading/shader_description.h"
#include "host/system/allocation_counter.h"

namespace tarvik {
namespace {

// Returns the mesh it was given, so a call can be chained onto it. Vertices are set before
// triangles because SetTriangles throws for an index beyond the current vertex count.
Mesh& Cube(Mesh& mesh) {
    // Two faces of a cube with their own vertices along the shared edge: a hard edge.
    const glm::vec3 v[] = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {1, 0, 1}};
    const std::uint32_t faces[] = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7};
    mesh.SetVertices(v);
    mesh.SetTriangles(faces);
    return mesh;
}

TEST(Mesh, NormalsFaceTheFrontOfClockwiseFacesAndEdgesStayHard) {
    Mesh mesh;
    Cube(mesh).RecalculateNormals();
    // The front face looks at -Z, the side face at +X; the shared corners keep one each.
    EXPECT_EQ(mesh.Normals()[2], glm::vec3(0, 0, -1));
    // Vertices 2 and 5 share the position (1, 1, 0) but belong to different faces. For triangle 4,
    // 5, 6 the edges from vertex 4 are (0, 1, 0) and (0, 1, 1), whose cross product is (1, 0, 0).
    // Averaging by position would tilt both normals.
    EXPECT_EQ(mesh.Normals()[5], glm::vec3(1, 0, 0));
    EXPECT_EQ(mesh.Bounds().Center, glm::vec3(0.5f));
    EXPECT_EQ(mesh.Bounds().Extents, glm::vec3(0.5f));
}

TEST(Mesh, CombineTransformsPartsAndFillsMissingAttributes) {
    Mesh a;
    Cube(a);
    const Color32 red[8] = {{255, 0, 0, 255}, {255, 0, 0, 255}, {255, 0, 0, 255}, {255, 0, 0, 255},
                            {255, 0, 0, 255}, {255, 0, 0, 255}, {255, 0, 0, 255}, {255, 0, 0, 255}};
    a.SetColors(red);
    Mesh b;
    Cube(b);
    const CombinePart parts[] = {{&a, glm::mat4(1.0f)}, {&b, glm::translate(glm::mat4(1.0f), {10, 0, 0})}};
    Mesh combined;
    combined.Combine(parts);
    EXPECT_EQ(combined.VertexCount(), 16);
    EXPECT_EQ(combined.Triangles().size(), 24u);
    // Each part brings 12 indices and 8 vertices, so index 12 is the first one of b: its own 0
    // moved up by the 8 vertices of a.
    EXPECT_EQ(combined.Triangles()[12], 8u);
    EXPECT_EQ(combined.Vertices()[8], glm::vec3(10, 0, 0));
    EXPECT_EQ(combined.Colors()[0], (Color32{255, 0, 0, 255}));
    EXPECT_EQ(combined.Colors()[8], (Color32{255, 255, 255, 255}));  // b had none: the default
    // The shape reaches x = 1 and b is moved by 10, so the bounds must cover the transformed
    // vertices.
    EXPECT_FLOAT_EQ(combined.Bounds().Max().x, 11.0f);
}

TEST(Mesh, IndexFormatsBoundTheVertexCount) {
    std::vector<glm::vec3> many(70000, glm::vec3(0.0f));
    Mesh mesh;
    // A new mesh uses 16-bit indices, which can tell apart at most 65536 vertices, so 70000 are
    // refused until the format is widened.
    EXPECT_THROW(mesh.SetVertices(many), std::invalid_argument);
    mesh.SetIndexFormat(IndexFormat::UInt32);
    mesh.SetVertices(many);
    const std::uint32_t far[] = {0, 1, 69999};
    mesh.SetTriangles(far);
    // Narrowing the format is held to the same limit, because the mesh still has its 70000
    // vertices.
    EXPECT_THROW(mesh.SetIndexFormat(IndexFormat::UInt16), std::invalid_argument);
    // The last vertex is 69999, so 70000 is the first index out of range.
    const std::uint32_t outside[] = {0, 1, 70000};
    EXPECT_THROW(mesh.SetTriangles(outside), std::out_of_range);
    // Both indices are in range; what is refused is a count that is not a multiple of three.
    const std::uint32_t partial[] = {0, 1};
    EXPECT_THROW(mesh.SetTriangles(partial), std::invalid_argument);
}

TEST(ShaderFile, ParsesStateAndDefaultsAndNamesTheBadLine) {
    ShaderDescription d = ParseShader(R"(# comment
queue transparent
cull off
depth-write off
blend _SrcBlend one
stencil 128 equal keep 0xff 0
property _Sway float 0.5
property _Color color 1 0 0 1
@vertex
void main() {}
@fragment
void main() {}
)");
    EXPECT_EQ(d.Queue, RenderQueue::Transparent);
    EXPECT_EQ(d.Cull.Face, 0u);
    EXPECT_FALSE(d.Depth.Write);
    EXPECT_TRUE(d.Blend);
    // A state value is either a number, kept in Fixed, or a property name, kept as its id in
    // Property and looked up through the material.
    EXPECT_EQ(d.BlendSource.Property, PropertyId("_SrcBlend"));
    EXPECT_EQ(d.StencilReference.Fixed, 128u);
    EXPECT_EQ(d.StencilReadMask.Fixed, 0xffu);
    EXPECT_EQ(d.StencilWriteMask, 0u);
    EXPECT_EQ(d.Defaults.GetFloat("_Sway"), 0.5f);
    EXPECT_EQ(d.VertexLine, 10);

    // In order: a blend with one factor, an unknown cull mode after an empty line that still
    // counts, a float that is no number, and a missing fragment stage, whose message names the
    // section instead of a line.
    const char* bad[] = {"queue 2000\nblend one\n@vertex\nx\n@fragment\ny\n",
                         "\ncull sideways\n@vertex\nx\n@fragment\ny\n",
                         "property _X float nope\n@vertex\nx\n@fragment\ny\n", "queue 2000\n@vertex\nx\n"};
    const char* lines[] = {"line 2", "line 2", "line 1", "@fragment"};
    for (int i = 0; i < 4; ++i) {
        try {
            (void)ParseShader(bad[i]);
            // Reached only when the bad text parses. The failure is recorded without leaving the
            // loop, so the remaining cases still run.
            ADD_FAILURE() << bad[i];
        } catch (const std::invalid_argument& error) {
            EXPECT_NE(std::string(error.what()).find(lines[i]), std::string::npos) << error.what();
        }
    }
}

TEST(PropertySet, ValuesThatChangeLengthSettleWithoutAllocating) {
    PropertySet values;
    const float longer[16] = {};
    const float shorter[8] = {};
    // Both lengths are stored before counting starts, so the loop meets no size that the set has
    // not already held.
    values.SetFloatArray("_Weights", longer);
    values.SetFloatArray("_Weights", shorter);
    values.SetFloatArray("_Weights", longer);
    values.SetFloat("_Gain", 0.0f);
    std::uint64_t before = AllocationCounter::MainThreadAllocations();
    for (int i = 0; i < 100; ++i) {
        values.SetFloatArray("_Weights", i % 2 == 0 ? std::span<const float>(shorter) : std::span<const float>(longer));
        values.SetFloat("_Gain", static_cast<float>(i));
    }
    EXPECT_EQ(AllocationCounter::MainThreadAllocations() - before, 0u);
    // The last pass has i = 99, which is odd, so the 16 values and a gain of 99 remain.
    EXPECT_EQ(values.GetFloatArray("_Weights").size(), 16u);
    EXPECT_EQ(values.GetFloat("_Gain"), 99.0f);
}

TEST(Png, StoresTheTopRowFirst) {
    // Pixels come bottom row first; a PNG reader hands back the top row first.
    const Color32 pixels[] = {{255, 0, 0, 255}, {0, 0, 255, 255}};  // bottom red, top blue
    std::vector<std::uint8_t> bytes = Png::Encode(1, 2, pixels);
    int width = 0;
    int height = 0;
    int channels = 0;
    unsigned char* decoded =
        stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height, &channels, 4);
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(width, 1);
    EXPECT_EQ(height, 2);
    // The decoder was asked for four channels, so byte 2 is the blue of the first pixel and byte 4
    // the red of the second.
    EXPECT_EQ(decoded[2], 255);  // first row: blue
    EXPECT_EQ(decoded[4], 255);  // second row: red
    stbi_image_free(decoded);
    // 2 x 2 needs four pixels and only two are given.
    EXPECT_THROW((void)Png::Encode(2, 2, pixels), std::invalid_argument);
}

// The encoder works in memory each thread keeps from one picture to the next: a picture encoded again, after others
// of other sizes (one far larger than what is kept) and on another thread, comes out in the same bytes, decodes to
// its pixels, and the second time asks the heap for nothing.
TEST(Png, PicturesEncodedOneAfterAnotherComeOutTheSame) {
    auto picture = [](int width, int height, std::uint32_t seed) {
        std::vector<Color32> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
        for (std::size_t i = 0; i < pixels.size(); ++i) {
            // Unsigned arithmetic wraps, so a given seed yields the same pixels on every run.
            seed = seed * 1664525u + 1013904223u;
            // Noise in the low bits and a ramp in the high ones, so that the compressor both finds and misses.
            pixels[i] = {static_cast<std::uint8_t>(i % 251), static_cast<std::uint8_t>(seed >> 24),
                         static_cast<std::uint8_t>((seed >> 16) & 3), 255};
        }
        return pixels;
    };
    const std::vector<Color32> first = picture(640, 400, 1);
    const std::vector<Color32> small = picture(3, 5, 2);
    const std::vector<Color32> huge = picture(2200, 2100, 3);
    std::vector<std::uint8_t> reference;
    Png::Encode(640, 400, first, reference);
    (void)Png::Encode(3, 5, small);
    (void)Png::Encode(2200, 2100, huge);
    std::vector<std::uint8_t> again;
    // This call also grows the output vector to its full size, so the counted call below can reuse
    // its capacity.
    Png::Encode(640, 400, first, again);
    EXPECT_EQ(again, reference);
    const std::uint64_t before = AllocationCounter::MainThreadAllocations();
    Png::Encode(640, 400, first, again);
    EXPECT_EQ(AllocationCounter::MainThreadAllocations() - before, 0u);
    EXPECT_EQ(again, reference);
    std::vector<std::uint8_t> elsewhere;
    // The new thread starts without any memory kept from earlier pictures. Joining at once makes
    // the result complete before it is compared.
    std::thread([&] { Png::Encode(640, 400, first, elsewhere); }).join();
    EXPECT_EQ(elsewhere, reference);

    int width = 0;
    int height = 0;
    int channels = 0;
    unsigned char* decoded =
        stbi_load_from_memory(again.data(), static_cast<int>(again.size()), &width, &height, &channels, 4);
    ASSERT_NE(decoded, nullptr);
    ASSERT_EQ(width, 640);
    ASSERT_EQ(height, 400);
    // The outcome is gathered in a flag so that the decoded picture is freed before the check, and
    // a mismatch gives one failure instead of up to 256000.
    bool same = true;
    for (int y = 0; y < height && same; ++y) {
        for (int x = 0; x < width; ++x) {
            // The file holds the top row first.
            const Color32& p = first[static_cast<std::size_t>((height - 1 - y) * width + x)];
            // Rows run in opposite directions: y = 0 in the file is compared with row 399 of the
            // source.
            const unsigned char* q = decoded + (static_cast<std::size_t>(y) * width + x) * 4;
            if (q[0] != p.R || q[1] != p.G || q[2] != p.B || q[3] != p.A) {
                same = false;
                break;
            }
        }
    }
    stbi_image_free(decoded);
    EXPECT_TRUE(same);
}

}  // namespace
}  // namespace tarvik
