/*
 * Plays battles on generated island maps from start to finish and reports what it finds through
 * Check. RandomMapScenario sets the order: a practice round, its rematch, then one seeded match
 * that the later checks look at, shoot at and move in, so each stage works on the battle the one
 * before it left. The battle may vanish during a wait, so the controller is fetched again after
 * one before it is used. A failed check is recorded and the run goes on, unless nothing is left to
 * test with. The small helpers at the end only read tanks or terrain and answer with numbers and
 * cells.
 */
#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "client/app/battle/battle_controller.h"
#include "client/match/maps/map_catalog.h"
#include "client/match/maps/map_entry.h"
#include "client/match/match_config.h"
#include "client/match/session/battle_session.h"
#include "client/scenarios/smoke_runner.h"
#include "client/world/camera/battlefield_pip.h"
#include "client/world/camera/camera_rig.h"
#include "client/world/scene/battle_world.h"
#include "client/world/terrain/chunk_mesh_builder.h"
#include "client/world/terrain/tank_view.h"
#include "client/world/terrain/terrain_view.h"
#include "core/ai/ai_profile.h"
#include "core/battle/resolver/battle_resolver.h"
#include "core/battle/resolver/local_battle.h"
#include "core/battle/resolver/resolve_options.h"
#include "core/battle/resolver/resolve_result.h"
#include "core/battle/setup/battle_setup.h"
#include "core/battle/state/battle_state.h"
#include "core/contracts/game_command.h"
#include "core/hex/hex_coord.h"
#include "core/maps/canonical/canonical_map.h"
#include "core/maps/compiled_map.h"
#include "core/maps/islands/random_island_map.h"
#include "core/maps/map_compile_result.h"
#include "core/rules/ruleset.h"
#include "core/terrain/material_catalog.h"
#include "core/terrain/surface_query.h"
#include "core/terrain/terrain_grid.h"
#include "host/render/cameras/camera.h"
#include "host/render/gpu/mesh.h"
#include "host/render/gpu/render_texture.h"
#include "host/render/gpu/texture.h"

