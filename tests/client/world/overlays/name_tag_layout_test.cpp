#include <cmath>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "client/world/scene/name_tag_layout.h"
#include "client/world/terrain/tank_view.h"
#include "host/render/cameras/camera.h"
#include "host/render/gpu/graphics.h"
#include "host/scene/scene.h"
#include "host/system/allocation_counter.h"
#include "support/host_fixture.h"

namespace tarvik {
namespace {

constexpr float AnchorHeight = 1.05f * TankView::VisualScale;

/// A camera at the origin looking along +Z over a 960 x 540 screen, and tanks placed by where their tag anchor lies.
class NameTagLayoutTest : public test::HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        Graphics::SetScreenSize(960, 540);
        _camera = &Scene::Create("Eye").Add<Camera>();
        _root = &Scene::Create("Tanks");
    }

    TankView& TankWithAnchorAt(glm::vec3 anchor) {
        TankView& tank = TankView::Create(*_root, static_cast<int>(_tanks.size()));
        tank.Place(anchor - glm::vec3(0.0f, AnchorHeight, 0.0f));
        _tanks.push_back(&tank);
        return tank;
    }

    void Layout() { _tags.Update(_camera, _tanks); }

    glm::vec2 Pos(int seat) const {
        glm::vec2 p{0.0f};
        float alpha = 0.0f;
        EXPECT_TRUE(_tags.TryGet(seat, p, alpha)) << seat;
        return p;
    }

    NameTagLayout _tags;
    Camera* _camera = nullptr;
    SceneObject* _root = nullptr;
    std::vector<TankView*> _tanks;
};

TEST_F(NameTagLayoutTest, StackedAnchorsTakeTheSpotsInTurnNearestFirstAndNeverCoverEachOther) {
    // Listed farthest first: the order of placing is by depth, not by seat.
    const glm::vec3 ray = glm::normalize(glm::vec3(0.1f, 0.05f, 1.0f));
    for (float depth : {20.0f, 18.0f, 16.0f, 14.0f, 12.0f, 10.0f}) {
        TankWithAnchorAt(ray * (depth / ray.z));
    }
    Layout();
    const glm::vec2 anchor = Pos(5);
    glm::vec2 a{0.0f};
    bool below = true;
    ASSERT_TRUE(_tags.TryGetAnchor(5, a, below));
    EXPECT_EQ(a, anchor) << "the nearest takes the anchor itself";
    EXPECT_FALSE(below);
    EXPECT_NEAR(Pos(4).y, anchor.y - 34.0f, 1e-3f) << "one tag higher";
    EXPECT_NEAR(Pos(4).x, anchor.x, 1e-3f);
    ASSERT_TRUE(_tags.TryGetAnchor(3, a, below));
    EXPECT_TRUE(below);
    const float belowY = Pos(3).y;
    EXPECT_GT(belowY, anchor.y + 30.0f + 4.0f);
    // Where those are taken: two tags higher, then one further down; with none free the last one still shows,
    // over another at its own first spot, rather than vanish.
    ASSERT_TRUE(_tags.TryGetAnchor(2, a, below));
    EXPECT_FALSE(below);
    EXPECT_NEAR(Pos(2).y, anchor.y - 68.0f, 1e-3f);
    std::vector<Rect> free;
    for (int seat = 5; seat >= 0; --seat) {
        if (_tags.Forced(seat)) {
            continue;
        }
        const Rect box = _tags.Box(Pos(seat));
        for (const Rect& other : free) {
            EXPECT_FALSE(box.Overlaps(other)) << "seat " << seat << " covers another tag though it had a free spot";
        }
        free.push_back(box);
    }
    EXPECT_FALSE(_tags.Forced(2));
    ASSERT_TRUE(_tags.Forced(0)) << "six tags on one point do not all find a free spot";
    ASSERT_TRUE(_tags.TryGetAnchor(0, a, below));
    EXPECT_EQ(Pos(0), a) << "the farthest, placed last, overlaps at its first spot";
    EXPECT_FALSE(below);
}

