/*
 * Covers the life of burning hazards: how a spill picks its cells, replaces older fire and obeys
 * the cap, then how a hazard ticks, burns and ends. Spill, TickOwnedBy and BurnStanding change
 * state->Hazards and report through the context's event list, and the tests compare that list in
 * order. Changes to cells made through the context must also remove or carry the hazards on them.
 * Hazards laid by hand skip Spill, so a test can choose owner, remaining cycles and last tick lap.
 */
#include <gtest/gtest.h>

#include <memory>

#include "core/battle/state/hazard_state.h"
#include "core/contracts/effect_kinds.h"
#include "core/effects/hazard_effects.h"
#include "core/rules/effect_def.h"
#include "effects2_fixture.h"

namespace tarvik {
namespace {

class HazardTest : public Effects2Test {
protected:
    /// A fire spill: up to maxCells cells, depth cells deep, at most maxDrop down per step, 2 cycles.
    static EffectDef Fire(int maxCells, int depth, int maxDrop) {
        // The last three numbers are the damage to a tank when the fire lands, the damage per tick
        // and the burn damage to a cell.
        return EffectDef::FireSpill(maxCells, depth, maxDrop, 2, 12, 6, 9);
    }

    // Takes its id from the same counter as real spills but adds no event, so event lists start
    // empty. The lap is the last one counted as ticked; giving the current lap keeps the hazard
    // quiet until the next.
    std::shared_ptr<HazardState> Lay(const CellKey& cell, int32_t owner, int32_t cycles, int32_t lap) {
        auto hazard = std::make_shared<HazardState>();
        hazard->Id = state->NextHazardId++;
        hazard->OwnerSeat = owner;
        hazard->Cell = cell;
        hazard->CyclesLeft = cycles;
        hazard->LastTickLap = lap;
        hazard->TickDamage = 6;
        hazard->BurnDamage = 9;
        state->Hazards.push_back(hazard);
        return hazard;
    }

