/*
 * Builds tanks under one root object and checks what other code relies on: part paths, materials,
 * placement, aim, shaking, wrecking, repainting and attachments. Most setters are checked straight
 * after the call, while shakes, shield flashes and the drone run on scene time and need frames to
 * pass. Each frame is fixed at 0.05 seconds, so the frame counts can be turned into exact times.
 * Expected lengths are mostly model sizes multiplied by the visual scale of 1.3.
 */
#include "client/world/terrain/tank_view.h"

#include <cmath>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "client/world/scene/tarvik_materials.h"
#include "client/world/terrain/tank_attachments.h"
#include "host/app/time.h"
#include "host/math/math.h"
#include "host/render/gpu/mesh.h"
#include "host/render/shading/material.h"
#include "host/scene/scene.h"
#include "support/host_fixture.h"

namespace tarvik {
namespace {

// The plain vec3 parameters let the tests pass a braced list such as {0, 1, 0}, from which the glm
// template could not deduce its type.
float Distance(glm::vec3 a, glm::vec3 b) {
    return glm::distance(a, b);
}

class TankViewTest : public test::HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        Time::SetCaptureStep(0.05f);
        _root = &Scene::Create("Tanks");
    }

    SceneObject* _root = nullptr;
};

TEST_F(TankViewTest, BuildsTheNamedPartsThatOthersFind) {
    TankView& tank = TankView::Create(*_root, 3);
    SceneObject& object = tank.Object();
    EXPECT_EQ(object.Name(), "Tank3");
    EXPECT_EQ(tank.Seat(), 3);
    EXPECT_TRUE(tank.Alive());
    for (const char* path : {"Body", "Body/Hull", "Body/Turret", "Body/Turret/BarrelPivot",
                             "Body/Turret/BarrelPivot/Barrel", "Attachments", "Attachments/TeamRing",
                             "Attachments/Shield", "Attachments/Parachute", "Attachments/Wings", "Attachments/Drone"}) {
        // The shield, parachute, wings and drone are not shown on a new tank, yet their objects
        // must exist and be found by path.
        EXPECT_NE(object.Find(path), nullptr) << path;
    }
    EXPECT_EQ(object.Find("Body")->Transform().LocalScale(), glm::vec3(TankView::VisualScale));
    auto* hull = object.Find("Body/Hull")->Get<MeshRenderer>();
    ASSERT_NE(hull, nullptr);
    // Guards the indexing of the second and third material below. The order matters: lit pass,
    // mask, then the occluded pass.
    ASSERT_EQ(hull->Materials().size(), 3u);
    EXPECT_EQ(hull->Material(), tank.Material()) << "the lit pass first";
    EXPECT_EQ(hull->Materials()[1], TarvikMaterials::TankMask());
    EXPECT_EQ(hull->Materials()[2], tank.OccludedMaterial());
    EXPECT_EQ(hull->Mesh->Name, "TankHull");
    // A box has 24 vertices, four for each of its six faces, so 27 boxes give 648.
    EXPECT_EQ(hull->Mesh->VertexCount(), 27 * 24) << "27 boxes";
    EXPECT_EQ(tank.TurretMesh()->Name, "TankTurret");
    EXPECT_EQ(tank.BarrelMesh()->Name, "TankBarrel");
    EXPECT_EQ(tank.Material()->GetFloat("_Enamel"), 1.0f);
    // The lit material stays white because the team paint is in the mesh's vertex colours; the
    // occluded material carries the team colour itself.
    EXPECT_EQ(tank.Material()->MainColor(), Color::White());
    EXPECT_EQ(tank.OccludedMaterial()->MainColor(), TarvikMaterials::TeamColor(3));
}

