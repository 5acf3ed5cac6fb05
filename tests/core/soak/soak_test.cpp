// Whole AI matches on every ruleset, map, weather mode and mutator, checking after every action that the state
// keeps its invariants, that the input state is untouched, that the state survives its codec, and that replaying
// the resolved action onto the earlier state gives the same hash.
//
// A match is drawn from a ruleset and a number alone, so the run's match at an index (the chain's rulesets in turn,
// each with the index as its number) plays the same however the run is split, and a pinned match stays pinned when
// a version joins the chain.
//
// TARVIK_SOAK_MATCHES sets the number of matches (the default is two of each ruleset), TARVIK_SOAK_FIRST the index
// of the first one (to split a long run over processes), and TARVIK_SOAK_ACTIONS caps the actions of one match.

#include <gtest/gtest.h>

#include <charconv>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "core/ai/ai_profile.h"
#include "core/battle/codec/battle_state_codec.h"
#include "core/battle/codec/snapshot_replay.h"
#include "core/battle/codec/state_hasher.h"
#include "core/battle/resolver/local_battle.h"
#include "core/battle/resolver/resolve_result.h"
#include "core/battle/setup/battle_factory.h"
#include "core/battle/setup/battle_setup.h"
#include "core/battle/setup/mutator.h"
#include "core/battle/state/battle_state.h"
#include "core/contracts/action_resolved.h"
#include "core/contracts/game_command.h"
#include "core/hex/hex_coord.h"
#include "core/maps/compiled_map.h"
#include "core/maps/islands/random_island_map.h"
#include "core/maps/map_bounds.h"
#include "core/maps/map_compile_result.h"
#include "core/maps/validation/map_load_result.h"
#include "core/maps/validation/map_validator.h"
#include "core/rules/item_catalog.h"
#include "core/rules/item_def.h"
#include "core/rules/ruleset.h"
#include "core/rules/weapon_catalog.h"
#include "core/rules/weapon_def.h"