    // Keeps the order of the list, which runs from oldest to newest, so comparisons also show
    // which hazard the cap dropped.
    std::vector<CellKey> Cells() const {
        std::vector<CellKey> cells;
        for (const auto& hazard : state->Hazards) {
            cells.push_back(hazard->Cell);
        }
        return cells;
    }
};

TEST_F(HazardTest, NothingSpillsIntoTheAirUnderACoverOrWithoutCycles) {
    Put({0, 0, 1}, "rock");
    Put({0, 0, 2}, "rock");
    EffectContext& c = Context();
    // The column (1, 0) has rock at layer 0 only, so an impact at layer 3 has no cell to burn.
    EXPECT_EQ(HazardEffects::Spill(c, Site({1, 0, 3}, 0), Fire(5, 2, 1), 0, 0), 0);
    EXPECT_EQ(HazardEffects::Spill(c, Site({0, 0, 1}, 0), Fire(5, 2, 1), 0, 0), 0);
    rules->MaxHazardCycles = 0;
    // The rock at layer 2 is an open top and would take the fire, so the limit of zero cycles is
    // what stops it.
    EXPECT_EQ(HazardEffects::Spill(c, Site({0, 0, 2}, 0), Fire(5, 2, 1), 0, 0), 0);
    EXPECT_TRUE(c.Events.empty());
    EXPECT_TRUE(state->Hazards.empty());
}

TEST_F(HazardTest, TheSpreadFollowsTheWindAndStaysOnOpenSurfaces) {
    EffectContext& c = Context();
    const CellKey start{0, 0, 0};
    struct Case {
        const char* Name;
        int32_t Sector;
        EffectDef Def;
        std::vector<CellKey> Expected;
    };
    // The start comes first, then its neighbours from the wind's direction onwards; calm (-1)
    // begins at direction 0. In the two-ring case the start and six neighbours make 7 cells, and
    // the last 2 of the 9 come from the first neighbour, (1, 0).
    const Case cases[] = {
        {"calm: directions 0 to 5", -1, Fire(4, 1, 0), {{0, 0, 0}, {1, 0, 0}, {1, -1, 0}, {0, -1, 0}}},
        {"downwind first", 3, Fire(3, 1, 0), {{0, 0, 0}, {-1, 0, 0}, {-1, 1, 0}}},
        {"one cell", 0, Fire(1, 3, 0), {{0, 0, 0}}},
        {"no depth", 0, Fire(9, 0, 0), {{0, 0, 0}}},
        {"two rings deep",
         0,
         Fire(9, 2, 0),
         {{0, 0, 0}, {1, 0, 0}, {1, -1, 0}, {0, -1, 0}, {-1, 0, 0}, {-1, 1, 0}, {0, 1, 0}, {2, 0, 0}, {2, -1, 0}}},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(HazardEffects::SpreadCells(c, start, test.Def, test.Sector), test.Expected) << test.Name;
    }
    // The ruleset's limit cuts the spill's own 9 cells down to 2, and at 0 not even the start cell
    // is returned.
    rules->MaxHazardCells = 2;
    EXPECT_EQ(HazardEffects::SpreadCells(c, start, Fire(9, 3, 0), -1).size(), 2U);
    rules->MaxHazardCells = 0;
    EXPECT_TRUE(HazardEffects::SpreadCells(c, start, Fire(9, 3, 0), -1).empty());
}

TEST_F(HazardTest, TheSpreadStepsDownButNeverUpAndSkipsCoveredTops) {
    // The start stands one layer up; east is a step down, north-east a wall, the rest of the ring is level with it
    // but one column (west) is covered.
    for (const CellKey& k : {CellKey{0, 0, 1}, CellKey{0, -1, 1}, CellKey{-1, 0, 1}, CellKey{-1, 0, 2},
                             CellKey{-1, 1, 1}, CellKey{0, 1, 1}, CellKey{1, -1, 1}, CellKey{1, -1, 2}}) {
        Put(k, "rock");
    }
    // Raises the north-east column to layer 3, two above the start, so its open top is out of
    // reach for a fire that never climbs.
    Put({1, -1, 3}, "rock");
    EffectContext& c = Context();
    // No drop allowed: east (layer 0) is too far down; north-east's top at or below layer 1 is covered; west is
    // covered.
    EXPECT_EQ(HazardEffects::SpreadCells(c, {0, 0, 1}, Fire(9, 1, 0), -1),
              (std::vector<CellKey>{{0, 0, 1}, {0, -1, 1}, {-1, 1, 1}, {0, 1, 1}}));
    // With one layer of drop allowed, the eastern floor cell comes first in direction order, and
    // the limit of 2 cells ends the spread there.
    EXPECT_EQ(HazardEffects::SpreadCells(c, {0, 0, 1}, Fire(2, 1, 1), -1),
              (std::vector<CellKey>{{0, 0, 1}, {1, 0, 0}}));
}

TEST_F(HazardTest, ASpillReplacesHurtsTheTanksOnItAndTheCapDropsTheOldest) {
    rules->MaxHazardCells = 2;
    state->TurnNo = 4;
    state->LapNo = 2;
    // The tank is moved onto the second cell of the spill, so it is hit when the fire lands there.
    state->Tanks[1].Support = {1, 0, 0};
    // Lies away from the spill, so it can go only through the cap; the next hazard lies on a
    // spilled cell and is replaced.
    const auto old = Lay({-3, 3, 0}, 1, 1, 1);
    const auto covered = Lay({1, 0, 0}, 1, 1, 1);
    EffectContext& c = Context();
    ASSERT_EQ(HazardEffects::Spill(c, Site({0, 0, 0}, 0), Fire(2, 1, 0), 3, 8), 2);
    // The replaced hazard goes before its successor is added, the tank is hurt next, and the cap
    // comes last. Two old hazards plus two new ones minus the replaced one leave 3, so the cap of
    // 2 drops one more.
    EXPECT_EQ(Kinds(), (KindList{"HazardAdded", "HazardRemoved", "HazardAdded", "TankDamaged", "HazardRemoved"}));
    EXPECT_EQ(c.Events[1].Detail, "replaced");
    EXPECT_EQ(c.Events[1].Cell, covered->Cell);
    EXPECT_EQ(c.Events[2].Amount, 2);
    EXPECT_EQ(c.Events[2].Detail, "fire");
    EXPECT_EQ(c.Events[2].Seat, 0);
    EXPECT_EQ(c.Events[3].Seat, 1);
    EXPECT_EQ(c.Events[3].Amount, 12);
    EXPECT_EQ(c.Events[3].Detail, "fire");
    EXPECT_EQ(c.Events[4].Detail, "cap");
    EXPECT_EQ(c.Events[4].Cell, old->Cell);
    EXPECT_EQ(Cells(), (std::vector<CellKey>{{0, 0, 0}, {1, 0, 0}}));
    // Ids 1 and 2 went to the hazards laid by hand, so the second spilled cell has 4. Its last
    // tick lap is the current lap, which keeps it from ticking again in the lap it was made.
    const HazardState& made = *state->Hazards[1];
    EXPECT_EQ(made.Id, 4);
    EXPECT_EQ(made.OwnerSeat, 0);
    EXPECT_EQ(made.CreatedTurn, 4);
    EXPECT_EQ(made.LastTickLap, 2);
    EXPECT_EQ(made.CyclesLeft, 2);
    EXPECT_EQ(made.TickDamage, 6);
    EXPECT_EQ(made.BurnDamage, 9);

    // A cap below the spill removes the just-spilled hazards, oldest first.
    rules->MaxHazardCells = 1;
    HazardEffects::EnforceCap(c, 3, 8);
    EXPECT_EQ(Cells(), (std::vector<CellKey>{{1, 0, 0}}));
}

TEST_F(HazardTest, AHazardTicksOncePerLapAtItsOwnersTurnAndExpires) {
    // Sand has 15 hit points and each tick burns 9, so the first tick leaves 6 and the second
    // destroys the cell.
    Put({0, 0, 1}, "sand");
    state->LapNo = 3;
    const auto hazard = Lay({0, 0, 1}, 1, 2, 3);
    EffectContext& c = Context();
    HazardEffects::TickOwnedBy(c, 1, 0);
    EXPECT_TRUE(c.Events.empty()) << "not in the lap it was made";
    state->LapNo = 4;
    HazardEffects::TickOwnedBy(c, 0, 0);
    EXPECT_TRUE(c.Events.empty()) << "not at another seat's turn";
    HazardEffects::TickOwnedBy(c, 1, 1);
    // A second call in the same lap must add nothing, because the first one stored lap 4 on the
    // hazard.
    HazardEffects::TickOwnedBy(c, 1, 2);
    EXPECT_EQ(Kinds(), (KindList{"HazardTicked", "CellDamaged"}));
    // The amount is the number of cycles left after the tick, down from 2 to 1.
    EXPECT_EQ(c.Events[0].Amount, 1);
    EXPECT_EQ(c.Events[0].Detail, "fire");
    EXPECT_EQ(c.Events[0].SourceSeat, 1);
    EXPECT_EQ(c.Events[0].ProjectileId, -1);
    EXPECT_EQ(c.Events[1].Amount, 9);
    EXPECT_EQ(hazard->LastTickLap, 4);
    // The events name the owner, seat 1, as their source, yet the context has its own source seat
    // back afterwards; later effects in the same context would otherwise be credited to the wrong
    // seat.
    EXPECT_EQ(c.SourceSeat, 0);

    state->LapNo = 5;
    // This tick uses the last cycle and also burns the cell away. Removing the cell takes the
    // hazard with it, so it must not be reported a second time as expired.
    HazardEffects::TickOwnedBy(c, 1, 3);
    EXPECT_EQ(Kinds(), (KindList{"HazardTicked", "CellDamaged", "HazardTicked", "CellRemoved", "HazardRemoved"}));
    EXPECT_EQ(c.Events[3].Detail, "burnt");
    EXPECT_EQ(c.Events[4].Detail, "lost") << "the burnt cell took the hazard before it could expire";
    EXPECT_TRUE(state->Hazards.empty());
}

TEST_F(HazardTest, AHazardOfADeadOwnerTicksAtTheNextLivingSeatAndExpiresOnRock) {
    // Adds seat 2, the next living seat after the dead owner in seat 1.
    AddTank({0, 3, 0});
    state->Tanks[1].Alive = false;
    state->LapNo = 4;
    const auto hazard = Lay({0, 0, 0}, 1, 1, 3);
    EffectContext& c = Context();
    // The dead owner's own seat triggers nothing; seat 2 ticks the hazard in its place.
    HazardEffects::TickOwnedBy(c, 1, 0);
    EXPECT_TRUE(c.Events.empty());
    HazardEffects::TickOwnedBy(c, 2, 0);
    // Rock does not burn, so there is no cell damage, and the single cycle runs out. The removal
    // still carries the owner's seat 1 and not that of the seat that triggered it.
    EXPECT_EQ(Kinds(), (KindList{"HazardTicked", "HazardRemoved"}));
    EXPECT_EQ(c.Events[1].Detail, "expired");
    EXPECT_EQ(c.Events[1].Seat, 1);
    EXPECT_TRUE(state->Hazards.empty());
}

TEST_F(HazardTest, StandingInFireBurnsTheTankForTheHazardsOwner) {
    // Lies on the cell that supports tank 0, while tank 1 stands elsewhere and is not burnt.
    Lay({-3, 0, 0}, 1, 2, 1);
    EffectContext& c = Context();
    HazardEffects::BurnStanding(c, 1, 0);
    EXPECT_TRUE(c.Events.empty());
    HazardEffects::BurnStanding(c, 0, 4);
    EXPECT_EQ(Kinds(), (KindList{"TankDamaged"}));
    EXPECT_EQ(c.Events[0].Amount, 6);
    // The damage is credited to the hazard's owner and belongs to no projectile, hence -1. As with
    // ticks, the context's source seat is put back to 0.
    EXPECT_EQ(c.Events[0].SourceSeat, 1);
    EXPECT_EQ(c.Events[0].ProjectileId, -1);
    EXPECT_EQ(state->Tanks[0].Hp, 94);
    EXPECT_EQ(c.SourceSeat, 0);
}

TEST_F(HazardTest, TerrainChangesRemoveHazardsThroughTheContext) {
    Put({2, 0, 1}, "soil");
    Put({-2, 0, 1}, "soil");
    // An overhang with a gap at layer 1, the place the moved cell is pushed into later.
    Put({-1, 0, 2}, "rock");
    const auto lost = Lay({2, 0, 1}, 1, 2, 1);
    const auto smothered = Lay({0, 0, 0}, 1, 2, 1);
    const auto carried = Lay({-2, 0, 1}, 0, 2, 1);
    EffectContext& c = Context();
    // The new soil closes the open top at (0, 0, 0) and smothers the fire on it, while the removal
    // on the next line takes the burning cell itself away.
    ASSERT_TRUE(c.AddCell({0, 0, 1}, "soil", 1, 4));
    ASSERT_TRUE(c.RemoveCell({2, 0, 1}, 2, 4, "destroyed"));
    // Moved under the rock at (-1, 0, 2): carried along, then smothered.
    ASSERT_TRUE(c.MoveCell({-2, 0, 1}, {-1, 0, 1}, 3, 4));
    // Each hazard event directly follows the cell change that caused it. The moved hazard is first
    // reported at its new place and then removed there, so the last event names (-1, 0, 1).
    EXPECT_EQ(Kinds(), (KindList{"CellAdded", "HazardRemoved", "CellRemoved", "HazardRemoved", "CellMoved",
                                 "HazardMoved", "HazardRemoved"}));
    EXPECT_EQ(c.Events[1].Detail, "smothered");
    EXPECT_EQ(c.Events[1].Cell, (CellKey{0, 0, 0}));
    EXPECT_EQ(c.Events[3].Detail, "lost");
    EXPECT_EQ(c.Events[6].Detail, "smothered");
    EXPECT_EQ(c.Events[6].Cell, (CellKey{-1, 0, 1}));
    EXPECT_EQ(c.Events[6].ProjectileId, 4);
    EXPECT_TRUE(state->Hazards.empty());
    (void)lost;
    (void)smothered;
    (void)carried;
}

TEST_F(HazardTest, BurnableNeedsACellOfAListedMaterial) {
    Put({0, 0, 1}, "sand");
    rules->FireBurnsMaterials = {"sand"};
    EffectContext& c = Context();
    EXPECT_TRUE(HazardEffects::IsBurnable(c, {0, 0, 1}));
    // The floor is rock, which is not on the list, and the next check looks at an empty cell above
    // the sand.
    EXPECT_FALSE(HazardEffects::IsBurnable(c, {0, 0, 0}));
    EXPECT_FALSE(HazardEffects::IsBurnable(c, {0, 0, 2}));
    // With an empty list nothing burns, not even the sand that did a moment ago.
    rules->FireBurnsMaterials.clear();
    EXPECT_FALSE(HazardEffects::IsBurnable(c, {0, 0, 1}));
}

}  // namespace
}  // namespace tarvik
