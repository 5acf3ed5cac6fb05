/*
 * Builds one fixed battle state by arithmetic on the hex coordinates, with no random draw, so
 * equal rules give the same island on each call. The map comes first, because the environment
 * points into it. One pass over the columns then lays terrain, trees, bushes and fires, and the
 * weather, tanks, hazards and charges follow at layers chosen to fit the flat top at layer 13. Ids
 * are drawn from the state's own counters, or written back to them, so that later additions do not
 * collide.
 */
#include "chaos_island.h"

#include "core/battle/economy/seat_inventory.h"
#include "core/battle/state/battle_state.h"
#include "core/hex/hex_coord.h"
#include "core/maps/compiled_map.h"
#include "core/rules/ruleset.h"
#include "core/terrain/map_object.h"

namespace tarvik {
namespace {

constexpr int32_t IslandRadius = 17;
constexpr int32_t SeaLevel = 3;

}  // namespace

std::shared_ptr<BattleState> ChaosIsland(const Ruleset& rules) {
    auto map = std::make_shared<CompiledMap>();
    map->Bounds.Radius = IslandRadius + 2;
    map->Bounds.MaxLayer = 16;
    map->Environment = MapEnvironment();
    map->Environment->SeaBase = SeaLevel;

    auto state = std::make_shared<BattleState>();
    state->Map = map;
    state->RulesetId = rules.RulesetId;
    state->Seed = 0x5EED;
    state->Env = std::make_shared<EnvState>();
    EnvState& env = *state->Env;
    env.Mode = WeatherMode::Chaos;
    env.SeaLevel = SeaLevel;
    env.SeaBase = SeaLevel;
    env.Sky = Sky::Storm;
    env.DisasterBalance = DisasterBalance();
    // This pointer shares ownership of the whole map while pointing at the environment inside it,
    // so the environment lives as long as either holder.
    env.MapEnv = std::shared_ptr<const MapEnvironment>(map, &*map->Environment);

    int32_t objectId = 1;
    for (int32_t q = -IslandRadius; q <= IslandRadius; ++q) {
        for (int32_t r = -IslandRadius; r <= IslandRadius; ++r) {
            const int32_t length = HexCoord(q, r).Length();
            // The two loops cover a rhombus of axial coordinates; dropping the lengths above the
            // radius leaves the hexagon.
            if (length > IslandRadius) {
                continue;
            }
            // Flat at 13 up to length 12, then two layers lower with each ring: 11 at length 13,
            // down to 3 at length 17, level with the sea.
            const int32_t top = length > IslandRadius - 5 ? 13 - (length - (IslandRadius - 5)) * 2 : 13;
            for (int32_t layer = 0; layer <= top; ++layer) {
                state->Terrain.Set({q, r, layer}, layer < 6 ? TerrainCell("rock", 60) : TerrainCell("soil", 30));
            }
            // The remainders scatter things evenly and repeatably; negative sums work too, since
            // only a remainder of zero counts. The height test keeps trees off the outermost ring,
            // where top is 3.
            if ((q * 7 + r * 13) % 29 == 0 && top > SeaLevel) {
                MapObject tree;
                tree.Id = objectId++;
                tree.Type = "tree.m";
                tree.Base = {q, r, top + 1};
                tree.Height = 2;
                env.Objects.Add(tree);
                for (int32_t d = 0; d < 6; ++d) {
                    const HexCoord leaf = HexCoord(q, r).Neighbor(d);
                    // The tree fills top + 1 and top + 2, so its leaves hang one layer above it,
                    // over the six neighbours. A neighbour's ground is at most two layers higher,
                    // so a leaf never lands inside terrain.
                    env.Overlay.Set({leaf.Q, leaf.R, top + 3}, {OverlayKind::Foliage, 2, tree.Id});
                }
            } else if ((q * 5 + r * 3) % 23 == 0) {
                env.Overlay.Set({q, r, top + 1}, {OverlayKind::Bush, 1, 0});
            }
            // Tested apart from the tree and the bush, so a column can carry a plant and burn as
            // well: (0, 0) gets both a tree and a fire.
            if ((q * 11 + r * 17) % 61 == 0) {
                env.Fire.Set({q, r, top}, FireCell(2, FireKind::Material, -1));
                env.FireTimes[{q, r, top}] = FireTiming(3, 7);
            }
            if (top < SeaLevel) {
                for (int32_t layer = top + 1; layer <= SeaLevel; ++layer) {
                    env.Overlay.Set({q, r, layer}, OverlayCell::WaterUnit());
                }
            }
        }
    }
    // One past the last tree's id, so the next object made gets an unused one.
    env.NextObjectId = objectId;
    for (int32_t i = 0; i < 4; ++i) {
        env.Pending.push_back(std::make_shared<ForecastItem>(ForecastItem{"strikeZone", {i, -i, 12}, 2, 0}));
        auto weather = std::make_shared<LocalWeather>();
        weather->Id = env.NextLocalId++;
        weather->Kind = i % 2 == 0 ? "cloud" : "tornado";
        weather->Center = {-i, i, 12};
        weather->Radius = 2;
        env.Local.push_back(weather);
    }

    const SeatInventory inventory = SeatInventory::FromLoadout(rules);
    for (int32_t seat = 0; seat < 8; ++seat) {
        TankState tank;
        tank.Seat = seat;
        // Reaches run from 4 to 11, inside the flat part, so layer 13 is the ground under each
        // tank. Seats 6 and 7 reuse the directions of seats 0 and 1, but at 10 and 11 instead of 4
        // and 5.
        const int32_t reach = 4 + seat;
        tank.Support = {HexCoord::DirQ[seat % 6] * reach, HexCoord::DirR[seat % 6] * reach, 13};
        tank.Hp = 100;
        inventory.ApplyTo(tank, rules);
        state->Tanks.push_back(tank);
        env.Status[seat]["smoke"] = StatusEntry(1, 2);
        env.Seen[seat][(seat + 1) % 8] = tank.Support;
    }
    for (int32_t i = 0; i < 3; ++i) {
        auto hazard = std::make_shared<HazardState>();
        hazard->Id = state->NextHazardId++;
        // Layers 11 here and 10 for the charges lie within the soil, below the surface at 13.
        hazard->Cell = {i, 0, 11};
        state->Hazards.push_back(hazard);
        auto charge = std::make_shared<PendingCharge>();
        charge->Id = state->NextChargeId++;
        charge->HostCell = {0, i, 10};
        state->Charges.push_back(charge);
    }
    return state;
}

}  // namespace tarvik
