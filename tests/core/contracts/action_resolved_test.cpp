/*
 * Checks the record of a resolved action: its default values, its debugging text, its match result
 * and the JSON written from it. EffectJson and TankJson render one element alone, so the rules for
 * leaving out keys can be tested without a whole record around them. The last two tests render
 * complete records, first a sparse one and then a full one, and so fix the order of the keys as
 * well as their presence. Expected strings are compared exactly, so moving a key fails just as a
 * wrong value does.
 */
#include "core/contracts/action_resolved.h"

#include <gtest/gtest.h>

#include "core/contracts/action_resolved_json.h"
#include "core/contracts/effect_kinds.h"
#include "core/json/json_writer.h"

namespace tarvik {
namespace {

std::string EffectJson(const EffectEvent& e) {
    JsonWriter w;
    ActionResolvedJson::WriteEffect(w, e);
    return w.ToString();
}

std::string TankJson(const TankSnapshot& t) {
    JsonWriter w;
    ActionResolvedJson::WriteTank(w, t);
    return w.ToString();
}

// Seat, owner and projectile default to -1 because 0 is a real seat or projectile, while laps and
// ids count from 1.
TEST(ActionResolvedTest, ConstructorDefaults) {
    const ActionResolved a;
    EXPECT_EQ(a.LapNo, 1);
    EXPECT_EQ(a.NextHazardId, 1);
    EXPECT_EQ(a.NextChargeId, 1);
    EXPECT_EQ(a.Result, nullptr);
    EXPECT_FALSE(a.World.has_value());
    EXPECT_FALSE(a.EnvAfter.has_value());
    EXPECT_FALSE(a.TeamCursorAfter.has_value());
    const EffectEvent e;
    EXPECT_EQ(e.ProjectileId, -1);
    EXPECT_EQ(e.Seat, -1);
    EXPECT_EQ(FireChange().Owner, -1);
    EXPECT_EQ(ObjectChange().Dir, -1);
    EXPECT_EQ(TankSnapshot().ShieldSourceSeat, -1);
    // The count and the last entry, index 74 of 75, are checked together, so adding or dropping a
    // kind must be matched here.
    EXPECT_EQ(EffectKinds::All.size(), 75u);
    EXPECT_EQ(EffectKinds::All[74], "TankRelocated");
    EXPECT_EQ(EffectKinds::TankDamaged, "TankDamaged");
}

TEST(ActionResolvedTest, EmittedEventsKeepTheirAddressWhileTheListGrows) {
    ActionResolved a;
    // This reference is held while a thousand more events are appended. A std::vector would move
    // its elements as it grows and leave the reference dangling, so the list must be a container
    // that keeps elements in place when appending, as std::deque does.
    EffectEvent& first = a.OrderedEffects.emplace_back();
    for (int i = 0; i < 1000; ++i) {
        a.OrderedEffects.emplace_back();
    }
    first.Amount = 7;
    EXPECT_EQ(a.OrderedEffects.front().Amount, 7);
}

TEST(ActionResolvedTest, EventTextForDebugging) {
    EffectEvent e;
    e.Kind = "TankPushed";
    e.Tick = 4;
    e.Seat = 1;
    e.Cell = CellKey(1, 2, 3);
    e.ToCell = CellKey(0, 2, 3);
    e.Detail = "hurl";
    // The order is kind, tick, projectile, seat, the two cells, amount and detail. The projectile
    // was not set, hence p-1.
    EXPECT_EQ(e.ToString(), "TankPushed@4 p-1 s1 (1,2,3)->(0,2,3) 0 hurl");
    // Missing cells leave nothing on either side of the arrow, and the empty detail leaves a
    // trailing space.
    EXPECT_EQ(EffectEvent().ToString(), "@0 p-1 s-1 -> 0 ");
}

TEST(MatchResultTest, DrawsPlacementsAndClones) {
    MatchResult r;
    EXPECT_TRUE(r.IsDraw());
    // Team 0 is a real winner, so the draw check must compare with the unset value and not with
    // zero.
    r.WinnerTeam = 0;
    EXPECT_FALSE(r.IsDraw());
    // Seat 2 is listed twice, with placements 1 and 3, and PlacementOf returns the first match.
    // Seat 5 is not listed and gives null.
    r.Placements = {{2, 0, 1, 1.5}, {2, 0, 3, 0}, {0, 1, 2, 2}};
    EXPECT_EQ(r.PlacementOf(2)->Placement, 1);
    EXPECT_EQ(r.PlacementOf(5), nullptr);
    // The clone owns its placements, so setting points to 9 in it leaves 1.5 in the original.
    MatchResult copy = r.Clone();
    copy.Placements[0].Points = 9;
    EXPECT_EQ(r.Placements[0].Points, 1.5);
}

TEST(ActionResolvedJsonTest, EffectsWriteOnlyTheirMeaningfulKeys) {
    EffectEvent damage;
    damage.Kind = "TankDamaged";
    damage.Tick = 12;
    // Projectile 0 must be written, since the value that leaves the key out is -1.
    damage.ProjectileId = 0;
    damage.Seat = 2;
    damage.Amount = 25;
    damage.Detail = "blast";
    EXPECT_EQ(EffectJson(damage),
              R"({"kind":"TankDamaged","tick":12,"projectileId":0,"seat":2,"amount":25,"detail":"blast"})");
    EffectEvent world;
    world.Kind = "FireSpread";
    // Here the source seat is written even at -1, whereas Seat, still at its default of -1, is
    // left out.
    world.SourceSeat = -1;
    world.Stage = "world";
    world.Amount = -3;
    EXPECT_EQ(EffectJson(world), R"({"kind":"FireSpread","tick":0,"sourceSeat":-1,"amount":-3,"stage":"world"})");
    EffectEvent fired;
    fired.Kind = "Fired";
    fired.Seat = 0;
    fired.Cell = CellKey(1, -1, 2);
    // A cell is written because it is present, so the origin must appear as [0,0,0] and not be
    // taken for an empty value.
    fired.ToCell = CellKey(0, 0, 0);
    fired.AimYaw10 = 450;
    fired.AimPitch10 = 300;
    EXPECT_EQ(EffectJson(fired),
              R"({"kind":"Fired","tick":0,"seat":0,"cell":[1,-1,2],"toCell":[0,0,0],"aimYaw10":450,"aimPitch10":300})");
    // Kind and tick remain even in an empty event, the kind as null.
    EXPECT_EQ(EffectJson(EffectEvent()), R"({"kind":null,"tick":0})");
}

TEST(ActionResolvedJsonTest, TanksWriteShieldsAndBonusesOnlyWhenSet) {
    TankSnapshot t;
    t.Seat = 1;
    t.Support = CellKey(2, 0, 5);
    t.Hp = 80;
    t.Fuel = 40;
    t.Alive = true;
    t.YawDeg = -90;
    // The names are given out of order and must come out sorted. One holds a quote to check
    // escaping of keys, and its count of 0 is kept.
    t.Ammo = {{"mortar", 2}, {"drill", 1}, {"a\"b", 0}};
    EXPECT_EQ(TankJson(t), R"({"seat":1,"support":[2,0,5],"hp":80,"fuel":40,"alive":true,"yawDeg":-90,)"
                           R"("ammo":{"a\"b":0,"drill":1,"mortar":2},"items":{}})");
    t.Ammo.clear();
    t.Items = {{"shield", 1}};
    // The bonuses were zero in the first text and had no keys; a negative bonus counts as set.
    t.FuelBonus = 5;
    t.MoveBonus = -1;
    // Shield points bring the source seat with them, even when that is -1.
    t.ShieldHp = 5;
    t.ItemUsesThisTurn = 1;
    // The version exceeds 32 bits, so a narrower conversion on the way to the text would be seen.
    t.EliminatedAtVersion = 9000000000;
    t.BuriedSupport = CellKey(2, 0, 4);
    EXPECT_EQ(TankJson(t), R"({"seat":1,"support":[2,0,5],"hp":80,"fuel":40,"alive":true,"yawDeg":-90,)"
                           R"("ammo":{},"items":{"shield":1},"fuelBonus":5,"moveBonus":-1,"shieldHp":5,)"
                           R"("shieldSourceSeat":-1,"itemUses":1,"eliminatedAtVersion":9000000000,)"
                           R"("buriedSupport":[2,0,4]})");
}

