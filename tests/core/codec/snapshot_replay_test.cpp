/*
 * Applies a server's record of one resolved action to a battle state and checks the state that
 * comes back. TeamsBefore builds the starting state and Shot builds a record from it, so that
 * cells, tanks and objects in the record refer to things the state holds. The tests then run
 * SnapshotReplay::Apply on that pair, or on a record changed in one place, and compare the new
 * state with the record, with the old state and with fields the record does not carry. Shot clones
 * the state's environment, so a record has to be made before the environment is taken away.
 */
#include <gtest/gtest.h>

#include <functional>

#include "codec_fixture.h"
#include "core/battle/codec/snapshot_replay.h"
#include "core/battle/codec/state_hasher.h"
#include "core/contracts/action_resolved.h"
#include "core/contracts/errors.h"
#include "core/rules/object_catalog.h"

namespace tarvik {
namespace {

// RoundNo 2 and the surrendered seat 1 differ from a fresh state and are not in the record, so a
// replay that rebuilt the state instead of copying it would lose them and fail.
std::shared_ptr<BattleState> TeamsBefore() {
    auto s = testing::TwoTanks();
    s->Mode = MatchMode::Teams;
    s->TeamOf = std::make_shared<const std::vector<int32_t>>(std::vector<int32_t>{0, 1});
    s->TeamCursor = std::vector<int32_t>{0, -1};
    s->RoundNo = 2;
    s->Tanks[1].Surrendered = true;
    // The record lists hazard 2 alone, so finding one hazard with id 2 afterwards proves the list
    // is replaced, not merged.
    auto old = std::make_shared<HazardState>();
    old->Id = 1;
    s->Hazards.push_back(old);
    s->Env = testing::BusyEnv();
    return s;
}

/// The server's record of a shot by seat 0: cells, tanks, a hazard, a charge, overlays, fire, objects, environment.
ActionResolved Shot(const BattleState& before) {
    ActionResolved a;
    a.Version = 2;
    a.PhaseAfter = std::string("Ended");
    a.TurnNoAfter = 2;
    a.NextSeat = 1;
    a.MovedThisTurnAfter = true;
    a.WindXAfter = -5;
    a.WindZAfter = 4;
    a.LapNo = 2;
    // The record holds this value signed and the state unsigned. With all 64 bits set, -1 here
    // must arrive as 18446744073709551615.
    a.LapActedSeats = -1;
    a.NextHazardId = 3;
    a.NextChargeId = 2;
    a.TeamCursorAfter = std::vector<int32_t>{0, 1};
    auto result = std::make_shared<MatchResult>();
    result->WinnerSeat = 0;
    a.Result = result;
    // A cell without a material is removed. (7,7,7) was empty from the start, so removing it must
    // do no harm; (1,0,1) changes from the trunk's wood to ash and loses its object id; (0,0,3) is
    // new.
    a.ChangedCells = {{{0, 0, 2}, std::nullopt, 0, 0},
                      {{7, 7, 7}, std::nullopt, 0, 0},
                      {{1, 0, 1}, std::string("ash"), 3, 0},
                      {{0, 0, 3}, std::string("dirt"), 9, 4}};
    TankSnapshot tank = before.Tanks[0].ToSnapshot();
    tank.Support = {0, 0, 1};
    tank.Hp = 55;
    tank.Ammo = {{"dirt", 1}};
    tank.Items.clear();
    tank.ShieldHp = 5;
    tank.ShieldSourceSeat = 0;
    tank.EliminatedAtVersion = 3;
    tank.BuriedSupport = CellKey(0, 0, 0);
    // No tank sits at seat 5. The replay must pass over this entry, neither throwing nor adding a
    // third tank.
    TankSnapshot ghost = tank;
    ghost.Seat = 5;
    a.TanksAfter = {tank, ghost};
    HazardSnapshot hazard;
    hazard.Id = 2;
    hazard.Kind = std::string("fire");
    hazard.Cell = {1, 0, 2};
    hazard.CyclesLeft = 3;
    a.HazardsAfter = {hazard};
    ChargeSnapshot charge;
    charge.Id = 1;
    charge.HostCell = {0, 0, 0};
    charge.FuseTurn = 4;
    a.ChargesAfter = {charge};
    // The entry without a kind takes away the water that BusyEnv put at (0,0,3).
    a.ChangedOverlays = {{{0, 0, 3}, std::nullopt, 0, 0}, {{2, 0, 0}, std::string("bush"), 4, 8}};
    // Zero burn time puts out the fire at (1,0,2); the second entry lights a cell that was not
    // burning.
    a.ChangedFire = {{{1, 0, 2}, 0, std::nullopt, -1}, {{0, 0, 1}, 3, std::string("material"), 0}};
    // Object 1 is the fixture's tree and is updated in place, keeping the height and variant that
    // the record lacks. Objects 8, 9 and 10 are unknown to the state, so they are created and need
    // a height from elsewhere.
    a.ChangedObjects = {{1, std::string("felled"), 2, std::string("tree.m"), {1, 0, 2}},
                        {8, std::string("placed"), -1, std::string("rod"), {2, 0, 0}},
                        {9, std::string("placed"), -1, std::string("boulder"), {3, 0, 0}},
                        {10, std::string("destroyed"), -1, std::string("crate"), {4, 0, 0}}};
    EnvState after = before.Env->Clone();
    after.PhaseNo = 6;
    after.Sky = Sky::Rain;
    a.EnvAfter = after.SerializePublic();
    return a;
}

TEST(SnapshotReplayTest, WritesEveryCarriedFieldAndKeepsTheRest) {
    const auto before = TeamsBefore();
    // Taken before the replay, so that a write reaching the input state through a shared pointer
    // shows up as a different hash.
    const std::string beforeHash = StateHasher::Compute(*before);
    const ActionResolved a = Shot(*before);
    const auto s = SnapshotReplay::Apply(*before, a);

    EXPECT_EQ(StateHasher::Compute(*before), beforeHash);
    EXPECT_EQ(s->Phase, "Ended");
    EXPECT_EQ(s->Version, 2);
    EXPECT_EQ(s->TurnNo, 2);
    EXPECT_EQ(s->CurrentSeat, 1);
    EXPECT_TRUE(s->MovedThisTurn);
    EXPECT_EQ(s->WindX, -5);
    EXPECT_EQ(s->WindZ, 4);
    EXPECT_EQ(s->LapNo, 2);
    EXPECT_EQ(s->LapActedSeats, 18446744073709551615ull);
    EXPECT_EQ(s->NextHazardId, 3);
    EXPECT_EQ(s->NextChargeId, 2);
    EXPECT_EQ(s->TeamCursor, (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(s->Result->WinnerSeat, 0);
    // Different pointers mean that the state owns a copy of the result, so later changes to one do
    // not reach the other.
    EXPECT_NE(s->Result, a.Result);
    // Not carried: kept from before.
    EXPECT_EQ(s->RoundNo, 2);
    EXPECT_EQ(s->Seed, before->Seed);
    EXPECT_EQ(s->TeamOf, before->TeamOf);
    EXPECT_EQ(*s->RulesetId, "rules-test");
    EXPECT_TRUE(s->Tanks[1].Surrendered);

    EXPECT_FALSE(s->Terrain.IsSolid({0, 0, 2}));
    EXPECT_FALSE(s->Terrain.IsSolid({7, 7, 7}));
    EXPECT_EQ(s->Terrain.TryGet({1, 0, 1}), TerrainCell("ash", 3));
    EXPECT_EQ(s->Terrain.TryGet({0, 0, 3}), TerrainCell("dirt", 9, 4));

    const TankState& t = s->Tanks[0];
    EXPECT_EQ(t.Support, CellKey(0, 0, 1));
    EXPECT_EQ(t.BuriedSupport, CellKey(0, 0, 0));
    EXPECT_EQ(t.Hp, 55);
    EXPECT_EQ(t.ShieldHp, 5);
    EXPECT_EQ(t.ShieldSourceSeat, 0);
    EXPECT_EQ(t.EliminatedAtVersion, 3);
    EXPECT_EQ(t.Ammo, (TankState::CountMap{{"dirt", 1}}));
    EXPECT_TRUE(t.Items.empty());
    EXPECT_EQ(s->Tanks[1].Hp, before->Tanks[1].Hp);
    EXPECT_EQ(s->Tanks.size(), 2u);

    ASSERT_EQ(s->Hazards.size(), 1u);
    EXPECT_EQ(s->Hazards[0]->Id, 2);
    ASSERT_EQ(s->Charges.size(), 1u);
    EXPECT_EQ(s->Charges[0]->FuseTurn, 4);

    const EnvState& env = *s->Env;
    EXPECT_FALSE(env.Overlay.TryGet({0, 0, 3}).has_value());
    EXPECT_EQ(env.Overlay.TryGet({2, 0, 0}), OverlayCell(OverlayKind::Bush, 4, 8));
    EXPECT_FALSE(env.Fire.Contains({1, 0, 2}));
    EXPECT_EQ(env.Fire.TryGet({0, 0, 1}), FireCell(3, FireKind::Material, 0));
    const MapObject* tree = env.Objects.Get(1);
    EXPECT_EQ(tree->State, "felled");
    EXPECT_EQ(tree->Base, CellKey(1, 0, 2));
    EXPECT_EQ(tree->Height, 3);
    EXPECT_EQ(tree->Variant, "birch");
    EXPECT_EQ(env.Objects.Get(8)->Height, 2);
    EXPECT_EQ(env.Objects.Get(8)->State, "ok");
    // The expected height is read from the catalog, so this check follows a change to the
    // boulder's entry.
    EXPECT_EQ(env.Objects.Get(9)->Height, EnvReplay::Catalog().TryGet("boulder")->Height);
    EXPECT_EQ(env.Objects.Get(10)->Height, 1);
    EXPECT_EQ(env.Objects.Get(10)->State, "destroyed");
    EXPECT_EQ(env.PhaseNo, 6);
    EXPECT_EQ(env.Sky, Sky::Rain);
    // The public text leaves the hidden fields as they were.
    EXPECT_EQ(env.WeatherCounter, 99u);
    EXPECT_EQ(before->Env->PhaseNo, 0);
    EXPECT_TRUE(before->Env->Overlay.TryGet({0, 0, 3}).has_value());
}

TEST(SnapshotReplayTest, WithoutEnvironmentTextTheScalarsStay) {
    auto before = TeamsBefore();
    before->Env->Status[0].emplace("blind", StatusEntry(2, 1));
    ActionResolved a = Shot(*before);
    // The text would have brought PhaseNo 6. Without it PhaseNo stays 0 and the status stays, yet
    // the change lists still apply, as object 8 shows.
    a.EnvAfter.reset();
    const auto s = SnapshotReplay::Apply(*before, a);
    EXPECT_EQ(s->Env->PhaseNo, 0);
    EXPECT_EQ(s->Env->Status.at(0).size(), 1u);
    EXPECT_EQ(s->Env->Objects.Get(8)->Height, 2);

    // With a text, statuses it does not list are gone.
    EnvState cured = before->Env->Clone();
    cured.Status.clear();
    a.EnvAfter = cured.SerializePublic();
    EXPECT_EQ(SnapshotReplay::Apply(*before, a)->Env->Status.count(0), 0u);

    // A state without an environment ignores the environment's lists.
    before->Env = nullptr;
    // The record still carries an environment text and lists, and none of them may create an
    // environment.
    EXPECT_EQ(SnapshotReplay::Apply(*before, a)->Env, nullptr);
}

TEST(SnapshotReplayTest, SeatsAndTeamsFromTheServerAreChecked) {
    const auto before = TeamsBefore();
    // Each entry spoils one value of a record that is otherwise accepted. With two tanks the valid
    // seats are 0 and 1, so 2 and -1 lie just outside; with two teams the cursor needs two
    // entries, so one and three both fail, and so does an entry naming seat 5.
    const std::vector<std::function<void(ActionResolved&)>> bad = {
        [](ActionResolved& a) { a.NextSeat = 2; },
        [](ActionResolved& a) { a.NextSeat = -1; },
        [](ActionResolved& a) { a.TeamCursorAfter = std::vector<int32_t>{0}; },
        [](ActionResolved& a) {
            a.TeamCursorAfter = std::vector<int32_t>{0, 5};
        },
        [](ActionResolved& a) {
            a.TeamCursorAfter = std::vector<int32_t>{0, 1, 1};
        },
    };
    for (size_t i = 0; i < bad.size(); ++i) {
        ActionResolved a = Shot(*before);
        bad[i](a);
        // The index is printed because the lambdas have no names to tell which case failed.
        EXPECT_THROW((void)SnapshotReplay::Apply(*before, a), FormatError) << i;
    }
    ActionResolved a = Shot(*before);
    // A missing cursor is accepted and clears the one the state had, unlike a cursor of the wrong
    // length.
    a.TeamCursorAfter.reset();
    EXPECT_FALSE(SnapshotReplay::Apply(*before, a)->TeamCursor.has_value());
}

TEST(SnapshotReplayTest, ApplyTankIgnoresAMissingTank) {
    TankSnapshot snap;
    snap.Hp = 3;
    // There is nothing to compare here; the call passes by returning without touching the null
    // tank.
    SnapshotReplay::ApplyTank(nullptr, snap);
    TankState tank;
    tank.Seat = 4;
    tank.Surrendered = true;
    tank.Items = {{"airbrake", 0}};
    // Seat and Surrendered stay with the tank. Alive comes from the snapshot's default, and the
    // whole item map is replaced, so even an entry with count 0 disappears.
    SnapshotReplay::ApplyTank(&tank, snap);
    EXPECT_EQ(tank.Seat, 4);
    EXPECT_TRUE(tank.Surrendered);
    EXPECT_FALSE(tank.Alive);
    EXPECT_TRUE(tank.Items.empty());
}

}  // namespace
}  // namespace tarvik
