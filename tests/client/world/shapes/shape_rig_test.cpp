/*
 * Drives a ShapeRig on a bare scene object and reads back the nodes, meshes, materials and poses
 * it sets. A test launches a weapon id, which settles the spec and the cached meshes, then ticks
 * the rig with a flight time, a travel vector, an on-screen size in pixels and a frame length. The
 * rig keeps its shown level, last heading and trail remainders between calls, so the order of
 * launches and ticks within a test matters.
 */
#include "client/world/shapes/shape_rig.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "client/world/scene/tarvik_materials.h"
#include "client/world/shapes/shape_animator.h"
#include "client/world/shapes/shape_cache.h"
#include "client/world/shapes/shape_catalog.h"
#include "host/math/math.h"
#include "host/render/shading/material.h"
#include "host/render/shading/shader.h"
#include "host/render/shading/shader_description.h"
#include "shape_fx_world.h"

namespace tarvik {
namespace {

class Rigs : public test::ShapeFxWorld {
protected:
    void SetUp() override {
        ShapeFxWorld::SetUp();
        Root = &Scene::Create("Shell");
        R = ShapeRig::Create(*Root);
    }
    // Shapes point along their local +Z, so turning that axis by the pivot's world rotation gives
    // the heading in world space.
    glm::vec3 Nose() const { return R.Pivot()->Transform().Rotation() * glm::vec3(0.0f, 0.0f, 1.0f); }