TEST_F(TankViewTest, PointsFollowThePlacementAndAim) {
    TankView& tank = TankView::Create(*_root, 0);
    tank.Place({1, 2, 3});
    EXPECT_EQ(tank.RestPosition(), glm::vec3(1, 2, 3));
    EXPECT_NEAR(Distance(tank.Center(), {1, 2.39f, 3}), 0.0f, 1e-5f);
    EXPECT_NEAR(Distance(tank.TagAnchor(), {1, 3.365f, 3}), 0.0f, 1e-5f);

    tank.Place({0, 0, 0});
    tank.SetAim(0, 0);
    // The forward reach of 0.858 is (0.08 + 0.58) x 1.3, the same figure the half extent test
    // expects along +Z.
    EXPECT_NEAR(Distance(tank.MuzzleTip(), {0, 0.507f, 0.858f}), 0.0f, 1e-5f);

    tank.SetBodyYaw(90);
    // ResetAim turns the turret to the body's heading, here 90 degrees, and raises the barrel to
    // its resting pitch. Subtracting the pivot's position leaves the barrel's direction alone.
    tank.ResetAim();
    glm::vec3 along = tank.MuzzleTip() - tank.Object().Find("Body/Turret/BarrelPivot")->Transform().Position();
    EXPECT_NEAR(along.z, 0.0f, 1e-5f) << "along +X";
    EXPECT_GT(along.x, 0.0f);
    EXPECT_NEAR(std::atan2(along.y, along.x) * Math::Rad2Deg, 8.0f, 1e-3f) << "barrel 8 degrees up";
    EXPECT_NEAR(tank.Hull()->Transform().Forward().x, 1.0f, 1e-5f);

    tank.SetAim(0, 30);
    EXPECT_GT(tank.MuzzleTip().y, 0.507f + 0.3f) << "a positive pitch lifts the muzzle";
}

TEST_F(TankViewTest, ShakeJittersUpwardAndSettles) {
    TankView& tank = TankView::Create(*_root, 0);
    tank.Place({0, 1, 0});
    tank.Shake(0.5f);
    tank.Shake(0.2f);
    EXPECT_EQ(tank.ShakeLeft(), 0.5f) << "a shorter shake keeps the longer one";
    bool moved = false;
    // Six frames are 0.3 seconds, inside the 0.5 second shake. The tank need not be off its place
    // in each frame, so one displaced frame is enough.
    for (int i = 0; i < 6; ++i) {
        Frames(1);
        glm::vec3 p = tank.Transform().Position();
        EXPECT_GE(p.y, 1.0f) << "never sinks";
        EXPECT_LE(Distance(p, {0, 1, 0}), 0.05f + 1e-6f);
        moved = moved || p != glm::vec3(0, 1, 0);
    }
    EXPECT_TRUE(moved);
    // Twelve frames in all make 0.6 seconds, past the end of the shake. The comparison is exact
    // because the tank must return to its resting place without leftover drift.
    Frames(6);
    EXPECT_EQ(tank.Transform().Position(), glm::vec3(0, 1, 0));
}

TEST_F(TankViewTest, AWreckIsGreyTiltedAndBare) {
    TankView& tank = TankView::Create(*_root, 1);
    TankAttachments& gear = *tank.Attachments();
    gear.SetShield(true);
    gear.SetParachute(true);
    gear.SetWings(true);
    gear.ShowDrone(5);
    // No frame passes between this call and the checks, so SetAlive itself has to hide the gear;
    // the drone's five seconds have not run out.
    tank.SetAlive(false);
    EXPECT_FALSE(tank.Alive());
    EXPECT_EQ(tank.Material()->MainColor(), (Color{0.35f, 0.35f, 0.38f, 1.0f}));
    EXPECT_EQ(tank.Material()->GetFloat("_Enamel"), 0.0f);
    EXPECT_EQ(tank.OccludedMaterial()->GetFloat("_Visible"), 0.0f);
    EXPECT_NEAR(tank.Transform().LocalEulerAngles().z, 14.0f, 1e-3f);
    EXPECT_FALSE(gear.ShieldShown() || gear.ParachuteShown() || gear.WingsShown() || gear.DroneShown());
    // ShieldOn is checked apart from ShieldShown, since a flash can also show the shield.
    EXPECT_FALSE(gear.ShieldOn());
    EXPECT_TRUE(tank.Object().Find("Attachments/TeamRing")->ActiveSelf()) << "the ring stays";

    tank.SetAlive(true);
    EXPECT_EQ(tank.Material()->MainColor(), Color::White());
    EXPECT_EQ(tank.Material()->GetFloat("_Enamel"), 1.0f);
    EXPECT_EQ(tank.OccludedMaterial()->GetFloat("_Visible"), 1.0f);
    // The rotation must be exactly the identity again, with nothing left of the 14 degree tilt.
    EXPECT_EQ(tank.Transform().LocalRotation(), glm::quat(1, 0, 0, 0));

    tank.SetVisible(false);
    EXPECT_FALSE(tank.Object().ActiveSelf());
}

