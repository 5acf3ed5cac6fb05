/*
 * Takes the ground away from under tanks and checks where they end up, what the fall costs and who
 * is credited. SupportResolver handles the tanks left without support, lowest first, and looks for
 * a landing straight below before it tries a glide or a column beside. TankSlide covers the
 * sideways moves, whose drop is charged like a fall. The context must exist before a removal that
 * is to be credited, because the credit is kept there until the fall is resolved.
 */
#include <gtest/gtest.h>

#include "core/contracts/effect_kinds.h"
#include "core/effects/support_resolver.h"
#include "core/effects/tank_slide.h"
#include "effect_fixture.h"

namespace tarvik {
namespace {

TEST(SupportResolverTest, AFallIsCreditedToWhoeverRemovedTheSupport) {
    EffectFixture f;
    f.AddTank({0, 0, 2});
    f.AddTank({2, 0, 2});
    f.NewContext();
    f.Ctx->SourceSeat = 0;
    {
        // The scope sets SourceSeat to 1 while the cells go and puts 0 back at its end. The fall
        // is resolved later, outside the scope, so seat 1 can be credited only if the removal
        // itself was remembered.
        const EffectContext::SourceSeatScope remover(*f.Ctx, 1);
        ASSERT_TRUE(f.Ctx->RemoveCell({2, 0, 2}, 5, 0, "destroyed"));
        ASSERT_TRUE(f.Ctx->RemoveCell({2, 0, 1}, 5, 0, "destroyed"));
    }
    // Drops the two removal events so that the indices below start at the fall.
    f.Ctx->Events.clear();
    EXPECT_EQ(SupportResolver::Resolve(*f.Ctx, 7), 1);

    EXPECT_EQ(f.Kinds(), (KindList{"TankFell", "TankDamaged"}));
    const EffectEvent& fell = f.Ctx->Events[0];
    EXPECT_EQ(fell.Seat, 1);
    EXPECT_EQ(fell.Cell, CellKey(2, 0, 2));
    EXPECT_EQ(fell.ToCell, CellKey(2, 0, 0));
    EXPECT_EQ(fell.Amount, 2);
    EXPECT_EQ(fell.SourceSeat, 1);
    EXPECT_EQ(f.Ctx->Events[1].Amount, f.Rules->FallDamage(2));
    EXPECT_EQ(f.Ctx->Events[1].Detail, "fall");
    EXPECT_EQ(f.Ctx->Events[1].SourceSeat, 1);
    EXPECT_EQ(f.Ctx->SourceSeat, 0);
    EXPECT_EQ(f.Tank(1).Support, CellKey(2, 0, 0));
    EXPECT_EQ(f.Tank(1).Hp, 100 - f.Rules->FallDamage(2));
}

TEST(SupportResolverTest, TheLowerTankLandsFirstAndTheUpperOneMovesBeside) {
    EffectFixture f;
    f.Clear(1, 0, 1);
    // The higher tank gets the lower seat number, so handling tanks in seat order would give a
    // different result.
    f.AddTank({1, 0, 7});
    f.AddTank({1, 0, 4});
    f.NewContext();
    EXPECT_EQ(SupportResolver::Resolve(*f.Ctx, 0), 2);

    // Seat 1 lands on layer 0 and takes up the column. Seat 0 then finds no room there and goes to
    // the neighbour in direction 0, whose top is layer 2: it falls 7 - 2 = 5 layers.
    EXPECT_EQ(f.Tank(1).Support, CellKey(1, 0, 0));
    EXPECT_EQ(f.Tank(0).Support, CellKey(2, 0, 2));
    ASSERT_EQ(f.Kinds(), (KindList{"TankFell", "TankDamaged", "TankFell", "TankDamaged"}));
    EXPECT_EQ(f.Ctx->Events[0].Seat, 1);
    EXPECT_EQ(f.Ctx->Events[2].Seat, 0);
    EXPECT_EQ(f.Ctx->Events[2].Amount, 5);
    EXPECT_EQ(f.Ctx->Events[3].Amount, f.Rules->FallDamage(5));
}

TEST(SupportResolverTest, FallingOutOfTheWorldAndTheWingsail) {
    struct Case {
        const char* name;
        int32_t wingsails;
        int32_t ring;
        KindList kinds;
        bool alive;
    };
    // The sail is consumed before the search for a landing, so with a ring of 0 both the sail and
    // the tank are lost. A glide ends in TankFell without any TankDamaged.
    const std::vector<Case> cases{
        {"no sail", 0, 2, {"TankFell", "TankEliminated"}, false},
        {"sail glides", 1, 2, {"ItemConsumed", "Glided", "TankFell"}, true},
        {"sail spent for nothing", 1, 0, {"ItemConsumed", "TankFell", "TankEliminated"}, false},
    };
    for (const Case& c : cases) {
        EffectFixture f;
        f.Clear(3, 0, 0);
        f.Rules->WingsailRing = c.ring;
        TankState& tank = f.AddTank({3, 0, 2});
        if (c.wingsails > 0) {
            tank.Items["wingsail"] = c.wingsails;
        }
        f.NewContext();
        SupportResolver::Resolve(*f.Ctx, 3);
        EXPECT_EQ(f.Kinds(), c.kinds) << c.name;
        EXPECT_EQ(f.Tank(0).Alive, c.alive) << c.name;
        EXPECT_EQ(f.Tank(0).ItemCount("wingsail"), 0) << c.name;
        if (!c.alive) {
            EXPECT_EQ(f.Find("TankEliminated")->Detail, "fell_out") << c.name;
            // A tank that falls out of the map has no landing cell, so readers of TankFell must
            // handle an empty ToCell.
            EXPECT_FALSE(f.Find("TankFell")->ToCell.has_value()) << c.name;
        } else {
            // The first ring column in ring order that fits: direction 0 lies outside, 1 too; then (3,-1).
            EXPECT_EQ(f.Find("Glided")->ToCell, f.Tank(0).Support) << c.name;
            // The ring setting allows two columns, but the nearer ring is searched first.
            EXPECT_EQ(HexCoord::Distance(3, 0, f.Tank(0).Support.Q, f.Tank(0).Support.R), 1) << c.name;
        }
    }
}

TEST(SupportResolverTest, AWingsailIsKeptWhenTheLandingBelowIsFree) {
    // Ground at layer 0 remains below, so the tank falls normally and the sail is not touched.
    EffectFixture f;
    f.Clear(1, 0, 1);
    f.AddTank({1, 0, 3}).Items["wingsail"] = 1;
    f.NewContext();
    SupportResolver::Resolve(*f.Ctx, 0);
    EXPECT_EQ(f.Tank(0).ItemCount("wingsail"), 1);
    EXPECT_EQ(f.Tank(0).Support, CellKey(1, 0, 0));
}

TEST(SupportResolverTest, NoLandingBelowOrBesideEliminates) {
    EffectFixture f(false, 1);
    // A pit in the middle of a one-ring island whose every neighbour is walled up.
    f.Clear(0, 0, 1);
    for (int dir = 0; dir < 6; ++dir) {
        const HexCoord side = HexCoord(0, 0).Neighbor(dir);
        // The walls top out at layer 12, above both tanks, so no side column offers a landing at
        // or below their height.
        for (int32_t layer = 3; layer <= 12; ++layer) {
            f.State->Terrain.Set({side.Q, side.R, layer}, TerrainCell("rock", 60));
        }
    }
    f.AddTank({0, 0, 8});
    f.AddTank({0, 0, 5});
    f.NewContext();
    // Seat 1, the lower tank, lands at the bottom of the pit. That blocks the column for seat 0,
    // which has no way out to the side.
    SupportResolver::Resolve(*f.Ctx, 0);
    EXPECT_TRUE(f.Tank(1).Alive);
    EXPECT_FALSE(f.Tank(0).Alive);
    EXPECT_EQ(f.Ctx->Events.back().Detail, "no_landing");
}

TEST(SupportResolverTest, AnAirbrakeCatchesOnlyLongFallsThatHurt) {
    struct Case {
        int32_t clearFrom;
        int32_t hp;
        int32_t airbrakes;
    };
    // Falls of 3 layers (caught) and 1 layer (too short to catch).
    const std::vector<Case> cases{{0, 100, 0}, {2, 100 - 5, 1}};
    for (const Case& c : cases) {
        EffectFixture f;
        f.Clear(1, 0, c.clearFrom);
        // Clearing from 0 takes the whole column, so a floor is put back at layer 0 and the fall
        // is 3 - 0 = 3 layers. Clearing from 2 leaves layer 1 as the top, and the tank, moved to
        // layer 2 below, falls one layer, takes 5 damage and keeps its airbrake.
        f.State->Terrain.Set({1, 0, 0}, TerrainCell("soil", 30));
        f.State->Terrain.Remove({1, 0, 2});
        f.State->Terrain.Remove({1, 0, 3});
        f.AddTank({1, 0, 3}).Items["airbrake"] = 1;
        if (c.clearFrom == 2) {
            f.Tank(0).Support = {1, 0, 2};
        }
        f.NewContext();
        SupportResolver::Resolve(*f.Ctx, 0);
        EXPECT_EQ(f.Tank(0).Hp, c.hp) << c.clearFrom;
        EXPECT_EQ(f.Tank(0).ItemCount("airbrake"), c.airbrakes) << c.clearFrom;
    }
}

TEST(TankSlideTest, SlidesGoDownNeverUp) {
    EffectFixture f;
    f.Clear(1, 0, 2);
    f.State->Terrain.Set({-1, 0, 3}, TerrainCell("soil", 30));
    TankState& tank = f.AddTank({0, 0, 2});
    f.NewContext();
    // Column (-1,0) is one layer higher than the tank, so a slide in direction 3 would lead up and
    // is refused without an event.
    EXPECT_FALSE(TankSlide::Try(*f.Ctx, tank, 3, 2, "quake", 1));
    // Direction 0 needs a drop of one layer, which a limit of 0 forbids. In the next call 6 is
    // outside the directions 0 to 5 and gives no landing.
    EXPECT_FALSE(TankSlide::Landing(*f.Ctx, tank, 0, 0).has_value());
    EXPECT_FALSE(TankSlide::Landing(*f.Ctx, tank, 6, 5).has_value());
    EXPECT_TRUE(f.Ctx->Events.empty());

    ASSERT_TRUE(TankSlide::Try(*f.Ctx, tank, 0, 1, "quake", 1));
    EXPECT_EQ(tank.Support, CellKey(1, 0, 1));
    EXPECT_EQ(f.Kinds(), (KindList{"TankSlid", "TankDamaged"}));
    EXPECT_EQ(f.Ctx->Events[0].Detail, "quake");
    EXPECT_EQ(f.Ctx->Events[1].Amount, f.Rules->FallDamage(1));
}

TEST(TankSlideTest, OutwardAndInward) {
    // On the centre itself there is no way in, hence -1, while Outward falls back to direction 0.
    // Elsewhere the two are opposites, three directions apart: 0 and 3 for (2,0).
    EXPECT_EQ(TankSlide::Inward(HexCoord(0, 0), HexCoord(0, 0)), -1);
    EXPECT_EQ(TankSlide::Outward(HexCoord(0, 0), HexCoord(0, 0)), 0);
    EXPECT_EQ(TankSlide::Outward(HexCoord(2, 0), HexCoord(0, 0)), 0);
    EXPECT_EQ(TankSlide::Inward(HexCoord(2, 0), HexCoord(0, 0)), 3);
    EXPECT_EQ(TankSlide::Inward(HexCoord(0, -2), HexCoord(0, 0)), 5);
}

TEST(EnvFallTest, FoliageOnTheWayBreaksTheFallAndIsCrushed) {
    EffectFixture f(true);
    f.Clear(1, 0, 1);
    f.State->Env->Overlay.Set({1, 0, 2}, OverlayCell(OverlayKind::Foliage, 5, 0));
    f.State->Env->Overlay.Set({1, 0, 3}, OverlayCell(OverlayKind::Bush, 5, 0));
    f.AddTank({1, 0, 5});
    f.NewContext();
    SupportResolver::Resolve(*f.Ctx, 0);
    EXPECT_EQ(f.Kinds(), (KindList{"FoliageDestroyed", "FoliageDestroyed", "TankFell", "TankDamaged"}));
    EXPECT_EQ(f.Ctx->Events[0].Detail, "crushed");
    // The event reports the full 5 layers fallen, but each of the two crushed cells takes one
    // layer off the damage: 5 - 2 = 3.
    EXPECT_EQ(f.Ctx->Events[2].Amount, 5);
    EXPECT_EQ(f.Ctx->Events[3].Amount, f.Rules->FallDamage(3));
    EXPECT_EQ(f.State->Env->Overlay.Count(), 0);
}

TEST(EnvFallTest, SoftGroundCushionsOnlyOnNewMaps) {
    for (const int32_t schema : {1, 2}) {
        EffectFixture f(true);
        f.Map->SchemaVersion = schema;
        f.Clear(1, 0, 1);
        f.State->Terrain.Set({1, 0, 0}, TerrainCell("moss", 30));
        f.AddTank({1, 0, 4});
        f.NewContext();
        SupportResolver::Resolve(*f.Ctx, 0);
        const int32_t full = f.Rules->FallDamage(4);
        // Moss halves the damage of the four-layer fall from schema version 2 on, rounded down;
        // version 1 maps keep the full amount.
        EXPECT_EQ(f.Tank(0).Hp, 100 - (schema == 1 ? full : full * 50 / 100)) << schema;
    }
}

}  // namespace
}  // namespace tarvik