TEST(ActionResolvedJsonTest, AMoveWithoutEnvironmentWritesTheFixedKeysOnly) {
    ActionResolved a;
    a.Version = 7;
    a.TurnNo = 2;
    a.Seat = 1;
    a.CommandType = "Move";
    EffectEvent& moved = a.OrderedEffects.emplace_back();
    moved.Kind = "Moved";
    moved.Tick = 1;
    moved.Seat = 1;
    // A removed cell keeps its material key as null. The object id is written for the second cell,
    // where it is 3, and not for this one, where it is 0.
    a.ChangedCells.push_back({CellKey(0, 0, 1), std::nullopt, 0, 0});
    a.ChangedCells.push_back({CellKey(0, 1, 1), "rock", 50, 3});
    a.PhaseAfter = "Aim";
    a.NextSeat = 0;
    a.WindXAfter = -3;
    a.WindZAfter = 4;
    // The record has two turn numbers: TurnNo 2 at the top is the action's own, and this 3 goes
    // into the "battle" part.
    a.TurnNoAfter = 3;
    a.LapActedSeats = 3;
    // Empty hazard, charge, overlay, fire and object lists leave no key, but the empty tank list
    // is still written as [], and the missing hash and result as null.
    EXPECT_EQ(ActionResolvedJson::Write(a),
              R"({"version":7,"turnNo":2,"seat":1,"commandType":"Move",)"
              R"("orderedEffects":[{"kind":"Moved","tick":1,"seat":1}],)"
              R"("changedCells":[{"cell":[0,0,1],"material":null,"durability":0},)"
              R"({"cell":[0,1,1],"material":"rock","durability":50,"objectId":3}],"tanksAfter":[],)"
              R"("phaseAfter":"Aim","nextSeat":0,"windAfter":[-3,4],)"
              R"("battle":{"turnNo":3,"moved":false,"lapNo":1,"lapActedSeats":3,"nextHazardId":1,"nextChargeId":1},)"
              R"("stateHash":null,"result":null})");
}

