/*
 * Checks how the JSON of an action event is read back into an ActionResolved record. One test
 * fills a record, writes it with the contracts' writer, reads it and writes it again, which holds
 * reader and writer to the same wire shape. The others feed short hand-written JSON with members
 * missing, mistyped or too short and pin the value that comes out. They all go through Read, which
 * parses the text and passes the view on, and they share no state.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "client/net/json_view.h"
#include "client/services/online/match/action_event_reader.h"
#include "core/contracts/action_resolved.h"
#include "core/contracts/action_resolved_json.h"

namespace tarvik {
namespace {

// An action that uses every member the event writer knows.
ActionResolved FullAction() {
    // A member that held its default here would pass the round trip even if the reader dropped it.
    // So LapNo 4, NextHazardId 4 and NextChargeId 3 differ from the default 1 pinned further down.
    // Keep that in mind when adding a member.
    ActionResolved a;
    a.Version = 41;
    a.TurnNo = 9;
    a.Seat = 2;
    a.CommandType = "Fire";
    EffectEvent fired;
    fired.Kind = "Fired";
    fired.Tick = 0;
    fired.ProjectileId = 1;
    fired.Seat = 2;
    fired.Cell = CellKey(1, -2, 3);
    fired.AimYaw10 = 1800;
    fired.AimPitch10 = 450;
    a.OrderedEffects.push_back(fired);
    EffectEvent hit;
    hit.Kind = "Damage";
    hit.Tick = 37;
    hit.Seat = 0;
    hit.Cell = CellKey(4, 0, 1);
    hit.ToCell = CellKey(5, 0, 1);
    hit.Amount = 25;
    hit.Detail = "direct";
    hit.SourceSeat = 2;
    hit.Stage = "world";
    a.OrderedEffects.push_back(hit);
    // One change without a material and one with it cover both forms of the optional; nullopt must
    // not come back as an empty text.
    a.ChangedCells.push_back({CellKey(4, 0, 1), std::nullopt, 0, 0});
    a.ChangedCells.push_back({CellKey(4, 0, 2), std::string("dirt"), 12, 3});
    TankSnapshot tank;
    tank.Seat = 0;
    tank.Support = CellKey(4, 0, 0);
    tank.BuriedSupport = CellKey(4, 0, -1);
    tank.Hp = 55;
    tank.Fuel = 30;
    tank.Alive = true;
    tank.YawDeg = 270;
    tank.Ammo = {{"dirt", 2}, {"standard", -1}};
    tank.Items = {{"shield", 1}};
    tank.FuelBonus = 5;
    tank.MoveBonus = 1;
    tank.ShieldHp = 10;
    tank.ShieldSourceSeat = 2;
    tank.ItemUsesThisTurn = 2;
    tank.EliminatedAtVersion = 0;
    a.TanksAfter.push_back(tank);
    a.HazardsAfter.push_back({3, std::string("fire"), 2, CellKey(1, 1, 0), 2, 8, 4, 6, 7});
    a.ChargesAfter.push_back({2, 1, CellKey(0, 2, 1), 11, 9, 2, 30, 40});
    a.PhaseAfter = "Aim";
    a.NextSeat = 0;
    a.WindXAfter = 3;
    a.WindZAfter = -1;
    a.StateHash = "abc123";
    auto result = std::make_shared<MatchResult>();
    result->WinnerSeat = 2;
    result->Reason = "last_tank";
    result->Placements.push_back({2, 1, 1, 3.0});
    result->Placements.push_back({0, 0, 2, 1.5});
    a.Result = result;
    // The order counts: the round-trip test looks for the missing kind at index 1.
    a.ChangedOverlays.push_back({CellKey(2, 2, 1), std::string("grass"), 4, 0});
    a.ChangedOverlays.push_back({CellKey(2, 3, 1), std::nullopt, 0, 0});
    a.ChangedFire.push_back({CellKey(1, 1, 0), 3, std::string("surface"), 2});
    a.ChangedObjects.push_back({7, std::string("felled"), 4, std::string("tree"), CellKey(3, 3, 1)});
    WorldInfo world;
    world.Lap = 3;
    world.Sky = "rain";
    world.SkyPhasesLeft = 2;
    world.WetLevel = 1;
    world.SeaLevel = 4;
    world.WindMax = 6;
    world.Forecast = {"rain", "clear"};
    world.Pending.push_back({std::string("quake"), CellKey(1, 2, 0), 3, 20});
    a.World = world;
    a.EnvAfter = "env:1;sky=rain";
    // Differs from TurnNo, 9, because the reader can fall back to the event's own turn. With equal
    // numbers a lost TurnNoAfter would not show.
    a.TurnNoAfter = 10;
    a.MovedThisTurnAfter = true;
    a.LapNo = 4;
    a.LapActedSeats = 5;
    a.NextHazardId = 4;
    a.NextChargeId = 3;
    a.TeamCursorAfter = std::vector<std::int32_t>{1, 0};
    return a;
}

std::shared_ptr<ActionResolved> Read(const std::string& json) {
    return ActionResolvedReader::Read(JsonView::Parse(json));
}

// Texts are compared rather than records, so a member the reader loses or alters changes the
// second text. That covers just what the writer puts out, hence the direct checks on single fields
// after it.
TEST(ActionEventReaderTest, AnEventOfTheContractsWriterReadsBackFieldForField) {
    const std::string written = ActionResolvedJson::Write(FullAction());
    const std::shared_ptr<ActionResolved> read = Read(written);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(ActionResolvedJson::Write(*read), written);
    EXPECT_EQ(read->TanksAfter.at(0).ItemUsesThisTurn, 2);
    EXPECT_EQ(read->ChangedCells.at(0).Material, std::nullopt);
    EXPECT_EQ(read->ChangedOverlays.at(1).Kind, std::nullopt);
    ASSERT_NE(read->Result, nullptr);
    EXPECT_EQ(read->Result->Placements.size(), 2u);
}

// The three roots are valid JSON, so the null result comes from the kind of the root and not from
// a parse failure.
TEST(ActionEventReaderTest, AnActionThatIsNoObjectGivesNothing) {
    EXPECT_EQ(Read("[1,2]"), nullptr);
    EXPECT_EQ(Read(R"("action")"), nullptr);
    EXPECT_EQ(Read("null"), nullptr);
}

// Containers of the wrong kind count as missing: "x" gives no changed cells and [] gives no world.
// List elements are treated differently: even the bare 7 in tanksAfter stays as a tank with
// default members, so positions in the list still match the wire.
TEST(ActionEventReaderTest, MissingMembersTakeTheRecordsDefaults) {
    const std::shared_ptr<ActionResolved> a =
        Read(R"({"turnNo":6,"orderedEffects":[{}],"tanksAfter":[7],"hazards":[{}],"charges":[{}],
                 "changedFire":[{}],"changedObjects":[{}],"changedCells":"x","world":[]})");
    ASSERT_NE(a, nullptr);
    // -1 stands for no seat, since 0 is a seat that can act.
    EXPECT_EQ(a->Seat, -1);
    // The event's turnNo is 6, yet this stays 0 because there is no battle object.
    EXPECT_EQ(a->TurnNoAfter, 0);
    EXPECT_EQ(a->LapNo, 1);
    EXPECT_EQ(a->NextHazardId, 1);
    EXPECT_EQ(a->NextChargeId, 1);
    EXPECT_EQ(a->TeamCursorAfter, std::nullopt);
    EXPECT_EQ(a->Result, nullptr);
    EXPECT_FALSE(a->World.has_value());
    EXPECT_TRUE(a->ChangedCells.empty());
    const EffectEvent& e = a->OrderedEffects.at(0);
    EXPECT_EQ(e.ProjectileId, -1);
    EXPECT_EQ(e.Seat, -1);
    EXPECT_EQ(e.Cell, std::nullopt);
    EXPECT_EQ(e.AimYaw10, std::nullopt);
    EXPECT_EQ(a->TanksAfter.at(0).ShieldSourceSeat, -1);
    // A plain CellKey falls back to the zero cell, while the optional cell of an effect above
    // stays nullopt.
    EXPECT_EQ(a->TanksAfter.at(0).Support, CellKey(0, 0, 0));
    EXPECT_EQ(a->HazardsAfter.at(0).OwnerSeat, -1);
    EXPECT_EQ(a->ChargesAfter.at(0).OwnerSeat, -1);
    EXPECT_EQ(a->ChangedFire.at(0).Cell, CellKey(0, 0, 0));
    EXPECT_EQ(a->ChangedFire.at(0).Owner, -1);
    EXPECT_EQ(a->ChangedObjects.at(0).Dir, -1);
}

// A battle object switches the bookkeeping on, and its missing turn then falls back to the event's
// 6. The number 5 is no object, so it counts as no battle and TurnNoAfter keeps 0.
TEST(ActionEventReaderTest, BookkeepingDefaultsItsTurnToTheEvents) {
    const std::shared_ptr<ActionResolved> a = Read(R"({"turnNo":6,"battle":{"lapNo":3}})");
    EXPECT_EQ(a->TurnNoAfter, 6);
    EXPECT_EQ(a->LapNo, 3);
    EXPECT_EQ(Read(R"({"turnNo":6,"battle":5})")->TurnNoAfter, 0);
}

// The pair is taken whole or not at all: [3] does not set X to 3, a third element voids the first
// two, and a text is not split at its comma.
TEST(ActionEventReaderTest, WindNeedsExactlyTwoElements) {
    struct Case {
        const char* Wind;
        int X;
        int Z;
    };
    const Case cases[] = {{"[3,-1]", 3, -1}, {"[3]", 0, 0}, {"[3,-1,2]", 0, 0}, {"\"3,-1\"", 0, 0}};
    for (const Case& c : cases) {
        const std::shared_ptr<ActionResolved> a = Read(std::string(R"({"windAfter":)") + c.Wind + "}");
        EXPECT_EQ(a->WindXAfter, c.X) << c.Wind;
        EXPECT_EQ(a->WindZAfter, c.Z) << c.Wind;
    }
}

// Elements are read by position: three coordinates, the kind, then two more values, the last being
// ObjectId. Of the four entries two remain. The first has only five elements and the third is an
// object, so both are skipped, while the seventh element, 99, is ignored.
TEST(ActionEventReaderTest, OverlayChangesArePositionalAndShortOnesAreSkipped) {
    const std::shared_ptr<ActionResolved> a =
        Read(R"({"changedOverlays":[[1,2,3,"moss",4],[1,2,3,"moss",4,5,99],{"cell":[1,2,3]},[0,0,0,null,0,0]]})");
    ASSERT_EQ(a->ChangedOverlays.size(), 2u);
    EXPECT_EQ(a->ChangedOverlays[0].Cell, CellKey(1, 2, 3));
    EXPECT_EQ(a->ChangedOverlays[0].Kind, "moss");
    EXPECT_EQ(a->ChangedOverlays[0].ObjectId, 5);
    EXPECT_EQ(a->ChangedOverlays[1].Kind, std::nullopt);
}

// Entries that are no text are converted, not dropped: 5 becomes "5" and null becomes "", so the
// forecast keeps its length and order.
TEST(ActionEventReaderTest, TheForecastKeepsOneEntryPerElement) {
    const std::shared_ptr<ActionResolved> a =
        Read(R"({"world":{"forecast":["rain",5,null],"seaTarget":"3","pending":[{"center":[1,2]},{}]}})");
    ASSERT_TRUE(a->World.has_value());
    EXPECT_EQ(a->World->Forecast, (std::vector<std::string>{"rain", "5", ""}));
    EXPECT_EQ(a->World->SeaTarget, 3);
    EXPECT_EQ(a->World->SeaLevel, std::nullopt);
    ASSERT_EQ(a->World->Pending.size(), 2u);
    // Two coordinates are enough for a center and the third becomes 0, but a missing center stays
    // nullopt.
    EXPECT_EQ(a->World->Pending[0].Center, CellKey(1, 2, 0));
    EXPECT_EQ(a->World->Pending[1].Center, std::nullopt);
}

// Bad members inside the result do not void it, as the reason still arrives. A result that is no
// object does, so [1] gives null.
TEST(ActionEventReaderTest, AResultWithBadPlacementsIsStillRead) {
    const std::shared_ptr<ActionResolved> a =
        Read(R"({"result":{"winnerSeat":"x","reason":"draw","placements":[{"seat":1},"bad"]}})");
    ASSERT_NE(a->Result, nullptr);
    EXPECT_EQ(a->Result->Reason, "draw");
    EXPECT_EQ(Read(R"({"result":[1]})")->Result, nullptr);
}

}  // namespace
}  // namespace tarvik