TEST_F(NameTagLayoutTest, TheLeadingTagGoesFirstAndTheOthersKeepOffItsMarker) {
    TankWithAnchorAt({0.0f, 0.0f, 10.0f});
    TankWithAnchorAt({0.0f, 0.0f, 20.0f});
    // The marker of the leading tag stands right over its box.
    _tags.MarkerOverTag = {-20.0f, -30.0f - 40.0f, 40.0f, 40.0f};
    _tags.MarkerAtAnchor = {-20.0f, -40.0f, 40.0f, 40.0f};
    Layout();
    const glm::vec2 nearer = Pos(0);
    EXPECT_NEAR(Pos(1).y, nearer.y - 34.0f, 1e-3f) << "without a leading seat the nearer goes first";
    EXPECT_EQ(_tags.Led(), -1);
    _tags.Leading = 1;
    Layout();
    EXPECT_EQ(_tags.Led(), 1);
    const glm::vec2 led = Pos(1);
    glm::vec2 a{0.0f};
    bool below = true;
    ASSERT_TRUE(_tags.TryGetAnchor(1, a, below));
    EXPECT_EQ(led, a) << "the leading tag takes its anchor though it is farther";
    // One tag higher is the marker's place: the nearer tag goes below its tank.
    ASSERT_TRUE(_tags.TryGetAnchor(0, a, below));
    EXPECT_TRUE(below);
    EXPECT_GT(Pos(0).y, led.y + 30.0f);
}

TEST_F(NameTagLayoutTest, AConcealedTankTakesNoTagNoRoomAndNoLead) {
    // The nearer tank is hidden from the viewer and its turn it is: the tank in sight behind it keeps its anchor and
    // its full opacity, as if the hidden one were not there.
    TankWithAnchorAt({0.0f, 0.0f, 10.0f});
    TankWithAnchorAt({0.0f, 0.0f, 20.0f});
    _tags.Concealed = [](int seat) { return seat == 0; };
    _tags.Leading = 0;
    Layout();
    glm::vec2 p{0.0f};
    float alpha = 0.0f;
    EXPECT_FALSE(_tags.TryGet(0, p, alpha));
    EXPECT_EQ(_tags.Led(), -1);
    glm::vec2 a{0.0f};
    bool below = true;
    ASSERT_TRUE(_tags.TryGetAnchor(1, a, below));
    ASSERT_TRUE(_tags.TryGet(1, p, alpha));
    EXPECT_EQ(p, a);
    EXPECT_FALSE(below);
    EXPECT_FLOAT_EQ(alpha, 1.0f);
}

TEST_F(NameTagLayoutTest, AnchorsBehindOrFarOffScreenGetNoTag) {
    // Screen pixels per scene unit at a depth, for a 60 degree view 540 pixels high.
    auto unit = [](float depth) { return 540.0f / (2.0f * depth * 0.57735f); };
    struct Case {
        glm::vec2 Pixels;  // from the screen centre, y up
        float Depth;
        bool Tagged;
    } cases[] = {
        {{0.0f, 0.0f}, 10.0f, true},
        {{0.0f, 0.0f}, 0.09f, false},
        {{0.0f, 0.0f}, -5.0f, false},
        {{480.0f + 45.0f, 0.0f}, 10.0f, true},
        {{480.0f + 55.0f, 0.0f}, 10.0f, false},
        {{-480.0f - 55.0f, 0.0f}, 10.0f, false},
        // Above the top edge the margin is 80 pixels: a near tank hangs its tag below itself, on screen.
        {{0.0f, 270.0f + 75.0f}, 3.0f, true},
        {{0.0f, 270.0f + 85.0f}, 3.0f, false},
        // Below the bottom edge it is 50; these boxes sit far above their position, so they would fit.
        {{0.0f, -270.0f - 45.0f}, 10.0f, true},
        {{0.0f, -270.0f - 55.0f}, 10.0f, false},
    };
    for (const Case& c : cases) {
        Scene::Clear();
        _camera = &Scene::Create("Eye").Add<Camera>();
        _root = &Scene::Create("Tanks");
        _tanks.clear();
        const float depth = std::abs(c.Depth);
        TankWithAnchorAt({c.Pixels.x / unit(depth), c.Pixels.y / unit(depth), c.Depth});
        _tags.AbovePixels = c.Pixels.y < -270.0f ? 200.0f : 30.0f;
        Layout();
        glm::vec2 p{0.0f};
        float alpha = 0.0f;
        EXPECT_EQ(_tags.TryGet(0, p, alpha), c.Tagged) << c.Pixels.x << ", " << c.Pixels.y << " at " << c.Depth;
    }
}