    SceneObject* Root = nullptr;
    ShapeRig R;
};

TEST_F(Rigs, BuildsItsNodesDisabledUnderTheShellRoot) {
    ASSERT_NE(Root->Find("ShapePivot/ShapeBody"), nullptr);
    EXPECT_NE(Root->Find("ShapePivot/ShapeGlow"), nullptr);
    EXPECT_NE(Root->Find("ShapePivot/ShapePart0"), nullptr);
    EXPECT_NE(Root->Find("ShapePivot/ShapePart1"), nullptr);
    for (int i = 0; i < 4; ++i) {
        EXPECT_FALSE(R.Renderer(i)->Enabled());
    }
    EXPECT_EQ(R.Spec(), nullptr);
    EXPECT_FLOAT_EQ(R.MinScreenPx(), 18.0f);
    EXPECT_FLOAT_EQ(R.HaloDiameter(), 1.9f);
    R.Tick(0.1f, {0.0f, 0.0f, 1.0f}, 50.0f, 0.016f);  // nothing to tick before a launch
}

TEST_F(Rigs, ShowsALevelWithTheMaterialOfEachLayer) {
    R.Launch("standard", std::nullopt, std::nullopt, false);
    auto meshes = ShapeCache::Get("ogive_fins");
    EXPECT_EQ(R.Lod(), &meshes->Full);
    EXPECT_FALSE(R.IsLite());
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(R.Renderer(i)->Mesh, meshes->Full.Meshes[i]);
        // A shape need not fill its four layers: a slot without a mesh must have its renderer
        // switched off.
        EXPECT_EQ(R.Renderer(i)->Enabled(), meshes->Full.Meshes[i] != nullptr);
        EXPECT_EQ(R.Renderer(i)->Material(), ShapeRig::LayerMaterial(meshes->Full.Emissive[i]));
    }
    glm::vec3 size = meshes->Full.Bounds.Size();
    // The halo is 1.25 times the longest side of the bounds, with that side taken as at least 1: a
    // shape 0.6 long still gets 1.25, one 2 long gets 2.5.
    EXPECT_FLOAT_EQ(R.HaloDiameter(), 1.25f * std::max({1.0f, size.x, size.y, size.z}));
    EXPECT_FLOAT_EQ(R.MinScreenPx(), 18.0f);
    // The phase comes from the weapon id, not from the shape id, so weapons that share a mesh can
    // move out of step.
    EXPECT_FLOAT_EQ(R.PhaseDeg(), ShapeAnimator::Phase("standard"));
}

TEST_F(Rigs, GlowingLayersAreDrawnAsSolidSurfaces) {
    // A closed glowing body (the light spear is all glow) must show its near facets: the glow material culls back
    // faces and writes depth, unlike the overlay material, which stays as it is for the views that rely on it.
    EXPECT_EQ(ShapeRig::LayerMaterial(false), TarvikMaterials::Lit());
    const auto& glow = ShapeRig::LayerMaterial(true);
    ASSERT_NE(glow, nullptr);
    EXPECT_NE(glow, TarvikMaterials::Unlit());
    const Shader* shader = glow->Shader();
    ASSERT_NE(shader, nullptr);
    EXPECT_TRUE(shader->IsSupported()) << shader->Error();
    const ShaderDescription& state = shader->Description();
    EXPECT_EQ(state.Cull.Face, 0x0405u);  // back faces
    EXPECT_TRUE(state.Depth.Test);
    EXPECT_TRUE(state.Depth.Write);
    EXPECT_FALSE(state.Blend);
    EXPECT_LT(shader->Queue(), RenderQueue::Transparent);
    EXPECT_FALSE(TarvikMaterials::Unlit()->Shader()->Description().Depth.Write);

    R.Launch("lance", std::nullopt, std::nullopt, false);
    ASSERT_TRUE(R.Lod()->Emissive[1]);
    EXPECT_EQ(R.Renderer(1)->Material(), glow);
}

TEST_F(Rigs, SwitchesLevelsBySizeWithHysteresis) {
    FxQuality::SetLevel(FxQualityLevel::Medium);
    R.Launch("drill", std::nullopt, std::nullopt, false);
    struct Step {
        float Px;
        bool Lite;
    };
    // The steps bracket two thresholds: the drop to lite lies between 37 and 35 pixels, the return
    // to full between 43 and 44. In the gap the level before decides, so 40 and 37 stay full while
    // 43 stays lite. Sizes of 0 and -1 leave the level alone; taken as very small sizes, the 0
    // would already switch to lite.
    for (Step s : {Step{40.0f, false}, Step{0.0f, false}, Step{35.0f, true}, Step{43.0f, true}, Step{-1.0f, true},
                   Step{44.0f, false}, Step{37.0f, false}}) {
        R.Tick(0.1f, {0.0f, 0.0f, 1.0f}, s.Px, 0.016f);
        EXPECT_EQ(R.IsLite(), s.Lite) << s.Px;
    }
    // The shown level stays across launches of the same shape.
    const ShapeLod* shown = R.Lod();
    R.Launch("drill", std::nullopt, std::nullopt, false);
    EXPECT_EQ(R.Lod(), shown);
}

TEST_F(Rigs, LowQualityPinsTheLiteLevelAndHoldsLayersAtRest) {
    // The warp shell's ring slides along a part layer.
    const ShapeSpec& warp = ShapeCatalog::Get("warpshell", std::nullopt, std::nullopt, false);
    auto meshes = ShapeCache::Get(warp.ShapeId);
    int animated = -1;
    for (int i = 1; i < 4; ++i) {
        if (meshes->Full.Meshes[i] && meshes->Full.Anims[i].Motion != PartMotion::None) {
            animated = i;
        }
    }
    ASSERT_GT(animated, 0);
    R.Launch("warpshell", std::nullopt, std::nullopt, false);
    R.Tick(0.3f, {0.0f, 0.0f, 1.0f}, 100.0f, 0.016f);
    glm::vec3 pos;
    glm::quat rot;
    glm::vec3 scale;
    ShapeAnimator::LayerPose(meshes->Full.Anims[animated], 0.3f, R.PhaseDeg(), pos, rot, scale);
    // A pose near rest would let the next check pass for a layer that never moved, so the slide
    // has to be clearly away from zero.
    EXPECT_GT(std::abs(pos.z), 0.1f);
    EXPECT_EQ(R.Layer(animated)->Transform().LocalPosition(), pos);

    FxQuality::SetLevel(FxQualityLevel::Low);
    R.Launch("warpshell", std::nullopt, std::nullopt, false);
    EXPECT_TRUE(R.IsLite());
    // Two times are tried because a moving layer could happen to pass through its rest pose at one
    // of them.
    for (float t : {0.1f, 0.37f}) {
        R.Tick(t, {0.0f, 0.0f, 1.0f}, 100.0f, 0.016f);
        EXPECT_TRUE(R.IsLite());
        for (int i = 1; i < 4; ++i) {
            EXPECT_EQ(R.Layer(i)->Transform().LocalPosition(), glm::vec3(0.0f));
            EXPECT_EQ(R.Layer(i)->Transform().LocalRotation(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
            EXPECT_EQ(R.Layer(i)->Transform().LocalScale(), glm::vec3(1.0f));
        }
    }
}

TEST_F(Rigs, AStandingShellKeepsTheHeadingOfItsLastMove) {
    R.Launch("keelbreaker", std::nullopt, std::nullopt, false);
    R.Tick(0.0f, glm::vec3(0.0f), 100.0f, 0.016f);
    EXPECT_NEAR(glm::distance(Nose(), glm::vec3(0.0f, 0.0f, 1.0f)), 0.0f, 1e-5f);
    // The length of the travel does not count: 3 units along +X give the nose (1, 0, 0), and the
    // standing tick after it keeps that.
    R.Tick(0.1f, {3.0f, 0.0f, 0.0f}, 100.0f, 0.016f);
    R.Tick(0.2f, glm::vec3(0.0f), 100.0f, 0.016f);
    EXPECT_NEAR(glm::distance(Nose(), glm::vec3(1.0f, 0.0f, 0.0f)), 0.0f, 1e-5f);
    // The pivot's world rotation is set: a turned shell root does not add to it.
    Root->Transform().SetRotation(Math::Euler({0.0f, 70.0f, 0.0f}));
    R.Tick(0.3f, {0.0f, 0.0f, 2.0f}, 100.0f, 0.016f);
    EXPECT_NEAR(glm::distance(Nose(), glm::vec3(0.0f, 0.0f, 1.0f)), 0.0f, 1e-5f);
}

TEST_F(Rigs, ABankingShellRollsByItsTurnBetweenFrames) {
    R.Launch("swallow", std::nullopt, std::nullopt, false);
    // This tick sets the heading that the next one is compared with; the bank needs two headings.
    R.Tick(0.0f, {0.0f, 0.0f, 5.0f}, 100.0f, 0.1f);
    // 10 degrees to the right in 0.1 s: -35 degrees of bank at the clamp.
    float a = 10.0f * Math::Deg2Rad;
    // The turn rate is 10 / 0.1 = 100 degrees a second, enough to reach the limit of 35.
    R.Tick(0.1f, {5.0f * std::sin(a), 0.0f, 5.0f * std::cos(a)}, 100.0f, 0.1f);
    glm::quat q = R.Pivot()->Transform().Rotation();
    // Looking along the shell's own nose gives the same heading without roll, so the angle between
    // the two rotations is the bank alone.
    glm::quat level = ShapeAnimator::Look(q * glm::vec3(0.0f, 0.0f, 1.0f));
    EXPECT_NEAR(Math::Angle(level, q), 35.0f, 0.05f);
}

TEST_F(Rigs, TrailsOfBothKindsAreEmittedAndZeroedAtLaunch) {
    R.Launch("drill", std::nullopt, std::nullopt, false);
    R.EmitTrails(World->Particles(), World->Rings(), World->Lines(), {0.0f, 4.0f, 0.0f}, {0.0f, 0.0f, 0.1f}, 0.2f,
                 Color::White(), 0.05f);
    EXPECT_EQ(Count(ParticleStyle::Soft), 1);  // dust
    EXPECT_EQ(Count(ParticleStyle::Glow), 1);  // sparks
    // This is the rest of 1.5 particles, 30 a second for 0.05 s: one was emitted and half is kept
    // for the next frame.
    EXPECT_NEAR(R.Trail1().Carry, 0.5f, 1e-5f);
    // Launching again drops the remainder, so a reused rig does not begin its next flight with
    // part of a particle from the last.
    R.Launch("drill", std::nullopt, std::nullopt, false);
    EXPECT_EQ(R.Trail1().Carry, 0.0f);
    EXPECT_EQ(R.Trail2().Carry, 0.0f);
}

TEST_F(Rigs, HidingTakesEveryLayerAlong) {
    R.Launch("standard", std::nullopt, std::nullopt, false);
    R.SetVisible(false);
    EXPECT_FALSE(R.Layer(0)->ActiveInScene());
    R.SetVisible(true);
    EXPECT_TRUE(R.Layer(0)->ActiveInScene());
}

}  // namespace
}  // namespace tarvik
