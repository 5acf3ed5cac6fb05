/*
 * Checks the shared store of built shell meshes and the effects that draw from it. ShapeCache::Get
 * builds an entry for an id on first use, with a full and a lite level, and returns the same entry
 * afterwards; each level holds one mesh slot per kit layer, null where the layer is empty. The
 * cache outlives a single test, so a test that depends on a fresh build calls Clear first. The
 * ShapePieces fixture then follows those meshes into the pieces thrown by WeaponFx, which must
 * show the cached objects themselves and not copies.
 */
#include "client/world/shapes/shape_cache.h"
#include "client/world/shapes/shape_rig.h"

#include <gtest/gtest.h>

#include "client/world/fx/shape_piece_fx.h"
#include "client/world/fx/weapon_fx.h"
#include "client/world/scene/tarvik_materials.h"
#include "client/world/shapes/shape_catalog.h"
#include "client/world/shapes/shape_recipes.h"
#include "host/app/log.h"
#include "host/render/gpu/mesh.h"
#include "shape_fx_world.h"

namespace tarvik {
namespace {

TEST(ShapeCache, AnEmptyIdIsTheStandardShell) {
    auto standard = ShapeCache::Get("ogive_fins");
    // Compares addresses: the empty id shares the standard entry instead of building a second one
    // under another key.
    EXPECT_EQ(ShapeCache::Get("").get(), standard.get());
    EXPECT_TRUE(standard->Known);
    EXPECT_EQ(standard->ShapeId, "ogive_fins");
    ASSERT_NE(standard->Full.Meshes[0], nullptr);
    EXPECT_EQ(standard->Full.Meshes[0]->Name, "Shell_ogive_fins_full_0");
    EXPECT_EQ(standard->Lite.Meshes[0]->Name, "Shell_ogive_fins_lite_0");
}

TEST(ShapeCache, AnUnknownRecipeIsDrawnAsTheStandardShellUnderItsOwnId) {
    auto unknown = ShapeCache::Get("no_such_shape");
    auto standard = ShapeCache::Get("ogive_fins");
    EXPECT_FALSE(unknown->Known);
    EXPECT_EQ(unknown->ShapeId, "no_such_shape");
    EXPECT_NE(unknown.get(), standard.get());
    ASSERT_NE(unknown->Full.Meshes[0], nullptr);
    // The geometry is equal but the mesh objects differ, so an unknown id has an entry and meshes
    // of its own. Known is what tells it apart from a real recipe.
    EXPECT_NE(unknown->Full.Meshes[0], standard->Full.Meshes[0]);
    EXPECT_EQ(unknown->Full.Meshes[0]->Vertices(), standard->Full.Meshes[0]->Vertices());
    EXPECT_EQ(unknown->Full.Vertices, standard->Full.Vertices);
}

TEST(ShapeCache, MarksMakeEntriesOfTheirOwn) {
    auto plain = ShapeCache::Get("flask");
    // The mark is part of the cache key, and its extra geometry counts towards the level's
    // vertices.
    auto marked = ShapeCache::Get("flask+hazard");
    EXPECT_NE(plain.get(), marked.get());
    EXPECT_TRUE(marked->Known);
    EXPECT_GT(marked->Full.Vertices, plain->Full.Vertices);
}

// Every shape of the game, including the catalogue's fallbacks, fits both budgets (but the petal capsule, which no
// weapon uses and whose lite build never fits), and each level's counts and bounds agree with the meshes it holds.
TEST(ShapeCache, EveryLevelFitsItsBudgetAndDescribesItsMeshes) {
    // A copy, so that the marked ids added here stay out of the recipe list itself.
    std::vector<std::string> ids = ShapeRecipes::ShapeIds();
    ids.push_back("ogive_fins+hazard");
    ids.push_back("light_spear+hoop");
    ids.push_back("ring_capsule+glowring");
    for (const std::string& id : ids) {
        auto entry = ShapeCache::Get(id);
        for (bool lite : {false, true}) {
            const ShapeLod& lod = lite ? entry->Lite : entry->Full;
            SCOPED_TRACE(id + (lite ? " lite" : " full"));
            bool never = lite && id == "petal_capsule";
            EXPECT_EQ(lod.OverBudget, never);
            if (never) {
                // The last step's build is kept and still shown.
                EXPECT_FLOAT_EQ(lod.Detail, 0.5f);
                EXPECT_EQ(lod.Vertices, 164);
                EXPECT_EQ(lod.Triangles, 108);
            } else {
                EXPECT_LE(lod.Vertices, lite ? ShapeCache::LiteVerts : ShapeCache::FullVerts);
                EXPECT_LE(lod.Triangles, lite ? ShapeCache::LiteTris : ShapeCache::FullTris);
            }
            int vertices = 0;
            int triangles = 0;
            Bounds box;
            bool any = false;
            for (const auto& mesh : lod.Meshes) {
                if (mesh == nullptr) {
                    continue;
                }
                // An empty layer must be a null slot, never a mesh without vertices.
                EXPECT_GT(mesh->VertexCount(), 0);
                vertices += mesh->VertexCount();
                triangles += static_cast<int>(mesh->Triangles().size() / 3);
                // The first mesh seeds the box. Growing a default Bounds instead would mix its own
                // value into the union.
                if (!any) {
                    box = mesh->Bounds();
                    any = true;
                } else {
                    box.Encapsulate(mesh->Bounds());
                }
            }
            EXPECT_EQ(vertices, lod.Vertices);
            EXPECT_EQ(triangles, lod.Triangles);
            ASSERT_TRUE(any);
            EXPECT_NEAR(glm::distance(box.Center, lod.Bounds.Center), 0.0f, 1e-4f);
            EXPECT_NEAR(glm::distance(box.Extents, lod.Bounds.Extents), 0.0f, 1e-4f);
        }
    }
}

TEST(ShapeCache, EachLevelSettlesAtItsOwnDetailStep) {
    // The scope capsule fits the full budget at once but the lite one only at the last step; Known is the full
    // build's.
    auto scope = ShapeCache::Get("scope_capsule");
    EXPECT_FLOAT_EQ(scope->Full.Detail, 1.0f);
    EXPECT_FLOAT_EQ(scope->Lite.Detail, 0.5f);
    EXPECT_EQ(scope->Lite.Vertices, 80);
    EXPECT_EQ(scope->Lite.Triangles, 84);
    EXPECT_TRUE(scope->Known);
}

TEST(ShapeCache, AnOverBudgetLevelIsReportedOnlyInDevelopmentBuilds) {
    // The warning belongs to the build, not to the lookup. An entry left by an earlier test would
    // be returned without a line.
    ShapeCache::Clear();
    // The callback below writes into this vector by reference, so it is declared first and
    // outlives the subscription object.
    std::vector<std::string> lines;
    Subscription listening = Log::Subscribe([&](LogLevel level, std::string_view line) {
        if (level == LogLevel::Warning) {
            lines.emplace_back(line);
        }
    });
    auto petal = ShapeCache::Get("petal_capsule");
    EXPECT_TRUE(petal->Lite.OverBudget);
    ASSERT_NE(petal->Lite.Meshes[0], nullptr);
#ifdef NDEBUG
    EXPECT_TRUE(lines.empty());
#else
    ASSERT_EQ(lines.size(), 1u);
    // Only one line is expected, because the full level fits its budget and only the lite one is
    // reported.
    EXPECT_EQ(lines[0], "[Tarvik] Shell shape over budget: petal_capsule (Lite) 164v/108t");
#endif
}

TEST(ShapeCache, ALevelKeepsTheAnimationAndEmissiveFlagOfAnEmptyLayer) {
    // The standard shell draws nothing on its part layers; their records are still copied.
    ShapeKit kit;
    kit.Reset(false, 1.0f);
    // Runs the recipe directly into a kit, past the cache, to have the layers, animations and
    // flags to compare the entry with.
    ShapeRecipes::Build("ogive_fins", kit);
    auto entry = ShapeCache::Get("ogive_fins");
    for (int i = 0; i < ShapeKit::LayerCount; ++i) {
        EXPECT_EQ(entry->Full.Meshes[i] == nullptr, kit.Layers[i].IsEmpty()) << i;
        EXPECT_EQ(entry->Full.Anims[i], kit.Anims[i]) << i;
        EXPECT_EQ(entry->Full.Emissive[i], kit.Emissive[i]) << i;
    }
}

TEST(ShapeCache, ClearEmptiesHandedOutMeshesAndBuildsAfresh) {
    auto before = ShapeCache::Get("clod");
    // Holding a shared pointer keeps the mesh object alive but not its contents: Clear empties the
    // mesh in place, so a holder has to call Get again to have something to draw.
    std::shared_ptr<Mesh> mesh = before->Full.Meshes[0];
    ASSERT_NE(mesh, nullptr);
    ShapeCache::Clear();
    EXPECT_EQ(ShapeCache::Count(), 0);
    EXPECT_EQ(mesh->VertexCount(), 0);
    auto after = ShapeCache::Get("clod");
    // The old entry is still held here, so its address cannot be reused and the comparison proves
    // a new build.
    EXPECT_NE(after.get(), before.get());
    EXPECT_GT(after->Full.Meshes[0]->VertexCount(), 0);
}

// The weapon reactions throw pieces cut from the same cache: canister wedges, net shreds and beam tips.
class ShapePieces : public test::ShapeFxWorld {
protected:
    void SetUp() override {
        // The base fixture goes first because WeaponFx is constructed from *World.
        ShapeFxWorld::SetUp();
        Fx = std::make_unique<WeaponFx>(*World);
    }
    /// The pieces launched so far, in launch order.
    std::vector<const ShapePieceFx::Slot*> Launched() {
        std::vector<const ShapePieceFx::Slot*> out;
        ShapePieceFx* pool = ShapePieceFx::For(World);
        out.reserve(static_cast<std::size_t>(pool->Next()));
        for (int i = 0; i < pool->Next(); ++i) {
            out.push_back(&pool->Slots()[static_cast<std::size_t>(i)]);
        }
        return out;
    }
    std::unique_ptr<WeaponFx> Fx;
};

TEST_F(ShapePieces, PiecesShowTheCachedLevelOfTheirShapeAndSizeLikeTheShell) {
    Fx->Split({0.0f, 5.0f, 0.0f}, "split", {1.0f, 0.0f, 0.0f});
    auto wedges = Launched();
    ASSERT_EQ(wedges.size(), 3u);
    auto meshes = ShapeCache::Get("split_wedge");
    for (const ShapePieceFx::Slot* slot : wedges) {
        for (int i = 0; i < 4; ++i) {
            const MeshRenderer* renderer = slot->R[static_cast<std::size_t>(i)].Get();
            EXPECT_EQ(renderer->Mesh, meshes->Full.Meshes[static_cast<std::size_t>(i)]);
            // A slot's renderers follow the mesh slots one for one, and a renderer without a mesh
            // must be switched off.
            EXPECT_EQ(renderer->Enabled(), meshes->Full.Meshes[static_cast<std::size_t>(i)] != nullptr);
            if (renderer->Enabled()) {
                EXPECT_EQ(renderer->Material(),
                          ShapeRig::LayerMaterial(meshes->Full.Emissive[static_cast<std::size_t>(i)]));
            }
        }
        // The canister's own size and least on-screen size.
        EXPECT_FLOAT_EQ(slot->P.Diameter, Hex() * 0.17f * 2.0f * 1.05f);
        EXPECT_GE(slot->P.MinPx, 18.0f);
    }
    // At low quality new pieces must take the lite level.
    FxQuality::SetLevel(FxQualityLevel::Low);
    Fx->NetTorn({0.0f, 5.0f, 0.0f});
    auto shreds = Launched();
    // The three wedges are still listed ahead of the five new shreds, which is why the checks
    // below look at the last slot.
    ASSERT_EQ(shreds.size(), 8u);
    EXPECT_EQ(shreds.back()->R[0]->Mesh, ShapeCache::Get("net_shred")->Lite.Meshes[0]);
    EXPECT_FLOAT_EQ(shreds.back()->P.Diameter, Hex() * 0.17f * 2.0f * 1.05f);
}

TEST_F(ShapePieces, OnlyBeamTipWeaponsThrowATipAlongTheBeam) {
    CellKey from = State->Tanks[0].Support.Up(1);
    CellKey to = State->Tanks[1].Support.Up(1);
    Fx->Beam(from, to, "standard");
    EXPECT_TRUE(Launched().empty());
    // A beam that starts and ends in the same cell has no direction to throw a tip along. Both
    // cases without a tip come before the one that throws, since Launched() never forgets a piece.
    Fx->Beam(from, from, "lance");
    EXPECT_TRUE(Launched().empty());
    // Without a weapon id the beam still throws the light_spear tip.
    Fx->Beam(from, to, std::nullopt);
    auto tips = Launched();
    ASSERT_EQ(tips.size(), 1u);
    EXPECT_EQ(tips[0]->P.ShapeId, "light_spear");
    EXPECT_FLOAT_EQ(tips[0]->P.Diameter, Hex() * 0.17f * 2.0f * 0.9f);
    // The piece shrinks to nothing over its life of 0.45.
    EXPECT_FLOAT_EQ(tips[0]->P.SizeTo, 0.0f);
    EXPECT_FLOAT_EQ(tips[0]->P.Life, 0.45f);
    EXPECT_NE(tips[0]->R[0]->Mesh, nullptr);
}

}  // namespace
}  // namespace tarvik
