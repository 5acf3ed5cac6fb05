// AI matches played through the battle world with every weapon in the tanks' racks, on maps with weather and
// hazards: every event is presented once, every playback ends, and afterwards the views equal the state.
#include <algorithm>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/world/env/env_view.h"
#include "client/world/env/weather_view.h"
#include "client/world/scene/world_space.h"
#include "client/world/terrain/tank_view.h"
#include "client/world/terrain/terrain_view.h"
#include "core/ai/ai_profile.h"
#include "core/battle/state/tank_state.h"
#include "core/contracts/game_command.h"
#include "core/env/state/env_state.h"
#include "core/rules/weapon_catalog.h"
#include "core/rules/weapon_def.h"
#include "core/terrain/terrain_cell.h"
#include "host/scene/scene_object.h"
#include "world_fixture.h"

namespace tarvik {
namespace {

// A turn runs in a fixed order: NextAction submits a command to the battle, the world plays the
// result, and ExpectViewsMatch compares the views with the state in that result. The battle is
// thus already ahead while the world still plays. The weapon cursor and the set of fired weapons
// live on across StartBattle, so coverage adds up over several matches in one test.
class MatchPlaybackTest : public test::WorldTest {
protected:
    /// A fresh battle on the map whose tanks carry five of every weapon, in a new world.
    void StartBattle(const std::string& slug, uint64_t seed, int players = 2) {
        Restart(Rules, slug, seed, players);
        // The ammunition goes into a clone, which Adopt then makes the battle's state and shows in
        // a new world.
        std::shared_ptr<BattleState> armed = Battle->State()->Clone();
        for (TankState& tank : armed->Tanks) {
            for (const std::shared_ptr<WeaponDef>& weapon : Rules->Weapons->All()) {
                tank.Ammo[weapon->WeaponId.value_or("standard")] = 5;
            }
        }
        Adopt(armed);
    }

    /// The AI's command, with the next weapon of the catalogue swapped in for a shot when the resolver takes it.
    ResolveResult NextAction(int turn, std::unique_ptr<GameCommand>& command) {
        // Tries up to three commands in turn: the AI's shot with another weapon, the AI's own
        // command, then a pass. On return the parameter holds the command that belongs to the
        // result, since the two are played together. The seed depends on the turn alone, so a run
        // can be repeated.
        command = Battle->PlanAi(AiProfile::Normal(), 11u + static_cast<uint64_t>(turn), -1);
        if (command == nullptr) {
            command = std::make_unique<PassCommand>(Battle->State()->CurrentSeat);
        }
        if (auto* fire = dynamic_cast<FireCommand*>(command.get())) {
            const auto& weapons = Rules->Weapons->All();
            FireCommand swapped = *fire;
            // The cursor keeps counting and wraps by the remainder: with 10 weapons, cursor 12
            // picks index 2.
            swapped.WeaponId = weapons[static_cast<std::size_t>(_weaponCursor) % weapons.size()]->WeaponId;
            // Advances even if the swapped shot is refused below, so one weapon that does not fit
            // the situation cannot block the rest of the catalogue.
            ++_weaponCursor;
            ResolveResult result = Battle->Submit(swapped);
            // On refusal the AI's command is still untouched, because the swap was made on a copy.
            if (result.Accepted) {
                Fired.insert(*swapped.WeaponId);
                command = std::make_unique<FireCommand>(swapped);
                return result;
            }
        }
        ResolveResult result = Battle->Submit(*command);
        if (!result.Accepted) {
            command = std::make_unique<PassCommand>(Battle->State()->CurrentSeat);
            result = Battle->Submit(*command);
        }
        return result;
    }

    // A multiset keeps equal texts apart, so an event presented twice is noticed. Its sorted order
    // makes the comparison independent of the order of presentation and is what std::includes
    // requires.
    static std::multiset<std::string> Texts(const std::deque<EffectEvent>& events) {
        std::multiset<std::string> out;
        for (const EffectEvent& e : events) {
            out.insert(e.ToString());
        }
        return out;
    }

    // A failed ASSERT leaves just this helper; the calling test goes on with its next turn.
    void ExpectViewsMatch(const BattleState& state, const std::string& where) {
        for (const TankState& tank : state.Tanks) {
            TankView* view = World->Tank(tank.Seat);
            ASSERT_NE(view, nullptr) << where;
            EXPECT_EQ(view->RestPosition(), WorldSpace::TopFace(state.Layout(), tank.Support)) << where;
            EXPECT_EQ(view->Alive(), tank.Alive) << where;
            // A wreck stays visible as long as the cell under it is solid.
            EXPECT_EQ(view->Object().ActiveSelf(), tank.Alive || state.Terrain.IsSolid(tank.Support)) << where;
        }
        const TerrainGrid& shown = World->Terrain()->Grid();
        // Equal counts together with the lookup of each state cell below also rule out cells that
        // the view shows beyond the state.
        EXPECT_EQ(shown.Count(), state.Terrain.Count()) << where;
        for (const auto& [key, cell] : state.Terrain.Cells()) {
            std::optional<TerrainCell> seen = shown.TryGet(key);
            ASSERT_TRUE(seen.has_value()) << where;
            EXPECT_EQ(seen->MaterialId, cell.MaterialId) << where;
        }
        if (state.Env != nullptr) {
            const EnvView& env = *World->Env();
            EXPECT_EQ(env.Overlay().Count(), state.Env->Overlay.Count()) << where;
            EXPECT_EQ(env.Overlay().WaterCount(), state.Env->Overlay.WaterCount()) << where;
            EXPECT_EQ(env.Fire().Count(), state.Env->Fire.Count()) << where;
            EXPECT_EQ(World->Weather()->Sky(), state.Env->Sky) << where;
        }
        // A world at rest has no shell in flight and no replay tick.
        EXPECT_EQ(World->ActiveShell(), nullptr) << where;
        EXPECT_EQ(World->ReplayTick(), -1.0f) << where;
    }

