/*
 * Checks recipe lookup by id, the marks that a plus sign in an id appends, and the geometry
 * helpers such as Band, Prism and Pipe. Build runs the base recipe into the kit's layers and then
 * each mark on top, so a mark's vertices are found at the end of a layer. The helpers are called
 * straight on a bare ShapeBuilder, without a kit. Which way a face points is judged through
 * FaceNormal, which goes by corner order and not by the stored normals.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "client/world/shapes/shape_kit.h"
#include "client/world/shapes/shape_palette.h"
#include "client/world/shapes/shape_recipes.h"

namespace tarvik {
namespace {

constexpr float Tolerance = 1e-5f;

void ExpectNear(glm::vec3 actual, glm::vec3 expected, float tolerance = Tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Unnormalised: its length is twice the triangle's area, and callers use its direction alone. A
// triangle with no area gives zero and so fails their strict comparisons.
glm::vec3 FaceNormal(const ShapeBuilder& b, int triangle) {
    const auto& t = b.Triangles();
    const auto& v = b.Vertices();
    const std::size_t first = 3 * static_cast<std::size_t>(triangle);
    glm::vec3 a = v[t[first]];
    return glm::cross(v[t[first + 1]] - a, v[t[first + 2]] - a);
}

// Body and Glow are single layers while Vertices and Triangles sum over the four, so geometry that
// lands in a part layer shows as a difference in Vertices.
struct Counts {
    int Body = 0;
    int Glow = 0;
    int Vertices = 0;
    int Triangles = 0;
    bool Known = false;
};

Counts BuildCounts(std::string_view id, bool lite = false, float detail = 1.0f) {
    ShapeKit kit;
    kit.Reset(lite, detail);
    Counts counts;
    counts.Known = ShapeRecipes::Build(id, kit);
    counts.Body = kit.Body().VertexCount();
    counts.Glow = kit.Glow().VertexCount();
    counts.Vertices = kit.VertexCount();
    counts.Triangles = kit.TriangleCount();
    return counts;
}

TEST(ShapeRecipes, RegistersWholeFamiliesInOrder) {
    const std::vector<std::vector<std::string>> families{
        {"ogive_fins", "screw_drill", "clod", "split_canister", "split_wedge", "ribbed_ball", "bell_horn",
         "spiked_star"},
        {"saw_disc", "pinwheel", "hex_mushroom", "skip_lens", "light_spear", "swallow_dart", "mole_paddles",
         "brick_wall"},
        {"armored_drill", "void_pipe", "slit_egg", "strata_stack", "rack_pod", "hot_rock"},
        {"keel_wedge", "coil_dumbbell", "flask", "stick_bundle", "droplet", "fire_drop", "hex_shield"},
        {"spiked_core", "crackle_crystal", "vane_funnel", "rain_cloud", "crowned_orb", "vented_can"},
        {"ring_capsule", "piston_capsule", "twin_capsule", "magnet_capsule", "pedestal_capsule", "petal_capsule",
         "scope_capsule"},
        {"lens_can", "antenna_can", "chimney_can", "net_bag", "net_shred", "puffball"},
    };
    const std::vector<std::string>& ids = ShapeRecipes::ShapeIds();
    // All seven families, each whole and in its place.
    std::vector<std::string> expected;
    for (const std::vector<std::string>& family : families) {
        expected.insert(expected.end(), family.begin(), family.end());
    }
    ASSERT_EQ(expected.size(), 48u);
    EXPECT_EQ(ids, expected);
    // A further Ensure must neither register a recipe twice nor move the list.
    ShapeRecipes::Ensure();
    EXPECT_EQ(&ShapeRecipes::ShapeIds(), &ids);
    EXPECT_EQ(ShapeRecipes::ShapeIds().size(), 48u);
}

// The second Add of b is dropped: Find still gives Clod, and Ids holds b once, in order of arrival
// and not sorted.
TEST(ShapeRecipes, RecipeMapKeepsTheFirstRecipeOfAnId) {
    RecipeMap map;
    map.Add("b", &ShapeRecipes::Clod);
    map.Add("a", &ShapeRecipes::OgiveFins);
    map.Add("b", &ShapeRecipes::SpikedStar);
    EXPECT_EQ(map.Ids(), (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(map.Find("b"), &ShapeRecipes::Clod);
    EXPECT_EQ(map.Find("c"), nullptr);
}

TEST(ShapeRecipes, BuildRunsTheBaseThenEachMark) {
    // Measured and not written as numbers, so a change to either recipe's mesh leaves this test
    // alone.
    Counts clod = BuildCounts("clod");
    Counts ogive = BuildCounts("ogive_fins");
    // 12 stripes of 4 vertices and 2 triangles each.
    const Counts hazardBand{.Body = 48, .Glow = 0, .Vertices = 48, .Triangles = 24};
    // 14 segments of 3 vertices and 6 triangles each.
    const Counts hoop{.Body = 0, .Glow = 42, .Vertices = 42, .Triangles = 84};
    struct Case {
        std::string Id;
        Counts Base;
        Counts Added;
        bool Known;
    };
    // An unknown or empty base becomes ogive_fins and makes Build answer false, yet its marks
    // still apply: no_such_shape+hoop has 180 + 42 = 222 vertices. Empty and unknown marks are
    // skipped and leave the answer true. Names are matched by case, so Hazard adds nothing, and a
    // repeated mark is added again.
    const Case cases[] = {
        {"clod+hazard", clod, hazardBand, true},
        {"no_such_shape+hoop", ogive, hoop, false},
        {"", ogive, {}, false},
        {"+hoop", ogive, hoop, false},
        {"ogive_fins+", ogive, {}, true},
        {"ogive_fins+Hazard", ogive, {}, true},
        {"ogive_fins++hazard", ogive, hazardBand, true},
        {"clod+glowring", clod, hoop, true},
        {"clod+hoop+hoop", clod, {.Body = 0, .Glow = 84, .Vertices = 84, .Triangles = 168}, true},
    };
    for (const Case& c : cases) {
        Counts built = BuildCounts(c.Id);
        EXPECT_EQ(built.Known, c.Known) << c.Id;
        EXPECT_EQ(built.Body, c.Base.Body + c.Added.Body) << c.Id;
        EXPECT_EQ(built.Glow, c.Base.Glow + c.Added.Glow) << c.Id;
        EXPECT_EQ(built.Vertices, c.Base.Vertices + c.Added.Vertices) << c.Id;
        EXPECT_EQ(built.Triangles, c.Base.Triangles + c.Added.Triangles) << c.Id;
    }
}

TEST(ShapeRecipes, MarksSitWhereTheyBelongAndTheLayersEndAtIdentity) {
    ShapeKit kit;
    kit.Reset(false, 1.0f);
    ASSERT_TRUE(ShapeRecipes::Build("clod+hazard+hoop", kit));
    for (const ShapeBuilder& layer : kit.Layers) {
        EXPECT_EQ(layer.M(), glm::mat4(1.0f));
    }
    // The hazard band: the last 48 Body vertices, Dark first, just outside a body of radius 0.5.
    const ShapeBuilder& body = kit.Body();
    // Marks come after the base, and hoop writes to the glow, so the band ends the body layer.
    int band = body.VertexCount() - 48;
    EXPECT_EQ(body.Colors()[band], SP::Dark);
    EXPECT_EQ(body.Colors()[band + 4], SP::Hazard);
    // Its first stripe starts from the rear corner at one stripe step, 30 degrees round.
    ExpectNear(body.Vertices()[band], {0.53f * std::cos(glm::radians(30.0f)), 0.265f, -0.28f});
    // The hoop stands in the YZ plane round the X axis.
    for (glm::vec3 p : kit.Glow().Vertices()) {
        EXPECT_LE(std::abs(p.x), 0.03f + Tolerance);
        EXPECT_NEAR(std::hypot(p.y, p.z), 0.62f, 0.03f + Tolerance);
    }
    EXPECT_EQ(kit.Glow().Colors().front(), SP::Gold);
    EXPECT_TRUE(kit.Emissive[ShapeKit::GlowLayer]);
}

TEST(ShapeRecipes, HoopAndGlowRingFollowTheLevelOfDetail) {
    struct Case {
        std::string Mark;
        bool Lite;
        float Detail;
        int Segments;
        float BigR;
        float Tube;
    };
    // Segments follow Seg: 14 x 0.65 = 9.1 gives 9, and a lite build takes 8. The lite tube is
    // thicker by Ex: 0.03 x 1.2 = 0.036.
    const Case cases[] = {
        {"hoop", true, 1.0f, 8, 0.62f, 0.036f},
        {"hoop", false, 0.65f, 9, 0.62f, 0.03f},
        {"glowring", false, 1.0f, 14, 0.47f, 0.05f},
        {"glowring", true, 1.0f, 8, 0.47f, 0.06f},
    };
    for (const Case& c : cases) {
        ShapeKit kit;
        kit.Reset(c.Lite, c.Detail);
        ShapeRecipes::Mark(c.Mark, kit);
        const ShapeBuilder& glow = kit.Glow();
        EXPECT_EQ(glow.VertexCount(), 3 * c.Segments) << c.Mark;
        float widest = 0.0f;
        for (glm::vec3 p : glow.Vertices()) {
            // The ring's plane: YZ for the hoop, XY for the glow ring.
            widest = std::max(widest, c.Mark == "hoop" ? std::hypot(p.y, p.z) : std::hypot(p.x, p.y));
        }
        // Holds because a corner of the tube points straight out from the ring: 0.62 + 0.036 =
        // 0.656 for the lite hoop.
        EXPECT_NEAR(widest, c.BigR + c.Tube, Tolerance) << c.Mark;
        EXPECT_EQ(glow.Colors().front(), c.Mark == "hoop" ? SP::Gold : SP::Cyan);
    }
}

TEST(ShapeRecipes, BandAndDiscAreThinPaintedPieces) {
    ShapeBuilder band;
    ShapeRecipes::Band(band, 0.11f, 0.19f, 0.505f, 8, SP::Brass);
    EXPECT_EQ(band.VertexCount(), 16);
    for (int i = 0; i < band.VertexCount(); ++i) {
        glm::vec3 p = band.Vertices()[i];
        ExpectNear(band.Normals()[i], glm::normalize(glm::vec3(p.x, p.y, 0.0f)));
    }
    for (bool back : {false, true}) {
        ShapeBuilder disc;
        ShapeRecipes::Disc(disc, 0.5f, 0.12f, 8, SP::Light, back);
        float facing = back ? -1.0f : 1.0f;
        // The centre sits 0.002 off the given plane, on the side the disc faces: z is 0.502 in
        // front and 0.498 at the back.
        ExpectNear(disc.Vertices()[0], {0.0f, 0.0f, 0.5f + 0.002f * facing});
        for (int t = 0; t < disc.TriangleCount(); ++t) {
            EXPECT_GT(FaceNormal(disc, t).z * facing, 0.0f);
        }
    }
}

TEST(ShapeRecipes, FinRingSpreadsFinsRoundTheAxis) {
    ShapeBuilder b;
    // A stray transform, to show that FinRing places its fins from the origin and leaves identity
    // behind even when one was set before.
    b.Xf({5, 5, 5});
    ShapeRecipes::FinRing(b, 3, 0.0f, 0.2f, -0.5f, 0.3f, 0.1f, 0.2f, 0.04f, 20.0f, SP::Dark, SP::Light);
    EXPECT_EQ(b.VertexCount(), 60);
    EXPECT_EQ(b.M(), glm::mat4(1.0f));
    for (int fin = 0; fin < 3; ++fin) {
        // Fins start at +Y and turn towards -X: fin 1, at 120 degrees, has its root at about
        // (-0.173, -0.1).
        float angle = glm::radians(120.0f * static_cast<float>(fin));
        // The middle of a root's leading edge: the two sides' first corners.
        const std::size_t root = 20 * static_cast<std::size_t>(fin);
        glm::vec3 lead = (b.Vertices()[root] + b.Vertices()[root + 4]) * 0.5f;
        ExpectNear(lead, {-0.2f * std::sin(angle), 0.2f * std::cos(angle), -0.5f});
    }
}

TEST(ShapeRecipes, PrismExtrudesAndTapersTowardsTheOrigin) {
    const std::array<glm::vec2, 4> square{{{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}}};
    for (float taper : {1.0f, 0.6f}) {
        ShapeBuilder b;
        ShapeRecipes::Prism(b, square, -0.5f, 0.5f, taper, SP::Yellow, SP::Light, SP::Dark);
        // Four walls with 4 vertices each and two end faces with a centre and 4 corners make 26.
        // Triangles are 4 x 2 + 2 x 4 = 16.
        EXPECT_EQ(b.VertexCount(), 4 * 4 + 2 * 5);
        EXPECT_EQ(b.TriangleCount(), 16);
        // The front face: centre, then the four corners scaled about the origin.
        int front = b.VertexCount() - 5;
        ExpectNear(b.Vertices()[front], {0.5f * taper, 0.5f * taper, 0.5f});
        ExpectNear(b.Vertices()[front + 3], {taper, taper, 0.5f});
        EXPECT_EQ(b.Colors()[front], SP::Light);
        EXPECT_EQ(b.Colors()[front - 5], SP::Dark);
        // The point halfway between the two end centres, inside the prism: at taper 0.6 they lie
        // at 0.5 and 0.3, which gives 0.4. Since the outline is convex, a face points outwards
        // when its normal leans away from here.
        glm::vec3 middle(0.5f * (1.0f + taper) * 0.5f, 0.5f * (1.0f + taper) * 0.5f, 0.0f);
        for (int t = 0; t < b.TriangleCount(); ++t) {
            glm::vec3 corner = b.Vertices()[b.Triangles()[3 * static_cast<std::size_t>(t)]];
            EXPECT_GT(glm::dot(FaceNormal(b, t), corner - middle), 0.0f) << taper << " " << t;
        }
    }
}

TEST(ShapeRecipes, HazardBandStripeCounts) {
    struct Case {
        int Seg;
        int Stripes;
    };
    // The count is cut to an even number and held at 6 or more: 7 gives 6, 9 gives 8, -3 gives 6.
    // With an odd count two stripes of one colour would meet where the band closes.
    for (Case c : {Case{12, 12}, Case{5, 6}, Case{7, 6}, Case{0, 6}, Case{-3, 6}, Case{8, 8}, Case{9, 8}}) {
        ShapeBuilder b;
        ShapeRecipes::HazardBand(b, -0.2f, 0.53f, 0.16f, c.Seg);
        EXPECT_EQ(b.VertexCount(), 4 * c.Stripes) << c.Seg;
        EXPECT_EQ(b.TriangleCount(), 2 * c.Stripes) << c.Seg;
        EXPECT_EQ(b.Colors()[0], SP::Dark);
        EXPECT_EQ(b.Colors()[4], SP::Hazard);
    }
}

TEST(ShapeRecipes, HazardStripesSplitAlongTheirShortDiagonalAndFaceOut) {
    for (int seg : {6, 12}) {
        ShapeBuilder b;
        ShapeRecipes::HazardBand(b, 0.0f, 0.51f, 0.14f, seg);
        // Stripes equal seg here because 6 and 12 are even and not under 6.
        for (int stripe = 0; stripe < seg; ++stripe) {
            // A stripe's two triangles share one diagonal of its four corners; the shorter one keeps
            // the flat triangles close to the band's radius instead of sinking into the body.
            int first = 4 * stripe;
            const auto& v = b.Vertices();
            float shared = glm::distance(v[first], v[first + 2]);
            float other = glm::distance(v[first + 1], v[first + 3]);
            EXPECT_LT(shared, other) << seg << " " << stripe;
            for (int t = 2 * stripe; t < 2 * stripe + 2; ++t) {
                glm::vec3 centroid(0.0f);
                for (int corner = 0; corner < 3; ++corner) {
                    centroid += v[b.Triangles()[3 * t + corner]] / 3.0f;
                }
                EXPECT_GT(glm::dot(FaceNormal(b, t), glm::vec3(centroid.x, centroid.y, 0.0f)), 0.0f);
                // At 12 stripes the bound is 0.51 x cos(18 degrees), about 0.485; at 6 it is 0.51
                // x cos(36 degrees), about 0.413.
                EXPECT_GT(std::hypot(centroid.x, centroid.y),
                          0.51f * std::cos(glm::radians(0.6f * 360.0f / static_cast<float>(seg))))
                    << seg << " " << t;
            }
        }
    }
}

TEST(ShapeRecipes, PipeWallsFaceAwayFromTheirSolidAndTheBoreStaysOpen) {
    ShapeBuilder b;
    ShapeRecipes::Pipe(b, -0.4f, 0.4f, 0.3f, 0.5f, 8, SP::Steel, SP::Dark, SP::Light);
    // Vertices 0 to 15 are the outer wall, 16 to 31 the bore and 32 to 63 the two ends. The loops
    // below rely on this order.
    EXPECT_EQ(b.VertexCount(), 64);
    EXPECT_EQ(b.TriangleCount(), 64);
    for (int i = 0; i < 16; ++i) {
        glm::vec3 p = b.Vertices()[i];
        glm::vec3 inner = b.Vertices()[16 + i];
        EXPECT_GT(glm::dot(b.Normals()[i], glm::vec3(p.x, p.y, 0.0f)), 0.0f);
        EXPECT_LT(glm::dot(b.Normals()[16 + i], glm::vec3(inner.x, inner.y, 0.0f)), 0.0f);
    }
    for (int t = 0; t < b.TriangleCount(); ++t) {
        int corner = static_cast<int>(b.Triangles()[3 * static_cast<std::size_t>(t)]);
        EXPECT_GT(glm::dot(FaceNormal(b, t), b.Normals()[corner]), 0.0f) << t;
    }
    // An end closed by a fan would have a centre vertex on the axis, well inside the bore's radius
    // of 0.3.
    for (int i = 32; i < 64; ++i) {
        float radius = std::hypot(b.Vertices()[i].x, b.Vertices()[i].y);
        EXPECT_GE(radius, 0.3f - Tolerance);
    }
    ShapeBuilder none;
    ShapeRecipes::Annulus(none, 0.0f, 0.1f, 0.2f, 0, SP::Dark, true);
    EXPECT_TRUE(none.IsEmpty());
}

TEST(ShapeRecipes, ProfileStripFollowsTheProfile) {
    ShapeBuilder b;
    // Points 1 to 5 make 4 spans, each with its own 4 vertices and 2 triangles: 16 and 8.
    ShapeRecipes::ProfileStrip(b, ShapeRecipes::EggProfile, 1, 5, 90.0f, 10.0f, 0.01f, SP::Gold);
    EXPECT_EQ(b.VertexCount(), 16);
    EXPECT_EQ(b.TriangleCount(), 8);
    glm::vec2 second = ShapeRecipes::EggProfile[1];
    // The strip is centred on 90 degrees and its first edge lies 10 degrees before that.
    float angle = glm::radians(80.0f);
    ExpectNear(b.Vertices()[0], {0.31f * std::cos(angle), 0.31f * std::sin(angle), second.x});
    ExpectNear(b.Normals()[0], {0.0f, 1.0f, 0.0f});
    for (int t = 0; t < b.TriangleCount(); ++t) {
        EXPECT_GT(FaceNormal(b, t).y, 0.0f);
    }
    ShapeBuilder none;
    ShapeRecipes::ProfileStrip(none, ShapeRecipes::EggProfile, 3, 3, 0.0f, 10.0f, 0.01f, SP::Gold);
    EXPECT_TRUE(none.IsEmpty());
}

// Q takes degrees of pitch, yaw and roll, about X, Y and Z. The order shows in the fourth check:
// pitch takes +Y to +Z and yaw takes that to +X; with yaw first, +Y would stay put and end at +Z.
TEST(ShapeRecipes, QAndRimUseTheShellFrame) {
    ExpectNear(ShapeRecipes::Q(-90.0f, 0.0f, 0.0f) * glm::vec3(0, 0, 1), {0, 1, 0});
    ExpectNear(ShapeRecipes::Q(0.0f, 90.0f, 0.0f) * glm::vec3(0, 0, 1), {1, 0, 0});
    ExpectNear(ShapeRecipes::Q(0.0f, 0.0f, 90.0f) * glm::vec3(1, 0, 0), {0, 1, 0});
    // Roll first, then pitch, then yaw.
    ExpectNear(ShapeRecipes::Q(90.0f, 90.0f, 0.0f) * glm::vec3(0, 1, 0), {1, 0, 0});
    // Rim takes radians, unlike Q, and turns from +X towards +Y.
    ExpectNear(ShapeRecipes::Rim(glm::radians(90.0f), 2.0f, 0.3f), {0.0f, 2.0f, 0.3f});
}

}  // namespace
}  // namespace tarvik