// A tank on screen always has its tag. Where no spot is free it takes, in this order, the first that only crowds a
// mark, the first that covers another tag, the first over the HUD (which is drawn over it), and where every spot
// leaves the screen its own spot moved onto it.
TEST_F(NameTagLayoutTest, ACrowdedScreenOverlapsRatherThanHides) {
    TankWithAnchorAt({0.0f, 0.0f, 10.0f});
    TankWithAnchorAt({0.0f, 0.0f, 20.0f});
    Layout();
    glm::vec2 anchor{0.0f};
    bool below = true;
    ASSERT_TRUE(_tags.TryGetAnchor(1, anchor, below));
    ASSERT_EQ(Pos(0), anchor) << "the nearer holds the anchor they share";
    // Which spot of the farther tag (0 at the anchor, 1 one tag higher) each test blocks, by the box's top.
    const float spot1Top = anchor.y - 34.0f - 30.0f;
    const auto isSpot1 = [spot1Top](const Rect& box) { return std::abs(box.Y - spot1Top) < 0.5f; };
    const auto any = [](const Rect&) { return true; };
    const auto none = [](const Rect&) { return false; };
    struct Case {
        const char* Name;
        std::function<bool(const Rect&)> Blocked;
        std::function<bool(const Rect&)> Crowded;
        // The nearer tank is hidden, so the farther one lays its tag out alone.
        bool Alone;
        // The farther tag's spot as rise above the anchor, in tags; and whether it was forced.
        float Rise;
        bool Forced;
    };
    const auto allButSpot1 = [isSpot1](const Rect& box) { return !isSpot1(box); };
    const auto allButAnchor = [anchor](const Rect& box) { return std::abs(box.Y - (anchor.y - 30.0f)) > 0.5f; };
    const Case cases[] = {
        // Spot 1 is the only one free of the HUD; a mark on it does not send the tag away, nor make it forced.
        {"a mark on the only free spot", allButSpot1, any, true, 1.0f, false},
        // Every spot but the anchor is over the HUD, and the anchor is the nearer tag's: it covers that tag.
        {"over another tag before the HUD", allButAnchor, none, false, 0.0f, true},
        {"over the HUD where every spot is", any, none, false, 0.0f, true},
    };
    for (const Case& c : cases) {
        _tags.Blocked = c.Blocked;
        _tags.Crowded = c.Crowded;
        _tags.Concealed = [&c](int seat) { return c.Alone && seat == 0; };
        Layout();
        glm::vec2 p{0.0f};
        float alpha = 0.0f;
        ASSERT_TRUE(_tags.TryGet(1, p, alpha)) << c.Name;
        EXPECT_NEAR(p.y, anchor.y - c.Rise * 34.0f, 1e-3f) << c.Name;
        EXPECT_EQ(_tags.Forced(1), c.Forced) << c.Name;
    }
    _tags.Blocked = nullptr;
    _tags.Crowded = nullptr;
    _tags.Concealed = nullptr;

    // Tags higher than the screen: every spot leaves it, and the tag keeps to its top edge.
    _tags.TagPixels = {150.0f, 600.0f};
    Layout();
    glm::vec2 p{0.0f};
    float alpha = 0.0f;
    ASSERT_TRUE(_tags.TryGet(1, p, alpha));
    EXPECT_FLOAT_EQ(_tags.Box(p).Y, 0.0f);
    EXPECT_TRUE(_tags.Forced(1));
}

