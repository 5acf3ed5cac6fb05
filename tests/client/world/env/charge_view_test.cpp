/*
 * Checks how charge markers are stored by id and host cell and how they become one mesh of
 * coloured badges. Setting or removing a marker changes the list at once, but the mesh follows on
 * the next frame, so the tests step a frame before counting vertices. Parts of a badge are told
 * apart by counting vertices of an exact colour.
 */
#include <gtest/gtest.h>

#include "client/world/env/charge_view.h"
#include "client/world/scene/team_palette.h"
#include "host/render/gpu/mesh.h"
#include "host/render/renderers/renderer.h"
#include "host/scene/scene.h"
#include "support/host_fixture.h"

namespace tarvik {
namespace {

const HexLayout Layout{100.0, 30.0};
// Vertices of one badge: the two rings of 20 segments, the core and each pip.
constexpr int RingVertices = 20 * 4;
// One centre vertex and six around it. A badge without pips therefore has 2 x 80 + 7 = 167
// vertices.
constexpr int FillVertices = 7;
constexpr int BadgeVertices = 2 * RingVertices + FillVertices;

class ChargeViewTest : public test::HostTest {
protected:
    ChargeView& Marks() {
        // The view is made and given its layout on first use, so later calls in a test reach the
        // same markers.
        if (_view == nullptr) {
            _view = &Scene::Create("Charges").Add<ChargeView>();
            _view->Init(Layout);
        }
        return *_view;
    }
    int Built() {
        Frames(1);
        return Marks().MarksMesh()->VertexCount();
    }
    /// How many vertices of the mesh carry that colour.
    int WithColor(Color32 c) {
        int n = 0;
        for (Color32 v : Marks().MarksMesh()->Colors()) {
            n += v == c ? 1 : 0;
        }
        return n;
    }

private:
    ChargeView* _view = nullptr;
};

TEST_F(ChargeViewTest, ItsMeshPulsesOnAChildOfItsOwn) {
    ChargeView& marks = Marks();
    SceneObject* child = marks.Object().Find("ChargeMarks");
    ASSERT_NE(child, nullptr);
    auto* renderer = child->Get<MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->Mesh, marks.MarksMesh());
    EXPECT_EQ(marks.MarksMesh()->Name, "ChargeMarks");
    EXPECT_FALSE(renderer->GetPropertyBlock().Empty());
}

TEST_F(ChargeViewTest, SetReplacesAMarkerWithTheSameId) {
    Marks().Set(3, {0, 0, 2}, 2, 0);
    Marks().Set(4, {1, 0, 2}, 1, 1);
    // The replaced marker moves to the end of the list, which is why id 4 comes first below.
    Marks().Set(3, {2, 0, 2}, 5, 1);
    ASSERT_EQ(Marks().Charges().size(), 2u);
    EXPECT_EQ(Marks().Charges()[0].Id, 4);
    EXPECT_EQ(Marks().Charges()[1].Host, (CellKey{2, 0, 2}));
    EXPECT_EQ(Marks().Charges()[1].FuseLeft, 5);
}

TEST_F(ChargeViewTest, PipsCountTheTurnsLeftUpToSix) {
    struct Case {
        int Fuse;
        int Pips;
    };
    // A fuse of 9 is cut to six pips, 167 + 42 = 209 vertices. Zero is still a timed charge, only
    // without pips, while -1 marks a proximity charge, which swaps the timed ring's colour for a
    // core colour of its own.
    for (const Case& c : {Case{0, 0}, Case{3, 3}, Case{9, 6}, Case{-1, 0}}) {
        Marks().Clear();
        Marks().Set(1, {0, 0, 2}, c.Fuse, 0);
        EXPECT_EQ(Built(), BadgeVertices + c.Pips * FillVertices) << c.Fuse;
        EXPECT_EQ(WithColor(ChargeView::PipColor), c.Pips * FillVertices) << c.Fuse;
        bool timed = c.Fuse >= 0;
        EXPECT_EQ(WithColor(ChargeView::TimedRing), timed ? RingVertices : 0) << c.Fuse;
        EXPECT_EQ(WithColor(ChargeView::ProximityCore), timed ? 0 : FillVertices) << c.Fuse;
    }
}

TEST_F(ChargeViewTest, TheFirstPipLiesTowardPlusZ) {
    Marks().Set(1, {0, 0, 2}, 2, 0);
    Built();
    const auto& v = Marks().MarksMesh()->Vertices();
    const auto& c = Marks().MarksMesh()->Colors();
    glm::vec3 first{0.0f};
    for (size_t i = 0; i < v.size(); ++i) {
        if (c[i] == ChargeView::PipColor) {
            first = v[i];  // the centre of the first pip comes first
            break;
        }
    }
    EXPECT_NEAR(first.x, 0.0f, 1e-4f);
    EXPECT_NEAR(first.z, 0.75f, 1e-4f);
}

TEST_F(ChargeViewTest, RemovalsByIdAndByHost) {
    Marks().Set(1, {0, 0, 2}, 1, 0);
    Marks().Set(2, {0, 0, 2}, 1, 1);
    Marks().Set(3, {1, 0, 2}, 1, 1);
    Built();
    // Removes both markers on that cell, whoever owns them.
    Marks().RemoveAt({0, 0, 2});
    ASSERT_EQ(Marks().Charges().size(), 1u);
    EXPECT_EQ(Marks().Charges()[0].Id, 3);
    // No marker has id 8. The view must still be dirty from RemoveAt, as no frame has passed
    // since.
    Marks().Remove(8);
    EXPECT_TRUE(Marks().Dirty());
    Marks().Remove(3);
    EXPECT_EQ(Built(), 0);
}

TEST_F(ChargeViewTest, OwnerRingsWrapThePaletteLikeTheSeats) {
    Marks().Set(1, {0, 0, 2}, 1, 11);
    Built();
    // Exactly one of the badge's two rings wears the owner's colour.
    EXPECT_EQ(WithColor(TeamPalette::Seat(11).ToColor32()), RingVertices);
}

TEST_F(ChargeViewTest, WithoutALayoutNothingIsBuilt) {
    ChargeView& loose = Scene::Create("Loose").Add<ChargeView>();
    loose.Set(1, {0, 0, 2}, 1, 0);
    Frames(1);
    // Without Init the frame builds nothing and leaves the view dirty, so the pending change is
    // not lost.
    EXPECT_TRUE(loose.Dirty());
    EXPECT_EQ(loose.MarksMesh()->VertexCount(), 0);
}

}  // namespace
}  // namespace tarvik