    /// Weapons fired so far.
    std::set<std::string> Fired;
    int _weaponCursor = 0;
};

TEST_F(MatchPlaybackTest, AiMatchesPlayBackWholeAndEndInStep) {
    std::map<std::string, int> kinds;
    struct Match {
        std::string Slug;
        uint64_t Seed;
        int Players;
    };
    for (const Match& match : {Match{.Slug = "cloud-fortress-wild-l", .Seed = 3u, .Players = 8},
                               Match{.Slug = "twin-plateaus-wild-m", .Seed = 5u, .Players = 2},
                               Match{.Slug = "sky-archipelago-wild-s", .Seed = 9u, .Players = 3}}) {
        const std::string& slug = match.Slug;
        StartBattle(slug, match.Seed, match.Players);
        ASSERT_EQ(World->Tanks().size(), static_cast<std::size_t>(match.Players));
        for (int turn = 0; turn < 36 && !Battle->IsOver(); ++turn) {
            std::unique_ptr<GameCommand> command;
            ResolveResult result = NextAction(turn, command);
            ASSERT_TRUE(result.Accepted) << slug << " turn " << turn;
            // The shared result keeps its events and state alive through the playback and for the
            // comparisons after it; the local it was moved from is not used again.
            auto held = std::make_shared<const ResolveResult>(std::move(result));
            Presented.clear();
            int finished = 0;
            World->Play(held, std::shared_ptr<const GameCommand>(command->Clone()), [&] { ++finished; });
            std::string where = slug + " turn " + std::to_string(turn);
            // Every fourth turn is cut short: turns 3, 7, 11 and so on up to 35. Twelve frames
            // come first so that the skip lands within a playback.
            if (turn % 4 == 3) {
                Frames(12);
                World->Skip();
                where += " (skipped)";
            } else {
                // Reaching the full 60 seconds would mean that playback had not ended by itself.
                EXPECT_LT(PlayOut(60.0f), 60.0f) << where;
            }
            // Also holds for a skipped turn, where no frame has passed since Skip: the callback
            // must have run within that call, and just once.
            EXPECT_EQ(finished, 1) << where;
            EXPECT_FALSE(World->IsPlaying()) << where;
            // Every event presented exactly once; a skip announces only what it reached or held.
            std::multiset<std::string> presented;
            for (const EffectEvent& e : Presented) {
                presented.insert(e.ToString());
                ++kinds[e.Kind.value_or("")];
            }
            std::multiset<std::string> all = Texts(held->Event->OrderedEffects);
            if (turn % 4 == 3) {
                EXPECT_TRUE(std::includes(all.begin(), all.end(), presented.begin(), presented.end())) << where;
            } else {
                EXPECT_EQ(presented, all) << where;
            }
            ExpectViewsMatch(*held->State, where);
        }
    }
    // Guards the test itself: matches with few kinds of events would pass the checks above without
    // showing much.
    EXPECT_GT(kinds.size(), 10u);
    // Every weapon of the catalogue flew at least once.
    EXPECT_EQ(Fired.size(), Rules->Weapons->All().size());
}

TEST_F(MatchPlaybackTest, DestroyingTheWorldMidPlaybackLeavesNothingRunning) {
    StartBattle("cloud-fortress-wild-l", 4u);
    // Four turns are played to their end first, so the world that is destroyed has already been
    // through whole playbacks.
    for (int turn = 0; turn < 4; ++turn) {
        std::unique_ptr<GameCommand> command;
        ResolveResult result = NextAction(turn, command);
        World->Play(result, *command, nullptr);
        PlayOut(60.0f);
    }
    std::unique_ptr<GameCommand> command;
    ResolveResult result = NextAction(4, command);
    World->Play(result, *command, nullptr);
    // Enters the fifth playback before the world goes; its result and command are locals that
    // outlive the destruction.
    Frames(20);
    World->Object().Destroy();
    Frames(2);
    // No routine may stay behind, as it would go on working with views that no longer exist.
    EXPECT_EQ(Routines::Count(), 0);
    EXPECT_FALSE(Rig->InProjectileView());
}

}  // namespace
}  // namespace tarvik