namespace tarvik {

namespace {

constexpr std::array<int, 4> OverviewHeadings = {0, 90, 180, 270};
constexpr std::uint64_t IslandSeed = 20261205;
// Column tops of a hilly battlefield spread over more layers than this; a rendered one shows more colours than this.
constexpr int MinReliefLayers = 3;
// A lower island lies at least this many layers below the support above it.
constexpr int LowerIslandDrop = 4;
constexpr int MinSceneColours = 3;
// Height shading lifts a high terrace's green by more than this; without it the two stay within this of each other.
constexpr int MinShadeGap = 20;
constexpr int MaxPlainGap = 12;

// Lets maps be compared by content instead of by pointer, so two maps generated separately count
// as the same when their canonical hashes agree.
std::string HashOf(const std::shared_ptr<const CompiledMap>& map) {
    return map != nullptr ? CanonicalMap::Hash(*map) : std::string();
}

}  // namespace

// The generated sky-island maps: quick practice and rematches use new ones, a fixed seed repeats one, eight tanks
// start on raised islands with lower ones beneath, the terrain has hills shaded by height, the overview draws it, a
// sinkhole drops a tank onto a lower island where it can still move, and a normal shot resolves.
Routine SmokeRunner::RandomMapScenario() {
    GameApp* app = App();
    if (app == nullptr) {
        co_return;
    }
    // Each of the three battles here is started first, then attached with AttachRound, and only
    // then is its controller fetched.
    app->StartQuickPractice();
    AttachRound();
    BattleController* c = Controller();
    Check(c != nullptr && c->Session().Config().RandomizeMap, "quick practice starts on a random island map");
    if (c == nullptr) {
        co_return;
    }
    // Keeps computer seats from playing while the board is examined. The setting belongs to the
    // session, so it is made again after each new start; the shot near the end is planned by an
    // explicit call instead.
    c->Session().AiSuspended = true;
    co_await Wait::NextFrame();

    if ((c = Controller()) == nullptr || (app = App()) == nullptr) {
        co_return;
    }
    // The hash is taken as a string of its own before the rematch, because the session and the map
    // it came from are replaced by it.
    const std::string practiceHash = HashOf(c->Session().Map());
    app->Rematch();
    AttachRound();
    if ((c = Controller()) == nullptr) {
        Check(false, "random map rematch starts");
        co_return;
    }
    c->Session().AiSuspended = true;
    Check(HashOf(c->Session().Map()) != practiceHash, "rematch generates a new island layout");

    std::shared_ptr<MapEntry> entry = MapCatalog::Find(RandomIslandMap::Slug);
    std::shared_ptr<const CompiledMap> compiled = entry != nullptr ? MapCatalog::Compile(entry.get()) : nullptr;
    Check(entry != nullptr && compiled != nullptr, "random island option is available in the setup map list");
    if (compiled == nullptr) {
        co_return;
    }
    auto config = std::make_shared<MatchConfig>();
    config->SetMap(entry->Slug, entry->Name, compiled);
    config->RandomizeMap = true;
    // The seed stays in the config, from where the check below takes it again to generate the same
    // map.
    config->FixedSeed = IslandSeed;
    config->PassDevicePrompt = false;
    config->PlayerCount = 8;
    config->Weather = WeatherMode::Off;
    for (int seat = 0; seat < 8; ++seat) {
        config->Seats[seat] = SeatKind::Human;
    }
    app = App();
    Check(app != nullptr && app->StartMatch(*config), "eight-player random-island match starts");
    AttachRound();
    if ((c = Controller()) == nullptr) {
        co_return;
    }
    c->Session().AiSuspended = true;
    co_await Wait(1.0f);
    if ((c = Controller()) == nullptr) {
        co_return;
    }

    // Holding the shared pointer keeps this state alive for the loops below, even if the session
    // moves on to another one.
    const std::shared_ptr<BattleState> state = c->State();
    Check(state->Tanks.size() == 8 && c->Session().Setup() != nullptr &&
              c->Session().Setup()->SpawnMode == SpawnMode::MapSpawns,
          "eight tanks start at the generated safe positions");
    // Generates the map a second time straight from the seed and compares it by hash with the one
    // in play. The null test comes first, so a failed generation can't pass as a match.
    const MapCompileResult regenerated = RandomIslandMap::Generate(*config->FixedSeed);
    Check(regenerated.Map != nullptr && HashOf(c->Session().Map()) == HashOf(regenerated.Map),
          "fixed map seed reproduces the same terrain");

    // Gathers all tanks into one reported check; after the first failure the remaining tanks are
    // not looked up. An empty tank list would pass here, but the count of eight is checked above.
    bool allLower = true;
    for (const TankState& tank : state->Tanks) {
        allLower = allLower && HasLowerIsland(*state, tank.Support);
    }
    Check(allLower, "all starting tanks have a separate lower island beneath them");
    // More than 1 means that the highest and the lowest start are at least two layers apart, so a
    // single step on the slope isn't enough.
    Check(SupportSpread(state->Tanks) > 1, "main islands start at different elevations");

    // A toggle would leave the overview if it were already on, hence the test.
    if (!c->InOverview()) {
        c->ToggleOverview();
    }
    if (c->Rig() != nullptr) {
        c->Rig()->Orbit(20.0f, -12.0f);
    }
    co_await Wait(0.8f);
    co_await Shot("layered-islands");
    if ((c = Controller()) == nullptr) {
        co_return;
    }
    c->CenterOnActive();
    co_await Wait(0.3f);
    if ((c = Controller()) == nullptr) {
        co_return;
    }

    // Measures the map as it was generated, not the battle's current terrain. With no map the
    // range is 0 to 0, whose spread of 0 fails the check; a spread of 4 is the smallest that
    // passes.
    const std::shared_ptr<const CompiledMap> played = c->Session().Map();
    const auto [lo, hi] = played != nullptr ? ColumnTopRange(played->Terrain) : std::pair<int, int>(0, 0);
    Check(hi - lo > MinReliefLayers,
          "generated battlefield has hills and valleys (" + std::to_string(lo) + " to " + std::to_string(hi) + ")");

    CheckReliefShading();

    if (Camera* camera = c->Rig() != nullptr ? c->Rig()->Camera() : nullptr) {
        // Filled in by SkyFrame through its last argument; the frame it returns isn't needed. A
        // missing camera fails the same check instead of skipping it.
        int colours = 0;
        (void)SkyFrame(*camera, "random-hills.png", colours);
        Check(colours > MinSceneColours, "raised battlefield renders in the main camera");
    } else {
        Check(false, "raised battlefield renders in the main camera");
    }

    BattleWorld* world = World();
    BattlefieldPip* pip = world != nullptr ? world->Pip() : nullptr;
    if (pip == nullptr) {
        Check(false, "floating islands render in the battlefield overview");
    } else {
        const bool rendered = pip->RenderOnce();
        Check(rendered, "floating islands render in the battlefield overview");
        if (rendered && pip->Texture()) {
            {
                // The read needs the PIP's texture as the active target, so the earlier one is
                // noted and put back right after it. The block ends before the waits below, so
                // neither the picture nor the PNG data stays in the coroutine's frame across them.
                RenderTexture* active = RenderTexture::Active();
                const std::shared_ptr<RenderTexture>& texture = pip->Texture();
                Texture picture(texture->Width(), texture->Height(), false);
                RenderTexture::SetActive(texture.get());
                picture.ReadPixels(0, 0, texture->Width(), texture->Height(), 0, 0);
                picture.Apply(false);
                RenderTexture::SetActive(active);
                const std::vector<std::uint8_t> png = picture.EncodeToPng();
                std::ofstream out(std::filesystem::path(_dir) / "random-islands.png",
                                  std::ios::binary | std::ios::trunc);
                out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
            }
            // The overview can be destroyed during a wait in the loop, so it is reached through
            // this reference, and what Get returns is tested each time, instead of the plain
            // pointer being kept.
            Ref<BattlefieldPip> kept(pip);
            for (const int heading : OverviewHeadings) {
                if ((c = Controller()) == nullptr || c->Rig() == nullptr) {
                    co_return;
                }
                c->Rig()->LookAlong(static_cast<float>(heading));
                // Gives the rig time to turn to the new heading before the frame is rendered and
                // the tanks are looked for in it.
                co_await Wait(0.6f);
                BattlefieldPip* now = kept.Get();
                Check(now != nullptr && now->RenderOnce(), "rotated overview renders the raised terrain");
                CheckPipFrame();
            }
        }
    }

    co_await CheckRandomTrees();
    co_await CheckLowerIslandSinkhole();

    // An ended or vanished battle plans nothing, which fails like a plan that is not a shot.
    c = Controller();
    std::unique_ptr<GameCommand> planned = c != nullptr && !c->Session().IsOver()
                                               ? c->Session().Battle().PlanAi(AiProfile::Normal(), FixedAiSeed, -1)
                                               : nullptr;
    if (planned != nullptr && planned->Type() == CommandType::Fire) {
        const ResolveResult result = c->Session().Submit(*planned);
        Check(result.Accepted, "a shot resolves on the generated map");
        // A refused command has no replay to wait for.
        if (result.Accepted) {
            co_await WaitReplay();
        }
    } else {
        Check(false, "AI planned a shot on the generated map");
    }
    co_await CheckClassicTree();
}

// Gives the number of layers between the lowest and the highest support: layers 12, 15 and 13 give
// 3. The empty case returns early because minmax_element would then yield end iterators, which
// must not be dereferenced.
int SmokeRunner::SupportSpread(std::span<const TankState> tanks) {
    if (tanks.empty()) {
        return 0;
    }
    const auto [lowest, highest] =
        std::minmax_element(tanks.begin(), tanks.end(),
                            [](const TankState& a, const TankState& b) { return a.Support.Layer < b.Support.Layer; });
    return highest->Support.Layer - lowest->Support.Layer;
}

// Looks in the tank's own column for another place where a tank of this height could stand, at
// least four layers down. For a support on layer 14 a surface on 10 counts and one on 11 doesn't,
// so a ledge or shallow hollow isn't taken for a separate island.
bool SmokeRunner::HasLowerIsland(const BattleState& s, CellKey support) {
    const std::vector<CellKey> supports =
        SurfaceQuery::StandableSupports(s.Terrain, s.Bounds(), support.Q, support.R, s.TankHeight());
    return std::any_of(supports.begin(), supports.end(),
                       [&](const CellKey& k) { return k.Layer <= support.Layer - LowerIslandDrop; });
}

// Finds the top cell of each column first, then the lowest and highest of those tops. Columns
// filled at layers 3, 4, 9 and at 2, 5 have tops 9 and 5, so the result is (5, 9); the cell at
// layer 2 plays no part, and neither do gaps.
std::pair<int, int> SmokeRunner::ColumnTopRange(const TerrainGrid& terrain) {
    std::map<std::pair<int, int>, int> tops;
    for (const auto& cell : terrain.Cells()) {
        // An existing entry is left alone and reported as not added, so the cells may come in any
        // order and a repeated column keeps its larger layer.
        const auto [found, added] = tops.try_emplace({cell.Key.Q, cell.Key.R}, cell.Key.Layer);
        if (!added) {
            found->second = std::max(found->second, cell.Key.Layer);
        }
    }
    // Without this, an empty grid would return the two extreme start values below, whose
    // difference overflows an int.
    if (tops.empty()) {
        return {0, 0};
    }
    int lo = std::numeric_limits<int>::max();
    int hi = std::numeric_limits<int>::min();
    for (const auto& [column, top] : tops) {
        lo = std::min(lo, top);
        hi = std::max(hi, top);
    }
    return {lo, hi};
}

// Lists each neighbouring hex one layer down, level and one layer up, 18 cells for six directions:
// from layer 7 these are layers 6, 7 and 8. Nothing is tested for legality here, so the caller has
// to try the steps. The order is fixed, so the same position yields the same first choice.
std::vector<CellKey> SmokeRunner::MoveSteps(CellKey from) {
    std::vector<CellKey> steps;
    const HexCoord hex{from.Q, from.R};
    for (int d = 0; d < HexCoord::DirectionCount; ++d) {
        const HexCoord next = hex.Neighbor(d);
        for (const int offset : {-1, 0, 1}) {
            steps.push_back({next.Q, next.R, from.Layer + offset});
        }
    }
    return steps;
}

// Checks the flag on the live terrain, then measures the colours on a small grid of its own. There
// two turf cells differ in place and height only, so a gap in colour can come from nothing but the
// shading.
void SmokeRunner::CheckReliefShading() {
    BattleController* c = Controller();
    BattleWorld* world = World();
    const TerrainView* terrain = world != nullptr ? world->Terrain() : nullptr;
    Check(terrain != nullptr && terrain->HeightContrast(), "random island terrain shows elevation contrast");
    if (c == nullptr || world == nullptr) {
        return;
    }
    const MaterialCatalog& materials = *c->Session().Rules->Materials;
    const int turf = materials.Get("turf").Durability;
    TerrainGrid grid;
    // The two cells are two columns apart, so neither touches the other, and layers 4 and 10 lie
    // three below and three above the reference height of 7.
    const CellKey low{0, 0, 4};
    const CellKey high{2, 0, 10};
    grid.Set(low, TerrainCell("turf", turf));
    grid.Set(high, TerrainCell("turf", turf));
    ChunkMeshBuilder builder;
    builder.HeightContrast = true;
    builder.HeightReference = 7.0f;
    // Owned here, so it goes also when a step throws.
    auto mesh = std::make_unique<Mesh>();
    // Rebuilds the one mesh for a single cell and returns its first vertex colour by value, since
    // the next build replaces the mesh's contents. If no colours come out, each cell gives the
    // same default, and the gap of 0 fails the check.
    const auto firstColour = [&](const CellKey& cell) {
        const std::array<CellKey, 1> cells{cell};
        builder.Build(*mesh, cells, grid, world->Layout(), &materials);
        return mesh->Colors().empty() ? Color32{} : mesh->Colors().front();
    };
    const Color32 lowShade = firstColour(low);
    const Color32 highShade = firstColour(high);
    // The lambda refers to this same builder, so the next two builds run without height shading.
    builder.HeightContrast = false;
    const Color32 lowPlain = firstColour(low);
    const Color32 highPlain = firstColour(high);
    const int shadeGap = static_cast<int>(highShade.G) - static_cast<int>(lowShade.G);
    const int plainGap = static_cast<int>(highPlain.G) - static_cast<int>(lowPlain.G);
    // Both halves are needed: a gap of 30 with shading passes only if the plain gap stays within
    // 11 either way. The plain gap may have either sign, so its size is compared, while the shaded
    // one has to be positive, with the high cell brighter.
    Check(shadeGap > MinShadeGap && std::abs(plainGap) < MaxPlainGap,
          "higher terraces are visibly lighter without changing material colours on other maps");
    // Compares the ratio of red to green without dividing, so a green of 0 does no harm. High
    // (150, 120) against low (100, 100) gives 15000 over 12000 and counts as warmer.
    Check(static_cast<int>(highShade.R) * static_cast<int>(lowShade.G) >
              static_cast<int>(highShade.G) * static_cast<int>(lowShade.R),
          "highlands have a warmer tint than lowlands");
}

Routine SmokeRunner::CheckLowerIslandSinkhole() {
    static constexpr std::string_view Drops = "a real sinkhole shot drops the target onto the lower island";
    BattleController* c = Controller();
    if (c == nullptr) {
        co_return;
    }
    // Noted before the shot, because both the choice of shot and the depth of the fall are
    // measured from this place.
    const CellKey start = WxTank(1);
    {
        const std::shared_ptr<BattleState> state = c->State();
        // Arranges the shot: one sinkhole round for seat 0, no airbrake for seat 1 that could
        // soften the fall, and no wind. The block drops its hold on the state before the routine
        // waits.
        if (TankState* shooter = state->Tank(0)) {
            shooter->Ammo["sinkhole"] = 1;
        }
        if (TankState* target = state->Tank(1)) {
            target->Items["airbrake"] = 0;
        }
        state->WindX = 0;
        state->WindZ = 0;
    }
    const ShotScore score = [start](const ResolveResult& r) { return WxHit(r, "TankFell", 1, {}, start); };
    co_await WxShoot(0, "sinkhole", start, score, false, std::nullopt);

    c = Controller();
    const TankState* target = c != nullptr ? c->State()->Tank(1) : nullptr;
    // The checks below need a recorded fall and a tank that survived it. If either is missing, one
    // failed check stands for the whole sequence and the routine stops.
    if (_wxLast == nullptr || !WxHas(*_wxLast, "TankFell", 1, std::nullopt) || target == nullptr || !target->Alive) {
        Check(false, std::string(Drops));
        co_return;
    }
    // Uses the same distance as HasLowerIsland: from layer 14 the tank must rest on layer 10 or
    // lower. A shorter drop, as into a plain crater, fails.
    const bool dropped = target->Support.Layer <= start.Layer - LowerIslandDrop;
    Check(dropped, std::string(Drops));
    if (!dropped) {
        co_return;
    }
    // Takes 100 as the target's health before the shot, so any loss shows here.
    Check(target->Hp < 100, "landing applies normal fall damage without an airbrake");
    WxHudCheck("lower-island landing");
    CheckPipFrame();
    BattleWorld* world = World();
    const TankView* view = world != nullptr ? world->Tank(1) : nullptr;
    if (c->Rig() != nullptr && view != nullptr) {
        c->Rig()->SetFocus(view->Center(), true);
        c->Rig()->Orbit(20.0f, -12.0f);
        c->Rig()->Zoom(0.65f);
    }
    co_await Wait(0.8f);
    co_await Shot("lower-island-landing");
    // The landed tank, walled in on its lower island, must still show through the terrain.
    co_await CheckOccludedTank(1);

    if ((c = Controller()) == nullptr) {
        co_return;
    }
    // Read again from the live battle, as the position to leave is where the tank stands now, not
    // where it started.
    const CellKey landedAt = WxTank(1);
    std::unique_ptr<MoveCommand> move;
    {
        const std::shared_ptr<BattleState> state = c->State();
        // Tries the steps in turn under the simulation options and reads each outcome from the
        // returned state, not from the live one. The first step that works is kept, and nothing is
        // submitted to the session before the loop is done.
        for (const CellKey& step : MoveSteps(landedAt)) {
            auto candidate = std::make_unique<MoveCommand>(1, std::vector<CellKey>{step});
            const ResolveResult tried =
                BattleResolver::Resolve(state, candidate.get(), *c->Session().Rules, ResolveOptions::Simulation());
            const TankState* moved = tried.Accepted && tried.State != nullptr ? tried.State->Tank(1) : nullptr;
            // Acceptance alone isn't enough: the command also has to leave the tank on a different
            // support, or the position check at the end would fail.
            if (moved != nullptr && moved->Support != landedAt) {
                move = std::move(candidate);
                break;
            }
        }
    }
    Check(move != nullptr, "the landed tank can make a legal move on the lower island");
    if (move == nullptr) {
        // The camera was moved to the landed tank above, so it is sent back to the active one on
        // this way out as well.
        c->CenterOnActive();
        co_return;
    }
    // Now the chosen move goes to the session itself, which resolves it on its own account; the
    // trial result isn't reused.
    const ResolveResult result = c->Session().Submit(*move);
    Check(result.Accepted, "the lower-island move resolves in the live battle");
    if (result.Accepted) {
        co_await WaitReplay();
    }
    // The replay may have taken several frames, so both the controller and the tank are looked up
    // again before the new position is compared.
    c = Controller();
    const TankState* moved = c != nullptr ? c->State()->Tank(1) : nullptr;
    Check(moved != nullptr && moved->Support != landedAt, "the landed tank changes position");
    WxHudCheck("lower-island move");
    CheckPipFrame();
    if ((c = Controller()) != nullptr) {
        c->CenterOnActive();
    }
}

}  // namespace tarvik