TEST_F(NameTagLayoutTest, MissingCamerasKeepTheLastPassAndInactiveTanksHaveNoTag) {
    TankWithAnchorAt({0.0f, 0.0f, 10.0f});
    _tags.Blocked = [](const Rect& box) { return box.Y < 250.0f; };
    Layout();
    glm::vec2 p{0.0f};
    float alpha = 0.0f;
    bool below = false;
    ASSERT_TRUE(_tags.TryGetAnchor(0, p, below));
    EXPECT_TRUE(below) << "only the spot below the tank is free";
    EXPECT_FALSE(_tags.Forced(0));

    _tags.Update(nullptr, _tanks);
    EXPECT_TRUE(_tags.TryGet(0, p, alpha));
    _tanks[0]->SetVisible(false);
    Layout();
    EXPECT_FALSE(_tags.TryGet(0, p, alpha)) << "an inactive tank has no tag";
    EXPECT_EQ(p, glm::vec2(0.0f));
    EXPECT_EQ(alpha, 0.0f);
    EXPECT_FALSE(_tags.Forced(0));
}

TEST_F(NameTagLayoutTest, ATagStepsOffAMarkOnTheGroundUnlessNoOtherSpotIsFree) {
    TankWithAnchorAt({0.0f, 0.0f, 10.0f});
    Layout();
    const glm::vec2 own = Pos(0);
    // A mark under the tag at its anchor sends it one tag higher.
    const Rect mark{own.x - 10.0f, own.y - 20.0f, 20.0f, 20.0f};
    _tags.Crowded = [mark](const Rect& box) {
        return box.X < mark.X + mark.Width && mark.X < box.X + box.Width && box.Y < mark.Y + mark.Height &&
               mark.Y < box.Y + box.Height;
    };
    Layout();
    EXPECT_NEAR(Pos(0).y, own.y - 34.0f, 1e-3f);
    // Where every spot crowds a mark, the tag stays at the first of them rather than vanish.
    _tags.Crowded = [](const Rect&) { return true; };
    Layout();
    EXPECT_EQ(Pos(0), own);
}

TEST_F(NameTagLayoutTest, FartherTagsFadeAndOnlySixteenSeatsAreLaidOut) {
    struct Case {
        float Depth;
        float Alpha;
    } cases[] = {{10.0f, 1.0f}, {15.0f, 1.0f}, {25.0f, 0.6f}, {31.25f, 0.35f}, {60.0f, 0.35f}};
    for (const Case& c : cases) {
        TankWithAnchorAt({(static_cast<float>(_tanks.size()) - 2.0f) * 0.12f * c.Depth, 0.0f, c.Depth});
    }
    // Small tags in a row, so that every one finds a free spot.
    _tags.TagPixels = {20.0f, 10.0f};
    _tags.AbovePixels = 5.0f;
    for (int i = 0; i < 14; ++i) {
        TankWithAnchorAt({(static_cast<float>(i) - 7.0f) * 2.5f, -3.0f, 40.0f});
    }
    Layout();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        glm::vec2 p{0.0f};
        float alpha = 0.0f;
        ASSERT_TRUE(_tags.TryGet(static_cast<int>(i), p, alpha)) << i;
        EXPECT_NEAR(alpha, cases[i].Alpha, 1e-5f) << cases[i].Depth;
    }
    glm::vec2 p{0.0f};
    float alpha = 0.0f;
    EXPECT_TRUE(_tags.TryGet(15, p, alpha));
    EXPECT_FALSE(_tags.TryGet(16, p, alpha));
    const auto before = AllocationCounter::MainThreadBytes();
    Layout();
    EXPECT_EQ(AllocationCounter::MainThreadBytes(), before) << "a pass allocates nothing";
    EXPECT_FALSE(_tags.TryGet(-1, p, alpha));
}

}  // namespace
}  // namespace tarvik