namespace tarvik {
namespace {

const std::vector<std::string>& ResourceMaps() {
    static const std::vector<std::string> slugs = {
        "three-islands",          "sky-archipelago-s",    "twin-plateaus-m",       "cloud-fortress-l",
        "sky-archipelago-wild-s", "twin-plateaus-wild-m", "cloud-fortress-wild-l",
    };
    return slugs;
}

/// A whole number from `least` to `most` read from the environment, or the fallback when the variable is unset or
/// empty. Anything else fails the test: a mistyped run would otherwise play nothing, or index past the plan's tables.
int32_t EnvInt(const char* name, int32_t fallback, int32_t least, int32_t most) {
    const char* text = std::getenv(name);
    if (text == nullptr || *text == '\0') {
        return fallback;
    }
    const std::string_view digits(text);
    int32_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size() || value < least || value > most) {
        ADD_FAILURE() << name << " is a whole number from " << least << " to " << most << ", not \"" << text << "\"";
        return fallback;
    }
    return value;
}

/// An island of the first map format, for the rulesets without an environment: a rough hex of radius 9 with a
/// soil top over rock and eight spawns on a ring.
std::shared_ptr<const CompiledMap> ClassicIsland() {
    auto map = std::make_shared<CompiledMap>();
    map->SchemaVersion = 1;
    map->Bounds.Radius = 11;
    map->Bounds.MinLayer = 0;
    map->Bounds.MaxLayer = 14;
    map->Geometry.TankHeightLayers = 2;
    for (int32_t q = -9; q <= 9; ++q) {
        for (int32_t r = -9; r <= 9; ++r) {
            const int32_t length = HexCoord(q, r).Length();
            if (length > 9) {
                continue;
            }
            const int32_t top = 4 + ((q * 3 + r * 5) % 3 + 3) % 3 - length / 4;
            for (int32_t layer = 0; layer <= top; ++layer) {
                map->Terrain.Set({q, r, layer}, layer < top ? TerrainCell("rock", 60) : TerrainCell("soil", 30));
            }
        }
    }
    for (int32_t seat = 0; seat < 8; ++seat) {
        const int32_t reach = seat < 6 ? 6 : 3;
        const HexCoord at(HexCoord::DirQ[seat % 6] * reach, HexCoord::DirR[seat % 6] * reach + (seat >= 6 ? seat : 0));
        std::optional<int32_t> top;
        for (int32_t layer = 14; layer >= 0 && !top.has_value(); --layer) {
            if (map->Terrain.IsSolid(at.Q, at.R, layer)) {
                top = layer;
            }
        }
        map->Spawns.push_back(MapSpawn{.Seat = seat, .Support = {at.Q, at.R, top.value_or(0)}, .YawDeg = 0});
    }
    return map;
}

/// Compiled maps by name, loaded once: the seven built-in levels and random islands by seed.
std::shared_ptr<const CompiledMap> LoadMap(const std::string& name) {
    static std::map<std::string, std::shared_ptr<const CompiledMap>> cache;
    if (const auto found = cache.find(name); found != cache.end()) {
        return found->second;
    }
    std::shared_ptr<const CompiledMap> map;
    if (name == "classic") {
        map = ClassicIsland();
    } else if (name.rfind("random:", 0) == 0) {
        MapCompileResult result = RandomIslandMap::Generate(std::stoull(name.substr(7)));
        EXPECT_TRUE(result.Map != nullptr && result.Report.IsValid()) << name;
        map = std::move(result.Map);
    } else {
        std::ifstream file("resources/Maps/" + name + ".json", std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        MapLoadResult loaded = MapValidator::ValidateJson(text.str());
        EXPECT_TRUE(loaded.IsPlayable()) << name;
        map = std::move(loaded.Map);
    }
    cache[name] = map;
    return map;
}

/// One match of the soak, all drawn from its ruleset and its number.
struct MatchPlan {
    std::string RulesetId;
    int32_t Number = 0;
    std::string MapName;
    int32_t Players = 2;
    bool Teams = false;
    WeatherMode Weather = WeatherMode::Random;
    Mutator Twist = Mutator::None;
    uint64_t Seed = 0;
    /// The weapons that the match fires first: those its version brings to the chain, which fewer matches of a run
    /// play than the older ones.
    std::vector<std::string> NewWeapons;
    /// Where the match then starts its walk of the weapon catalogue for weapons it has not fired yet, as a share of
    /// the catalogue in 32-bit fixed point: the fractional part of the number times the golden ratio, which spreads
    /// the starts of any run of numbers evenly over the catalogue, so that the run fires every weapon.
    uint32_t WalkStart = 0;
};

/// The golden ratio's fractional part in 32-bit fixed point.
constexpr uint64_t GoldenFraction = 2654435769ULL;

/// The weapons of a version that no earlier version of the chain has; none for the first version, whose weapons are
/// the base that every match walks through.
std::vector<std::string> WeaponsNewIn(std::string_view rulesetId) {
    const auto chain = Ruleset::Chain();
    std::set<std::string> earlier;
    size_t at = 0;
    for (; at < chain.size() && chain[at].Id != rulesetId; ++at) {
        const std::shared_ptr<Ruleset> version = chain[at].Build();
        for (const auto& weapon : version->Weapons->All()) {
            if (weapon->WeaponId.has_value()) {
                earlier.insert(*weapon->WeaponId);
            }
        }
    }
    std::vector<std::string> added;
    if (at == 0 || at == chain.size()) {
        return added;
    }
    const std::shared_ptr<Ruleset> version = chain[at].Build();
    for (const auto& weapon : version->Weapons->All()) {
        if (weapon->WeaponId.has_value() && !earlier.contains(*weapon->WeaponId)) {
            added.push_back(*weapon->WeaponId);
        }
    }
    return added;
}

MatchPlan PlanFor(std::string_view rulesetId, int32_t number) {
    MatchPlan plan;
    plan.RulesetId = std::string(rulesetId);
    plan.Number = number;
    const int32_t mapSlot = (number / 2) % 8;
    plan.MapName =
        mapSlot == 7 ? "random:" + std::to_string(1000 + number) : ResourceMaps()[static_cast<size_t>(mapSlot)];
    plan.Players = 2 + (number * 5 + number / 7) % 7;
    plan.Teams = plan.Players >= 4 && number % 3 == 0;
    plan.Weather = static_cast<WeatherMode>(number % 4);
    plan.Twist = static_cast<Mutator>((number / 3) % 7);
    plan.Seed = 0x50A4ULL * 7919ULL + static_cast<uint64_t>(number) * 104729ULL;
    plan.NewWeapons = WeaponsNewIn(rulesetId);
    plan.WalkStart = static_cast<uint32_t>(static_cast<uint64_t>(number) * GoldenFraction);
    return plan;
}

/// The run's match at an index: the chain's rulesets in turn, the index as the match's number.
MatchPlan RunMatch(int32_t index) {
    const auto chain = Ruleset::Chain();
    return PlanFor(chain[static_cast<size_t>(index) % chain.size()].Id, index);
}

/// What a match, or a whole run, fired and used, by catalogue id, and what the catalogues offered.
struct Coverage {
    std::set<std::string> WeaponsOffered;
    std::set<std::string> WeaponsFired;
    std::set<std::string> ItemsOffered;
    std::set<std::string> ItemsUsed;
    int64_t Actions = 0;
    int32_t Matches = 0;
    int32_t Ended = 0;

    void Add(const Coverage& match) {
        WeaponsOffered.insert(match.WeaponsOffered.begin(), match.WeaponsOffered.end());
        WeaponsFired.insert(match.WeaponsFired.begin(), match.WeaponsFired.end());
        ItemsOffered.insert(match.ItemsOffered.begin(), match.ItemsOffered.end());
        ItemsUsed.insert(match.ItemsUsed.begin(), match.ItemsUsed.end());
        Actions += match.Actions;
        Matches += match.Matches;
        Ended += match.Ended;
    }
};

/// How a match ended: its final hash (empty when it failed) and what it fired and used.
struct MatchResult {
    std::string Hash;
    Coverage Seen;
};

void CheckInvariants(const BattleState& s, const std::string& where) {
    for (size_t i = 0; i < s.Tanks.size(); ++i) {
        ASSERT_EQ(s.Tanks[i].Seat, static_cast<int32_t>(i)) << where;
        if (!s.Tanks[i].Alive) {
            ASSERT_GT(s.Tanks[i].EliminatedAtVersion, 0) << where << " seat " << i;
        }
    }
    if (s.Mode == MatchMode::Teams) {
        ASSERT_NE(s.TeamOf, nullptr) << where;
        ASSERT_EQ(s.TeamOf->size(), s.Tanks.size()) << where;
        if (s.TeamCursor.has_value()) {
            ASSERT_EQ(static_cast<int32_t>(s.TeamCursor->size()), s.TeamCount()) << where;
        }
    }
    // A living tank's body, the tank height's layers over its support, holds no terrain: soil inside it would be
    // neither dug out nor cleared, and the tank would fight on from inside the ground.
    const int32_t height = s.Map != nullptr ? s.TankHeight() : 0;
    for (const TankState& tank : s.Tanks) {
        if (!tank.Alive) {
            continue;
        }
        for (int32_t above = 1; above <= height; ++above) {
            const CellKey cell = tank.Support.Up(above);
            ASSERT_FALSE(s.Terrain.IsSolid(cell))
                << where << ": terrain inside the body of seat " << tank.Seat << " at layer " << cell.Layer << " over "
                << tank.Support.Q << "," << tank.Support.R << "," << tank.Support.Layer;
        }
    }
    if (!s.IsEnded()) {
        const TankState* current = s.Tank(s.CurrentSeat);
        ASSERT_TRUE(current != nullptr && current->Alive) << where << " current seat " << s.CurrentSeat;
    }
    std::set<int32_t> hazardIds;
    for (const auto& hazard : s.Hazards) {
        ASSERT_TRUE(hazardIds.insert(hazard->Id).second) << where << " hazard " << hazard->Id;
    }
    std::set<int32_t> chargeIds;
    for (const auto& charge : s.Charges) {
        ASSERT_TRUE(chargeIds.insert(charge->Id).second) << where << " charge " << charge->Id;
    }
}

/// The first limited weapon the tank holds that the match has not fired yet: its version's new weapons first, then
/// the catalogue from the plan's place in it on.
std::optional<std::string> UnfiredWeapon(const TankState& tank, const Ruleset& rules, const MatchPlan& plan,
                                         const Coverage& coverage) {
    const auto wanted = [&](const std::string& id) {
        const auto held = tank.Ammo.find(id);
        return !coverage.WeaponsFired.contains(id) && held != tank.Ammo.end() && held->second != 0;
    };
    for (const std::string& id : plan.NewWeapons) {
        if (wanted(id)) {
            return id;
        }
    }
    const auto& all = rules.Weapons->All();
    const auto start = static_cast<size_t>((static_cast<uint64_t>(plan.WalkStart) * all.size()) >> 32);
    for (size_t step = 0; step < all.size(); ++step) {
        const auto& weapon = all[(start + step) % all.size()];
        if (weapon->WeaponId.has_value() && wanted(*weapon->WeaponId)) {
            return weapon->WeaponId;
        }
    }
    return std::nullopt;
}

std::optional<std::string> UnusedItem(const TankState& tank, const Ruleset& rules, const Coverage& coverage) {
    for (const auto& item : rules.Items->All()) {
        if (!item->ItemId.has_value() || coverage.ItemsUsed.contains(*item->ItemId) ||
            item->UseKind == ItemUseKind::Passive || item->UseKind == ItemUseKind::MoveFlag) {
            continue;
        }
        if (tank.ItemCount(*item->ItemId) > 0) {
            return item->ItemId;
        }
    }
    return std::nullopt;
}

/// Candidate commands of a turn: what the match still wants to see first, then the AI's own plan, then a pass.
std::vector<std::unique_ptr<GameCommand>> Candidates(LocalBattle& battle, const Ruleset& rules, const MatchPlan& plan,
                                                     uint64_t aiSeed, int64_t action, const Coverage& coverage) {
    std::vector<std::unique_ptr<GameCommand>> list;
    const std::shared_ptr<BattleState> state = battle.State();
    const int32_t seat = state->CurrentSeat;
    const TankState& me = *state->Tank(seat);
    std::unique_ptr<GameCommand> planned = battle.PlanAi(AiProfile::Normal(), aiSeed, -1);
    const auto* aimed = dynamic_cast<const FireCommand*>(planned.get());
    if (action % 2 == 0) {
        if (const std::optional<std::string> item = UnusedItem(me, rules, coverage)) {
            const TankState* enemy = nullptr;
            for (const TankState& tank : state->Tanks) {
                if (tank.Alive && !state->AreAllies(seat, tank.Seat)) {
                    enemy = &tank;
                    break;
                }
            }
            list.push_back(std::make_unique<UseItemCommand>(seat, item, -1, std::nullopt));
            list.push_back(std::make_unique<UseItemCommand>(seat, item, seat, std::nullopt));
            list.push_back(std::make_unique<UseItemCommand>(seat, item, -1, me.Support));
            // Cell-targeted items: the top solid cell of the columns one to three hexes away.
            for (int32_t reach = 1; reach <= 3; ++reach) {
                for (int dir = 0; dir < HexCoord::DirectionCount; ++dir) {
                    const int32_t q = me.Support.Q + HexCoord::DirQ[dir] * reach;
                    const int32_t r = me.Support.R + HexCoord::DirR[dir] * reach;
                    for (int32_t layer = state->Bounds().MaxLayer; layer >= state->Bounds().MinLayer; --layer) {
                        if (state->Terrain.IsSolid(q, r, layer)) {
                            list.push_back(std::make_unique<UseItemCommand>(seat, item, -1, CellKey(q, r, layer)));
                            break;
                        }
                    }
                }
            }
            if (enemy != nullptr) {
                list.push_back(std::make_unique<UseItemCommand>(seat, item, enemy->Seat, enemy->Support));
                list.push_back(std::make_unique<UseItemCommand>(seat, item, -1, enemy->Support.Up(1)));
            }
        }
        if (const std::optional<std::string> weapon = UnfiredWeapon(me, rules, plan, coverage)) {
            const int32_t yaw = aimed != nullptr ? aimed->Yaw10 : static_cast<int32_t>((action * 373) % 3600);
            const int32_t pitch = aimed != nullptr ? aimed->Pitch10 : 450;
            const int32_t power = aimed != nullptr ? aimed->Power : 60;
            list.push_back(std::make_unique<FireCommand>(seat, weapon, yaw, pitch, power));
        }
    }
    list.push_back(std::move(planned));
    list.push_back(std::make_unique<PassCommand>(seat));
    return list;
}

void Record(const GameCommand& command, Coverage& coverage) {
    if (const auto* fire = dynamic_cast<const FireCommand*>(&command); fire != nullptr && fire->WeaponId) {
        coverage.WeaponsFired.insert(*fire->WeaponId);
    } else if (const auto* use = dynamic_cast<const UseItemCommand*>(&command); use != nullptr && use->ItemId) {
        coverage.ItemsUsed.insert(*use->ItemId);
    }
}

/// Plays one match to its end or the action cap. The match is played as the game plays it, through a battle that
/// plans in its own working state and carries out each command in the memory of a state it replaced before, so that
/// the pinned hashes hold for that memory too. What it wants to see first follows from its plan and its own actions
/// alone, never from other matches.
MatchResult PlayMatch(const MatchPlan& plan, int32_t maxActions) {
    MatchResult outcome;
    Coverage& coverage = outcome.Seen;
    std::shared_ptr<Ruleset> rules = Ruleset::ForId(plan.RulesetId);
    if (rules == nullptr) {
        ADD_FAILURE() << "no ruleset " << plan.RulesetId;
        return outcome;
    }
    if (plan.Twist != Mutator::None) {
        rules = Mutators::Apply(*rules, plan.Twist);
    }
    // Rulesets without an environment play the older map format.
    const std::string mapName = rules->HasEnvironment() ? plan.MapName : "classic";
    const std::shared_ptr<const CompiledMap> map = LoadMap(mapName);
    if (map == nullptr) {
        ADD_FAILURE() << "no map " << mapName;
        return outcome;
    }
    const int32_t players = std::min(plan.Players, std::max<int32_t>(2, map->MaxPlayers()));
    BattleSetup setup = plan.Teams && players >= 4 ? BattleSetup::AlternatingTeams(players, 2, plan.Seed, 0)
                                                   : BattleSetup::FreeForAll(players, plan.Seed, 0);
    if (rules->HasEnvironment()) {
        setup.Environment = EnvironmentConfig::With(plan.Weather, plan.Number % 5 == 4);
    }
    // Every seat carries some of every limited weapon and every item, so that all of them get their turn.
    SeatInventory inventory = SeatInventory::FromLoadout(*rules);
    for (const auto& weapon : rules->Weapons->All()) {
        if (weapon->WeaponId.has_value()) {
            inventory.Ammo[*weapon->WeaponId] = std::max(inventory.AmmoCount(*weapon->WeaponId), 2);
            coverage.WeaponsOffered.insert(*weapon->WeaponId);
        }
    }
    for (const auto& item : rules->Items->All()) {
        if (item->ItemId.has_value()) {
            inventory.Items[*item->ItemId] = std::max(inventory.ItemCount(*item->ItemId), 2);
            if (item->UseKind == ItemUseKind::FreeAction || item->UseKind == ItemUseKind::TurnAction) {
                coverage.ItemsOffered.insert(*item->ItemId);
            }
        }
    }
    setup.Inventories = std::vector<SeatInventory>(static_cast<size_t>(players), inventory);

    const std::string label = "match " + std::to_string(plan.Number) + " (" + rules->RulesetId + ", " + mapName + ", " +
                              std::to_string(players) + (setup.Mode == MatchMode::Teams ? " in teams" : "") + ")";
    std::shared_ptr<BattleState> state = BattleFactory::Create(map, rules.get(), &setup);
    CheckInvariants(*state, label + " at start");
    LocalBattle battle(state, rules);
    uint64_t aiSeed = plan.Seed ^ 0x9E3779B97F4A7C15ULL;
    // A match stops at its own first failure, whatever failed before it.
    const bool failedBefore = ::testing::Test::HasFailure();
    const auto failed = [failedBefore] { return !failedBefore && ::testing::Test::HasFailure(); };
    ++coverage.Matches;
    for (int64_t action = 0; action < maxActions && !state->IsEnded(); ++action) {
        const std::string where = label + " action " + std::to_string(action);
        const std::string before = StateHasher::Compute(*state);
        std::optional<ResolveResult> accepted;
        for (std::unique_ptr<GameCommand>& command : Candidates(battle, *rules, plan, aiSeed++, action, coverage)) {
            ResolveResult result = battle.Submit(*command);
            if (result.Accepted) {
                Record(*command, coverage);
                accepted = std::move(result);
                break;
            }
        }
        if (!accepted.has_value()) {
            ADD_FAILURE() << where << ": not even a pass was accepted";
            return outcome;
        }
        EXPECT_EQ(StateHasher::Compute(*state), before) << where << ": the input state changed";
        const std::shared_ptr<BattleState>& next = accepted->State;
        const std::string hash = StateHasher::Compute(*next);
        EXPECT_EQ(accepted->Event->StateHash, hash) << where;
        CheckInvariants(*next, where);
        if (failed()) {
            return outcome;
        }
        const std::shared_ptr<BattleState> decoded = BattleStateCodec::Decode(BattleStateCodec::Encode(*next), map);
        EXPECT_EQ(StateHasher::Compute(*decoded), hash) << where << ": the codec changed the state";
        const std::shared_ptr<BattleState> replayed = SnapshotReplay::Apply(*state, *accepted->Event);
        EXPECT_EQ(StateHasher::Compute(*replayed), hash) << where << ": the replay differs";
        if (failed()) {
            return outcome;
        }
        state = next;
        ++coverage.Actions;
    }
    if (state->IsEnded()) {
        ++coverage.Ended;
    }
    outcome.Hash = StateHasher::Compute(*state);
    return outcome;
}

/// The most matches a run plays, and the highest number it starts from: the plan's arithmetic stays far from overflow.
constexpr int32_t MostMatches = 10'000'000;
/// The most actions a match may be capped at.
constexpr int32_t MostActions = 1'000'000;

TEST(SoakTest, SeededMatchesKeepTheirInvariantsCodecAndReplay) {
    // Two passes of the chain: a match fires about a dozen weapons, and one pass alone now and then misses one.
    const auto passes = static_cast<int32_t>(2 * Ruleset::Chain().size());
    const int32_t matches = EnvInt("TARVIK_SOAK_MATCHES", passes, 1, MostMatches);
    const int32_t maxActions = EnvInt("TARVIK_SOAK_ACTIONS", 40, 1, MostActions);
    const int32_t first = EnvInt("TARVIK_SOAK_FIRST", 0, 0, MostMatches);
    if (::testing::Test::HasFailure()) {
        return;
    }
    Coverage coverage;
    std::string firstHash;
    for (int32_t i = first; i < first + matches && !::testing::Test::HasFailure(); ++i) {
        MatchResult played = PlayMatch(RunMatch(i), maxActions);
        if (i == first) {
            firstHash = played.Hash;
        }
        coverage.Add(played.Seen);
    }
    // Nothing carries from one match to the next: the first match, played again after the others, ends the same, as
    // it does in a run split at any other index.
    if (matches > 1 && !::testing::Test::HasFailure()) {
        EXPECT_EQ(PlayMatch(RunMatch(first), maxActions).Hash, firstHash) << "match " << first << " played again";
    }
    std::set<std::string> unfired;
    for (const std::string& id : coverage.WeaponsOffered) {
        if (!coverage.WeaponsFired.contains(id)) {
            unfired.insert(id);
        }
    }
    std::set<std::string> unused;
    for (const std::string& id : coverage.ItemsOffered) {
        if (!coverage.ItemsUsed.contains(id)) {
            unused.insert(id);
        }
    }
    std::string missing;
    for (const std::string& id : unfired) {
        missing += " weapon:" + id;
    }
    for (const std::string& id : unused) {
        missing += " item:" + id;
    }
    std::printf("soak: %d matches, %d ended, %lld actions, %zu/%zu weapons fired, %zu/%zu items used%s\n",
                coverage.Matches, coverage.Ended, static_cast<long long>(coverage.Actions),
                coverage.WeaponsFired.size(), coverage.WeaponsOffered.size(), coverage.ItemsUsed.size(),
                coverage.ItemsOffered.size(), missing.c_str());
    // A shorter run (one match replayed alone, say) need not fire everything.
    if (matches >= passes) {
        EXPECT_TRUE(missing.empty()) << "never accepted:" << missing;
    }
}

TEST(SoakTest, WholeMatchFinalHashesArePinned) {
    // Any change of a rule, draw, rounding or event order shows here; the optimised and the sanitizer build agree.
    struct Pin {
        std::string_view RulesetId;
        int32_t Number = 0;
        std::string_view Hash;
    };
    const std::vector<Pin> pinned = {
        {Ruleset::RulesV13Id, 0, "c35ead43eb981589c82c5d51d207591b88fb26448b1c96af34735c927e1f55e9"},
        {Ruleset::RulesV6Id, 7, "7b17877fe3f77f5e391f1d5699d8f9a6aba483c14f4460728e61c711df1440da"},
        {Ruleset::RulesV12Id, 13, "382eebf54c167aa0ef879eac90f4f319eff04dc49ffe51054544d3cc69bfdafb"},
        {Ruleset::RulesV1Id, 22, "56c4aab4d45c86cd5ba44c64a9cf803890a6d71b26c566c301a6d05a904eeabc"},
        // Dirt rain bursting inside a tank's body, which once left soil in it (the per-action invariants).
        {Ruleset::RulesV7Id, 748, "944a2a68a8e705840b178876d4e352f479dae5fc609374c89e54e765337dc9ac"},
        {Ruleset::RulesV4Id, 823, "a3562946e79d7615e32f3ef2248fb81ce6555f7590213a0666acfac95d064cb0"},
    };
    for (const Pin& pin : pinned) {
        EXPECT_EQ(PlayMatch(PlanFor(pin.RulesetId, pin.Number), 1000).Hash, pin.Hash)
            << pin.RulesetId << " match " << pin.Number;
    }
}

}  // namespace
}  // namespace tarvik
