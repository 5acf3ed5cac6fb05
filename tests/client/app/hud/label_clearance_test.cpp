#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <vector>

#include "client/app/hud/label_clearance.h"

namespace tarvik {
namespace {

using LabelClearance::Area;
using LabelClearance::Want;

// A 100-wide tag with its bar from y 200 to 239, as the tank tags cover it, the tank's body under it, and a banner
// band higher up, on a 960 x 540 canvas.
constexpr Rect Tag{450.0f, 200.0f, 100.0f, 39.0f};
constexpr Rect Body{470.0f, 239.0f, 60.0f, 60.0f};
constexpr Rect Banner{120.0f, 106.0f, 720.0f, 94.0f};

Area Canvas(float top) {
    return {0.0f, top, 960.0f, 540.0f};
}

TEST(LabelClearance, ALabelClimbsOverWhatItMeetsOrTakesTheNearestFreePlaceBesideOrBelow) {
    struct Case {
        const char* Name;
        Rect Want;
        float Top;
        std::vector<Rect> KeepOff;
        Rect Expect;
    };
    const Case cases[] = {
        {"a free label stays", {300, 300, 80, 32}, 120, {Tag}, {300, 300, 80, 32}},
        {"touching edges do not meet", {450, 168, 80, 32}, 120, {Tag}, {450, 168, 80, 32}},
        {"over a tag it climbs gap above it", {460, 210, 80, 32}, 120, {Tag}, {460, 166, 80, 32}},
        {"with no room above it drops under the tag where that is nearest",
         {460, 210, 80, 32},
         190,
         {Tag},
         {460, 241, 80, 32}},
        {"under the tag stands the tank: beside the tag is nearer than under the tank",
         {500, 210, 40, 32},
         190,
         {Tag, Body},
         {552, 210, 40, 32}},
        {"it steps over several boxes in a row", {460, 260, 80, 32}, 120, {Tag, Body}, {460, 166, 80, 32}},
        {"a label that climbs into the banner goes round both",
         {430, 180, 80, 30},
         152,
         {Banner, Tag},
         {430, 241, 80, 30}},
        {"boxed in on every side it keeps its own place", {0, 160, 960, 500}, 152, {Banner, Tag}, {0, 160, 960, 500}},
        {"empty boxes are in nobody's way", {0, 0, 50, 20}, 0, {Rect{}, Tag}, {0, 0, 50, 20}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LabelClearance::KeepClear(c.Want, c.KeepOff, Canvas(c.Top), 2.0f), c.Expect) << c.Name;
    }
}

TEST(LabelClearance, ALabelNeverStepsOffTheCanvasSideways) {
    // Beside a tag at the left edge there is no room on its left: the label goes to its right, and the other way at
    // the right edge.
    const std::array<Rect, 2> keepOff{Rect{0, 200, 100, 39}, Rect{20, 239, 60, 80}};
    const Rect placed = LabelClearance::KeepClear({10, 210, 80, 32}, keepOff, Canvas(190), 2.0f);
    EXPECT_EQ(placed, (Rect{102, 210, 80, 32}));
    const std::array<Rect, 2> atRight{Rect{860, 200, 100, 39}, Rect{880, 239, 60, 80}};
    const Rect right = LabelClearance::KeepClear({870, 210, 80, 32}, atRight, Canvas(190), 2.0f);
    EXPECT_EQ(right, (Rect{778, 210, 80, 32}));
}

TEST(LabelClearance, OnePassPlacesEachLabelOffTheFixedBoxesAndTheLabelsBeforeIt) {
    // A damage number over the tag, a floating text at the same point, and a speech bubble over both.
    const std::array<Want, 3> labels{
        Want{{470, 150, 60, 30}, 96, 4},
        Want{{460, 160, 80, 28}, 120, 2},
        Want{{420, 152, 230, 40}, 152, 8},
    };
    std::vector<Rect> keepOff{Tag, Body};
    std::array<Rect, 3> placed{};
    LabelClearance::PlaceAll(keepOff, labels, placed, Canvas(0));
    // The number keeps its own place, the text climbs over it, and nothing that was placed meets anything else.
    EXPECT_EQ(placed[0], labels[0].Box);
    EXPECT_EQ(placed[1], (Rect{460, 120, 80, 28}));
    ASSERT_EQ(keepOff.size(), 5u);
    for (size_t i = 0; i < keepOff.size(); ++i) {
        for (size_t j = i + 1; j < keepOff.size(); ++j) {
            EXPECT_FALSE(LabelClearance::Meets(keepOff[i], keepOff[j])) << i << " meets " << j;
        }
    }
    // Each label keeps to its own top: the bubble may not climb above 152 and went elsewhere.
    EXPECT_GE(placed[2].Y, 152.0f);
}

// A hazard's label names the column under its point: it takes the nearest free place that still reaches to within
// the slack of that point, climbing, stepping aside or dropping (which counts half as much again), never further
// than its reach, and none where nothing such is free.
TEST(LabelClearance, ALabelOverAPointStaysOverItOrFindsNoPlace) {
    constexpr Rect Roof{300.0f, 130.0f, 400.0f, 40.0f};
    constexpr Rect HighRoof{300.0f, 100.0f, 400.0f, 60.0f};
    constexpr Rect Post{440.0f, 180.0f, 30.0f, 80.0f};
    struct Case {
        const char* Name;
        Rect Want;
        float AnchorX;
        std::vector<Rect> KeepOff;
        std::optional<Rect> Expect;
    };
    const Case cases[] = {
        {"a free label stays", {300, 300, 80, 32}, 340, {Tag}, Rect{300, 300, 80, 32}},
        {"over a tag it climbs gap above it", {460, 210, 80, 32}, 500, {Tag}, Rect{460, 166, 80, 32}},
        {"under a roof, and too far from the point beside the tag, it drops under the tag",
         {460, 210, 80, 32},
         500,
         {Tag, Roof},
         Rect{460, 241, 80, 32}},
        {"beside a post it steps aside while it still reaches over the point",
         {460, 210, 80, 32},
         500,
         {Post, HighRoof},
         Rect{472, 210, 80, 32}},
        {"a free label past the edge stays", {-30, 100, 80, 32}, 10, {}, Rect{-30, 100, 80, 32}},
        {"a label past the edge that must move comes back in",
         {-30, 100, 80, 32},
         10,
         {Rect{-40, 90, 100, 20}},
         Rect{0, 112, 80, 32}},
        {"with nothing free near it finds no place", {460, 210, 80, 32}, 500, {Rect{0, 0, 960, 540}}, std::nullopt},
        {"a place past the reach is none", {460, 210, 80, 32}, 500, {Rect{300, 80, 400, 400}}, std::nullopt},
    };
    std::vector<Rect> nearby;
    for (const Case& c : cases) {
        EXPECT_EQ(LabelClearance::KeepOver(c.Want, c.KeepOff, Canvas(0.0f), 2.0f, c.AnchorX, 20.0f, 112.0f, nearby),
                  c.Expect)
            << c.Name;
    }
}

}  // namespace
}  // namespace tarvik