TEST_F(TankViewTest, TeamColourRebuildsHullAndTurretOnly) {
    TankView& tank = TankView::Create(*_root, 0);
    const Color team{0.25f, 0.55f, 1.0f, 1.0f};
    // Holding the old hull keeps it alive, so a new mesh cannot be given the same address and pass
    // for the old one in the comparison below.
    std::shared_ptr<Mesh> oldHull = tank.HullMesh();
    std::shared_ptr<Mesh> barrel = tank.BarrelMesh();
    // A copy of the colours, so that repainting the barrel mesh in place would be noticed even
    // though its pointer stays the same.
    std::vector<Color32> barrelColours = barrel->Colors();
    tank.SetTeamColor(team);
    EXPECT_NE(tank.HullMesh(), oldHull);
    EXPECT_EQ(tank.BarrelMesh(), barrel);
    EXPECT_EQ(barrel->Colors(), barrelColours) << "the barrel keeps its first colours";
    EXPECT_EQ(tank.OccludedMaterial()->MainColor(), team);
    EXPECT_EQ(tank.Attachments()->Team(), team);
    // Box 3 is the hull in team8: 0.25 x 255 = 63.75 -> 64, 0.55 x 255 = 140.25 -> 140.
    Color32 paint = tank.HullMesh()->Colors()[std::size_t{2} * 24];
    // The boxes are counted from one, so box 3 starts at vertex 2 x 24 = 48.
    EXPECT_EQ(paint, (Color32{64, 140, 255, 255}));
    // Box 6, the stripe, is the paint moved 45 % towards (245, 253, 255), truncated: 64 + 81.45, 140 + 50.85.
    EXPECT_EQ(tank.HullMesh()->Colors()[std::size_t{5} * 24], (Color32{145, 190, 255, 255}));

    // Adding the component directly skips TankView::Create, so this view has no meshes or
    // materials, and setting a colour on it must not create a hull.
    TankView* unbuilt = &Scene::Create("Bare", _root).Add<TankView>();
    unbuilt->SetTeamColor(team);
    EXPECT_EQ(unbuilt->HullMesh(), nullptr) << "nothing before the tank is built";
}

TEST_F(TankViewTest, SeeThroughValuesAreSentOnlyWhenTheyChange) {
    TankView& tank = TankView::Create(*_root, 0);
    Material& occluded = *tank.OccludedMaterial();
    // The remembered index starts at -2, so passing -2 looks unchanged and the property is never
    // written. That makes -2 unfit as a real index, whereas -1 below is sent like any other value.
    tank.SetSeeIndex(-2);
    EXPECT_FALSE(occluded.Has(TankView::SeeIndexId())) << "the starting value marks nothing sent";
    tank.SetSeeIndex(3);
    tank.SetOccluderMask(192);
    EXPECT_EQ(occluded.GetFloat(TankView::SeeIndexId()), 3.0f);
    EXPECT_EQ(occluded.GetFloat(TankView::OccluderMaskId()), 192.0f);
    // Writing 99 straight to the material goes past the remembered value of 3. If the repeated
    // call below sent its value again, the 99 would be overwritten.
    occluded.SetFloat(TankView::SeeIndexId(), 99.0f);
    tank.SetSeeIndex(3);
    EXPECT_EQ(occluded.GetFloat(TankView::SeeIndexId()), 99.0f) << "unchanged: not sent again";
    tank.SetSeeIndex(-1);
    EXPECT_EQ(occluded.GetFloat(TankView::SeeIndexId()), -1.0f);
}

TEST_F(TankViewTest, HalfExtentCoversTheModel) {
    TankView& tank = TankView::Create(*_root, 0);
    tank.Place({5, 0, 0});
    tank.SetAim(0, 0);
    glm::vec3 c = tank.Center();
    // Sideways the road wheels reach 0.444 x 1.3; forward the barrel reaches the muzzle band; up the sight.
    EXPECT_NEAR(tank.HalfExtent({1, 0, 0}, c), 0.444f * 1.3f, 1e-4f);
    EXPECT_NEAR(tank.HalfExtent({0, 0, 1}, c), (0.08f + 0.58f) * 1.3f, 1e-4f);
    // Measured from the tank's own position and not from its centre, which lies 0.39 higher. The
    // result is 0.521 x 1.3, about 0.677.
    EXPECT_NEAR(tank.HalfExtent({0, 1, 0}, tank.Transform().Position()), (0.29f + 0.211f + 0.02f) * 1.3f, 1e-4f);
    tank.SetBodyYaw(90);
    // The barrel still sets the reach along +Z at 0.858, more than the turned hull has there.
    // Along +X the hull's half length of 0.65 now takes over from the wheels' 0.577.
    EXPECT_NEAR(tank.HalfExtent({0, 0, 1}, c), (0.08f + 0.58f) * 1.3f, 1e-4f) << "turret still forward";
    EXPECT_NEAR(tank.HalfExtent({1, 0, 0}, c), 0.5f * 1.3f, 1e-4f) << "the turned hull's length, headlights included";
}