TEST(ActionResolvedJsonTest, EnvironmentHazardsAndResultInTheirPlaces) {
    ActionResolved a;
    // The values are matched to members by position, and several have the same type, so reordering
    // the struct would swap them without a compile error. The JSON order differs too: 3 is
    // cyclesLeft and 2 is createdTurn.
    a.HazardsAfter.push_back({4, "mine", 0, CellKey(1, 1, 1), 3, 2, 1, 10, 5});
    a.ChargesAfter.push_back({2, 1, CellKey(0, 0, 2), 5, 3, 2, 40, 30});
    // Overlays are written as flat arrays, unlike the other changes, so each place counts and a
    // removed overlay still writes null and its zeros.
    a.ChangedOverlays.push_back({CellKey(1, 2, 3), "water", 1, 0});
    a.ChangedOverlays.push_back({CellKey(1, 2, 4), std::nullopt, 0, 0});
    a.ChangedFire.push_back({CellKey(0, 0, 1), 0, std::nullopt, -1});
    a.ChangedObjects.push_back({7, "felled", 2, "tree_big", CellKey(3, 3, 1)});
    // With no direction and no type, the entry shrinks to its id and change, and the base cell is
    // dropped as well.
    a.ChangedObjects.push_back({8, "destroyed", -1, std::nullopt, CellKey()});
    WorldInfo world;
    world.Lap = 2;
    world.Sky = "rain";
    world.SkyPhasesLeft = 1;
    world.WindMax = 6;
    world.Forecast = {"rain", "clear"};
    // The center keeps the first two coordinates, so (4,-2,7) becomes [4,-2]. The radius is
    // written and the zero value is not; the quake below shows the reverse.
    world.Pending.push_back({"strikeZone", CellKey(4, -2, 7), 2, 0});
    world.Pending.push_back({"quake", std::nullopt, 0, 3});
    a.World = world;
    a.EnvAfter = "mode=2 tg=127";
    a.StateHash = "ab12";
    // A cursor that is present but empty is written as [], while the unset one in the test above
    // leaves no key.
    a.TeamCursorAfter = std::vector<int32_t>{};
    auto result = std::make_shared<MatchResult>();
    result->WinnerSeat = 1;
    result->Reason = "last_standing";
    // Whole points are written without a fraction: 2 stays 2, next to 1.5.
    result->Placements = {{1, 1, 1, 1.5}, {0, 0, 2, 2}};
    a.Result = result;
    const std::string text = ActionResolvedJson::Write(a);
    EXPECT_EQ(text,
              R"({"version":0,"turnNo":0,"seat":0,"commandType":null,"orderedEffects":[],"changedCells":[],)"
              R"("tanksAfter":[],"hazards":[{"id":4,"kind":"mine","ownerSeat":0,"cell":[1,1,1],"cyclesLeft":3,)"
              R"("createdTurn":2,"lastTickLap":1,"tickDamage":10,"burnDamage":5}],)"
              R"("charges":[{"id":2,"ownerSeat":1,"hostCell":[0,0,2],"fuseTurn":5,"plantedTurn":3,"radius":2,)"
              R"("cellDamage":40,"tankDamage":30}],"changedOverlays":[[1,2,3,"water",1,0],[1,2,4,null,0,0]],)"
              R"("changedFire":[{"cell":[0,0,1],"burnLeft":0,"kind":null,"owner":-1}],)"
              R"("changedObjects":[{"id":7,"change":"felled","dir":2,"type":"tree_big","base":[3,3,1]},)"
              R"({"id":8,"change":"destroyed"}],)"
              R"("world":{"lap":2,"sky":"rain","skyPhasesLeft":1,"wetLevel":0,"seaLevel":null,"seaTarget":null,)"
              R"("windMax":6,"forecast":["rain","clear"],"pending":[{"kind":"strikeZone","center":[4,-2],)"
              R"("radius":2},{"kind":"quake","value":3}]},"env":"mode=2 tg=127","phaseAfter":null,"nextSeat":0,)"
              R"("windAfter":[0,0],"battle":{"turnNo":0,"moved":false,"lapNo":1,"lapActedSeats":0,)"
              R"("nextHazardId":1,"nextChargeId":1,"teamCursor":[]},"stateHash":"ab12",)"
              R"("result":{"winnerSeat":1,"reason":"last_standing","winnerTeam":-1,"placements":[)"
              R"({"seat":1,"team":1,"placement":1,"points":1.5},{"seat":0,"team":0,"placement":2,"points":2}]}})");
}

}  // namespace
}  // namespace tarvik
