// Every registered recipe against the vertex and triangle counts of its table, and the properties
// every shell mesh needs before the cache uploads it.
#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "client/world/shapes/shape_kit.h"
#include "client/world/shapes/shape_palette.h"
#include "client/world/shapes/shape_recipes.h"

namespace tarvik {
namespace {

// Counts summed over a kit's four layers, as VertexCount and TriangleCount give them.
struct Level {
    int Vertices;
    int Triangles;
};

/// Counts at a later detail step, for the shapes whose tables give where they settle.
struct Settled {
    bool Lite;
    float Detail;
    Level At;
};

// Full and Lite hold at detail 1. An empty Later means that no lower detail is checked for the
// shape. Where Later repeats the counts, as brick_wall does with 120 and 60 at 0.5, detail must
// not change the mesh's size; net_bag shrinks from 248 vertices to 200 at 0.8.
struct Row {
    Level Full;
    Level Lite;
    std::vector<Settled> Later;
};

// The map is built on the first call and handed out by reference. That matters to a caller who
// compares find with end, since both iterators must come from the same map. A newly registered
// recipe needs a row here, or the table test stops at it.
const std::map<std::string, Row>& Table() {
    static const std::map<std::string, Row> table{
        // basic
        {"ogive_fins", {{180, 208}, {94, 64}, {{false, 0.5f, {131, 124}}}}},
        {"screw_drill", {{263, 310}, {61, 78}, {{false, 0.8f, {229, 260}}}}},
        {"clod", {{182, 258}, {40, 46}, {}}},
        {"split_canister", {{242, 216}, {134, 84}, {}}},
        {"split_wedge", {{58, 34}, {46, 26}, {{false, 0.5f, {58, 34}}, {true, 0.5f, {46, 26}}}}},
        {"ribbed_ball", {{210, 396}, {50, 96}, {}}},
        {"bell_horn", {{164, 210}, {50, 80}, {}}},
        {"spiked_star", {{120, 194}, {50, 60}, {}}},
        // tactical
        {"saw_disc", {{188, 136}, {100, 72}, {}}},
        {"pinwheel", {{75, 76}, {36, 22}, {}}},
        {"hex_mushroom", {{85, 56}, {45, 30}, {}}},
        {"skip_lens", {{140, 276}, {50, 96}, {}}},
        {"light_spear", {{48, 56}, {24, 8}, {{false, 0.5f, {48, 56}}, {true, 0.5f, {24, 8}}}}},
        {"swallow_dart", {{136, 112}, {94, 64}, {}}},
        {"mole_paddles", {{107, 130}, {62, 48}, {}}},
        {"brick_wall", {{120, 60}, {48, 24}, {{false, 0.5f, {120, 60}}}}},
        // heavy
        {"armored_drill", {{347, 332}, {57, 78}, {}}},
        {"void_pipe", {{266, 204}, {80, 80}, {}}},
        {"slit_egg", {{278, 240}, {96, 92}, {}}},
        {"strata_stack", {{210, 176}, {114, 72}, {{false, 0.5f, {210, 176}}, {true, 0.5f, {114, 72}}}}},
        {"rack_pod", {{206, 136}, {46, 40}, {}}},
        {"hot_rock", {{106, 100}, {41, 42}, {}}},
        // special
        {"keel_wedge", {{164, 84}, {44, 24}, {{false, 0.5f, {164, 84}}, {true, 0.5f, {44, 24}}}}},
        {"coil_dumbbell", {{194, 352}, {62, 92}, {}}},
        {"flask", {{128, 180}, {26, 48}, {}}},
        {"stick_bundle", {{219, 194}, {85, 78}, {}}},
        {"droplet", {{110, 168}, {14, 24}, {}}},
        {"fire_drop", {{66, 124}, {46, 84}, {}}},
        {"hex_shield", {{258, 244}, {82, 108}, {{true, 0.8f, {68, 80}}}}},
        // disaster
        {"spiked_core", {{275, 382}, {70, 96}, {}}},
        {"crackle_crystal", {{162, 264}, {60, 60}, {}}},
        {"vane_funnel", {{224, 272}, {54, 56}, {}}},
        {"rain_cloud", {{199, 366}, {56, 92}, {}}},
        {"crowned_orb", {{192, 380}, {68, 132}, {{true, 0.65f, {44, 84}}}}},
        {"vented_can", {{134, 168}, {65, 84}, {}}},
        // mobility
        {"ring_capsule", {{140, 228}, {38, 72}, {}}},
        {"piston_capsule", {{180, 296}, {54, 68}, {}}},
        {"twin_capsule", {{168, 292}, {70, 96}, {}}},
        {"magnet_capsule", {{228, 340}, {68, 86}, {}}},
        {"pedestal_capsule", {{166, 276}, {76, 96}, {}}},
        {"petal_capsule", {{284, 300}, {182, 144}, {{true, 0.5f, {164, 108}}}}},
        {"scope_capsule", {{230, 336}, {110, 144}, {{true, 0.5f, {80, 84}}}}},
        // vision
        {"lens_can", {{142, 204}, {58, 72}, {}}},
        {"antenna_can", {{236, 192}, {116, 84}, {}}},
        {"chimney_can", {{126, 120}, {70, 64}, {}}},
        {"net_bag", {{248, 474}, {63, 118}, {{false, 0.8f, {200, 378}}, {true, 0.8f, {52, 96}}}}},
        {"net_shred", {{99, 160}, {54, 90}, {}}},
        {"puffball", {{182, 318}, {44, 77}, {}}},
    };
    return table;
}

/// Builds one level into the kit and gives its counts.
Level Build(ShapeKit& kit, const std::string& id, bool lite, float detail) {
    // Layers gather geometry until they are reset, so without this the counts would include the
    // previous build.
    kit.Reset(lite, detail);
    // Build falls back to another shape for an unknown id, so its answer has to be checked: the
    // counts alone would be those of the fallback.
    EXPECT_TRUE(ShapeRecipes::Build(id, kit)) << id;
    return {kit.VertexCount(), kit.TriangleCount()};
}

/// What the cache and the renderer rely on: valid indices, finite positions within the shell's
/// reach, unit (or deliberately zero) normals, identity transforms at the end.
void ExpectSoundMesh(const ShapeKit& kit, const std::string& label) {
    for (int layer = 0; layer < ShapeKit::LayerCount; ++layer) {
        const ShapeBuilder& b = kit.Layers[layer];
        // Marks are added to the same layers after a base recipe, so a transform left behind would
        // shift them.
        EXPECT_EQ(b.M(), glm::mat4(1.0f)) << label << " layer " << layer;
        for (std::uint32_t index : b.Triangles()) {
            // A fatal check leaves this function but not the calling test, which goes on to
            // compare the counts.
            ASSERT_LT(index, static_cast<std::uint32_t>(b.VertexCount())) << label << " layer " << layer;
        }
        for (int i = 0; i < b.VertexCount(); ++i) {
            glm::vec3 p = b.Vertices()[i];
            ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << label << " " << i;
            EXPECT_LT(glm::length(p), 1.6f) << label << " layer " << layer << " vertex " << i;
            float length = glm::length(b.Normals()[i]);
            // Zero must be exact: a normal of length 0.001 fails both halves.
            EXPECT_TRUE(std::abs(length - 1.0f) < 1e-4f || length == 0.0f) << label << " normal " << i;
        }
    }
}

TEST(ShapeRecipesTable, EveryRegisteredRecipeMeetsItsCounts) {
    ShapeKit kit;
    for (const std::string& id : ShapeRecipes::ShapeIds()) {
        auto row = Table().find(id);
        // Fatal, because reading the row through the end iterator below would be undefined.
        ASSERT_NE(row, Table().end()) << id << " has no row in the table";
        Level full = Build(kit, id, false, 1.0f);
        // Reads the kit itself, so it has to run before the next Build clears it; the counts in
        // full are a copy and stay valid.
        ExpectSoundMesh(kit, id + " full");
        EXPECT_EQ(full.Vertices, row->second.Full.Vertices) << id << " full";
        EXPECT_EQ(full.Triangles, row->second.Full.Triangles) << id << " full";
        Level lite = Build(kit, id, true, 1.0f);
        ExpectSoundMesh(kit, id + " lite");
        EXPECT_EQ(lite.Vertices, row->second.Lite.Vertices) << id << " lite";
        EXPECT_EQ(lite.Triangles, row->second.Lite.Triangles) << id << " lite";
        for (const Settled& later : row->second.Later) {
            Level at = Build(kit, id, later.Lite, later.Detail);
            EXPECT_EQ(at.Vertices, later.At.Vertices) << id << (later.Lite ? " lite at " : " full at ") << later.Detail;
            EXPECT_EQ(at.Triangles, later.At.Triangles)
                << id << (later.Lite ? " lite at " : " full at ") << later.Detail;
        }
    }
}

// Builds full, then a coarse lite version, then full again, so anything a recipe or Reset carries
// over from the middle build shows up as a difference in the body.
TEST(ShapeRecipesTable, RebuildingInOneKitGivesTheSameMesh) {
    ShapeKit kit;
    for (const std::string& id : ShapeRecipes::ShapeIds()) {
        kit.Reset(false, 1.0f);
        ShapeRecipes::Build(id, kit);
        // A copy, since the next Reset empties the layer these vertices come from.
        std::vector<glm::vec3> first = kit.Body().Vertices();
        kit.Reset(true, 0.5f);
        ShapeRecipes::Build(id, kit);
        kit.Reset(false, 1.0f);
        ShapeRecipes::Build(id, kit);
        // Exact equality is fair here: the same steps on the same inputs give the same floats.
        EXPECT_EQ(kit.Body().Vertices(), first) << id;
    }
}

TEST(BasicRecipes, PiecesLandWhereTheTablesPutThem) {
    ShapeKit kit;
    // The +Y spike (the third) reaches 0.6 up, 0.66 in the lite build with its Ex.
    for (bool lite : {false, true}) {
        kit.Reset(lite, 1.0f);
        ShapeRecipes::Build("spiked_star", kit);
        // A spike's first vertex is its tip, so the third spike starts at 2 x 6 = 12 in the full
        // build and at 2 x 5 = 10 in the lite one.
        const std::size_t perSpike = lite ? 5 : 6;
        glm::vec3 apex = kit.Body().Vertices()[2 * perSpike];
        EXPECT_NEAR(apex.y, lite ? 0.66f : 0.6f, 1e-5f);
        EXPECT_NEAR(glm::length(glm::vec2(apex.x, apex.z)), 0.0f, 1e-5f);
        EXPECT_EQ(kit.Glow().IsEmpty(), false);
    }
    // The lite clod: one 6 x 4 lump of 20 vertices and one sprout, no pebbles.
    kit.Reset(true, 1.0f);
    ShapeRecipes::Build("clod", kit);
    // The table gives the lite clod 40 vertices as a whole, so these 40 leave none for the other
    // layers.
    EXPECT_EQ(kit.Body().VertexCount(), 20 + 20);
    // The bell is open at its mouth in both builds, and its navy throat faces the mouth, so that
    // looking in shows the throat instead of the sky.
    for (bool lite : {false, true}) {
        kit.Reset(lite, 1.0f);
        ShapeRecipes::Build("bell_horn", kit);
        const ShapeBuilder& body = kit.Body();
        int throat = 0;
        for (int t = 0; t < body.TriangleCount(); ++t) {
            const std::size_t first = 3 * static_cast<std::size_t>(t);
            const glm::vec3& a = body.Vertices()[body.Triangles()[first]];
            // Picks triangles by the colour and position of their first corner.
            if (body.Colors()[body.Triangles()[first]] != SP::Navy || a.z < 0.0f) {
                continue;  // the fins' navy roots sit at the tail
            }
            // The cross product takes its direction from the order of the corners, so a triangle
            // wound the other way has a negative z here.
            glm::vec3 face = glm::cross(body.Vertices()[body.Triangles()[first + 1]] - a,
                                        body.Vertices()[body.Triangles()[first + 2]] - a);
            EXPECT_GT(face.z, 0.0f) << (lite ? "lite" : "full");
            ++throat;
        }
        // Without an exact count the loop would also pass when it found no throat at all.
        EXPECT_EQ(throat, lite ? 8 : 12);
        // First the largest z is found, then the vertices at that depth on the axis are counted. A
        // closing cap made as a fan would have its centre there, while the rim's own vertices
        // stand away from the axis.
        float mouth = 0.0f;
        for (glm::vec3 p : body.Vertices()) {
            mouth = std::max(mouth, p.z);
        }
        int closing = 0;
        for (int i = 0; i < body.VertexCount(); ++i) {
            glm::vec3 p = body.Vertices()[i];
            closing += std::abs(p.z - mouth) < 1e-4f && std::hypot(p.x, p.y) < 1e-4f ? 1 : 0;
        }
        EXPECT_EQ(closing, 0);
    }
    // No basic recipe animates a layer or writes a part layer.
    for (std::string id : {"ogive_fins", "screw_drill", "clod", "split_canister", "split_wedge", "ribbed_ball",
                           "bell_horn", "spiked_star"}) {
        kit.Reset(false, 1.0f);
        ShapeRecipes::Build(id, kit);
        for (int layer = 0; layer < ShapeKit::LayerCount; ++layer) {
            EXPECT_EQ(kit.Anims[layer], LayerAnim{}) << id;
        }
        EXPECT_TRUE(kit.Layers[2].IsEmpty()) << id;
        EXPECT_TRUE(kit.Layers[3].IsEmpty()) << id;
        // Among these eight, spiked_star is the one that writes to the glow; for the others the
        // layer must stay empty.
        EXPECT_EQ(kit.Glow().IsEmpty(), id != "spiked_star") << id;
    }
}

}  // namespace
}  // namespace tarvik