TEST_F(TankViewTest, AttachmentsShowFlashAndCircle) {
    TankView& first = TankView::Create(*_root, 0);
    TankView& second = TankView::Create(*_root, 1);
    TankAttachments& gear = *first.Attachments();
    EXPECT_FALSE(gear.ShieldShown() || gear.ParachuteShown() || gear.WingsShown() || gear.DroneShown());
    auto meshOf = [](TankView& tank, const char* part) { return tank.Object().Find(part)->Get<MeshRenderer>()->Mesh; };
    for (const char* part : {"Attachments/TeamRing", "Attachments/Shield", "Attachments/Parachute", "Attachments/Wings",
                             "Attachments/Drone"}) {
        // Equal pointers mean the tanks share one mesh per attachment, so editing its vertices
        // would alter other tanks as well. Colours that differ go in each renderer's property
        // block instead.
        EXPECT_EQ(meshOf(first, part), meshOf(second, part)) << part;
    }
    EXPECT_EQ(meshOf(first, "Attachments/TeamRing")->Name, "TeamRing");
    EXPECT_EQ(gear.Ring()->GetPropertyBlock().GetVector("_Color")->w, 0.85f);

    gear.FlashShield();
    EXPECT_TRUE(gear.ShieldShown());
    EXPECT_EQ(gear.ShieldFlash(), 0.35f);
    Frames(1);
    EXPECT_NEAR(gear.ShieldFlash(), 0.3f, 1e-6f);
    // The flash adds 1.6 times its remaining seconds to the resting alpha of 0.28: with 0.3 left,
    // that is 0.76.
    EXPECT_NEAR(gear.Shield()->GetPropertyBlock().GetVector("_Color")->w, 0.28f + 0.3f * 1.6f, 1e-5f);
    // Ten frames take 0.5 seconds from the 0.3 left, so the timer has to stop at exactly zero and
    // not run negative, or the alpha would fall below its resting value.
    Frames(10);
    EXPECT_EQ(gear.ShieldFlash(), 0.0f);
    glm::vec4 rest = gear.Shield()->GetPropertyBlock().GetVector("_Color").value_or(glm::vec4(0.0f));
    EXPECT_NEAR(rest.w, 0.28f, 1e-6f);
    EXPECT_NEAR(rest.x, 0.45f, 1e-6f);
    EXPECT_EQ(gear.Shield()->GetPropertyBlock().GetFloat("_Pulse"), std::optional<float>(2.5f));

    gear.ShowDrone(2.0f);
    Frames(20);
    ASSERT_TRUE(gear.DroneShown());
    glm::vec3 local = gear.Drone()->Transform().LocalPosition();
    EXPECT_NEAR(glm::length(glm::vec2(local.x, local.z)), 0.78f, 1e-5f);
    // The drone bobs by up to 0.06 around a height of 1.2; the rest of the tolerance is for
    // rounding.
    EXPECT_NEAR(local.y, 1.2f, 0.0601f);
    Frames(19);
    EXPECT_TRUE(gear.DroneShown()) << "still circling 1.95 s later";
    // Two frames bring the total to 41, or 2.05 seconds. Stopping at 40 would make the result hang
    // on how forty additions of 0.05 round.
    Frames(2);
    EXPECT_FALSE(gear.DroneShown()) << "hidden 2 s of scene time later";

    gear.SetParachute(true);
    gear.SetWings(true);
    gear.SetShield(true);
    // Only the parachute and the wings count as transient here; a shield that was switched on
    // stays.
    gear.ClearTransient();
    EXPECT_FALSE(gear.ParachuteShown() || gear.WingsShown());
    EXPECT_TRUE(gear.ShieldShown());
}

}  // namespace
}  // namespace tarvik
