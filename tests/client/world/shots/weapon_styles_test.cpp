/*
 * Checks the looks that weapon ids resolve to. A sample of expected rows is looked up through
 * WeaponStyles::Get and compared field by field, then the lookup is tried with ids it does not
 * know. The last two tests cover WeaponStylesV3, which answers with an optional where WeaponStyles
 * falls back to a default, and the glow colour derived from a style's body colour.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/world/fx/weapon_styles.h"

namespace tarvik {
namespace {

// Alpha defaults to 1, so the row test also demands opaque body and trail colours without listing
// alpha in the table.
void ExpectColor(const Color& actual, float r, float g, float b, float a = 1.0f) {
    EXPECT_NEAR(actual.R, r, 1e-5f);
    EXPECT_NEAR(actual.G, g, 1e-5f);
    EXPECT_NEAR(actual.B, b, 1e-5f);
    EXPECT_NEAR(actual.A, a, 1e-6f);
}

struct StyleRow {
    const char* Id;
    float Body[3];
    float Trail[3];
    float Size;
    float TrailWidth;
    float TrailTime;
    float Dash;
    TrailEmit Emit;
    bool Heavy;
};

// A sample of both tables across every builder: plain, wind ribbon, heavy and dashed rows.
const std::vector<StyleRow>& Rows() {
    // In these rows the trail is the body colour moved 35 % of the way to white: roller's red
    // gives 0.78 + 0.22 * 0.35 = 0.857. Change the two colours of a row together.
    static const std::vector<StyleRow> rows{
        {"roller", {0.78f, 0.3f, 0.12f}, {0.857f, 0.545f, 0.428f}, 1.15f, 0.8f, 0.6f, 0, TrailEmit::Dust, false},
        {"skipper", {0.6f, 0.9f, 1}, {0.74f, 0.935f, 1}, 0.95f, 1.6f, 0.9f, 0, TrailEmit::Wind, false},
        {"nova_core", {1, 0.95f, 0.65f}, {1, 0.9675f, 0.7725f}, 1.45f, 1.5f, 0.8f, 0, TrailEmit::Sparks, true},
        {"meteor_swarm", {1, 0.32f, 0.45f}, {1, 0.558f, 0.6425f}, 1, 0.9f, 0.9f, 3, TrailEmit::Meteor, false},
        {"swallow", {0.35f, 0.95f, 0.45f}, {0.5775f, 0.9675f, 0.6425f}, 0.9f, 0.7f, 0.9f, 3, TrailEmit::None, false},
        {"lance", {0.3f, 1, 0.95f}, {0.545f, 1, 0.9675f}, 0.8f, 0.45f, 0.6f, 0, TrailEmit::Sparks, false},
        {"tethershell", {0.45f, 1, 0.6f}, {0.6425f, 1, 0.74f}, 0.95f, 0.8f, 0.9f, 3, TrailEmit::None, false},
        {"boltshell", {0.55f, 0.75f, 1}, {0.7075f, 0.8375f, 1}, 1.2f, 0.8f, 0.8f, 0, TrailEmit::Sparks, true},
        {"twister", {0.8f, 0.9f, 0.85f}, {0.87f, 0.935f, 0.9025f}, 1.25f, 1.8f, 0.9f, 0, TrailEmit::Wind, false},
        {"floodshell", {0.15f, 0.45f, 0.95f}, {0.4475f, 0.6425f, 0.9675f}, 1.3f, 1.3f, 0.8f, 0, TrailEmit::Water, true},
        {"fogshell", {0.85f, 0.88f, 0.92f}, {0.9025f, 0.922f, 0.948f}, 1.15f, 1.5f, 0.6f, 0, TrailEmit::Smoke, false},
    };
    return rows;
}

TEST(WeaponStyles, RowsOfBothTables) {
    for (const StyleRow& row : Rows()) {
        SCOPED_TRACE(row.Id);
        WeaponStyle style = WeaponStyles::Get(row.Id);
        ExpectColor(style.Body, row.Body[0], row.Body[1], row.Body[2]);
        ExpectColor(style.Trail, row.Trail[0], row.Trail[1], row.Trail[2]);
        EXPECT_FLOAT_EQ(style.Size, row.Size);
        EXPECT_FLOAT_EQ(style.TrailWidth, row.TrailWidth);
        EXPECT_FLOAT_EQ(style.TrailTime, row.TrailTime);
        EXPECT_FLOAT_EQ(style.Dash, row.Dash);
        EXPECT_EQ(style.Emit, row.Emit);
        EXPECT_EQ(style.Heavy, row.Heavy);
    }
}

TEST(WeaponStyles, UnknownEmptyAndMiscasedIdsGetTheStandardRow) {
    WeaponStyle standard = WeaponStyles::Get("standard");
    // Ids match exactly: a capital letter or a trailing space is enough to miss the row and get
    // the standard one.
    for (const char* id : {"", "Roller", "STANDARD", "boltshell ", "no_such_weapon"}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(WeaponStyles::Get(id), standard);
    }
    ExpectColor(standard.Body, 1.0f, 0.6f, 0.1f);
    EXPECT_EQ(standard.Emit, TrailEmit::Smoke);
    EXPECT_FALSE(standard.Heavy);
}

TEST(WeaponStyles, LaterShellsOnlyThroughTheirOwnTable) {
    EXPECT_FALSE(WeaponStylesV3::Get("standard").has_value());
    EXPECT_FALSE(WeaponStylesV3::Get("roller").has_value());
    // The fatal check must come first, because the next line dereferences the optional.
    ASSERT_TRUE(WeaponStylesV3::Get("boltshell").has_value());
    EXPECT_EQ(*WeaponStylesV3::Get("boltshell"), WeaponStyles::Get("boltshell"));
}

TEST(WeaponStyles, GlowMovesTheBodyAQuarterTowardWhite) {
    // Blue shows the step best: 0.1 + 0.9 * 0.25 = 0.325, while red is already 1 and stays there.
    ExpectColor(WeaponStyles::Get("standard").Glow(), 1.0f, 0.7f, 0.325f);
    ExpectColor(WeaponStyles::Get("deep_charge").Glow(), 0.6625f, 0.4375f, 0.85f);
    WeaponStyle see = WeaponStyles::Get("standard");
    see.Body.A = 0.2f;
    // Glow sets alpha to 1 itself. Blending alpha like the other channels would give 0.2 + 0.8 *
    // 0.25 = 0.4 here.
    EXPECT_FLOAT_EQ(see.Glow().A, 1.0f);
}

}  // namespace
}  // namespace tarvik
