/*
 * Builds a complete map source from one 64-bit seed: main islands with hills and dips, bridges,
 * small fragments, a lower island under each main one, spawns and trees. One generator, main, runs
 * through most steps, so adding, dropping or moving a single draw changes everything after it for
 * the same seed. Altitude, second hills, lower islands and trees use streams of their own and
 * leave main alone. The steps also build on each other through source.Patches and the island
 * columns, so their order in CreateSource is fixed. Column sets are ordered by Less, which makes a
 * choice by index repeatable.
 */
#include "core/maps/islands/random_island_map.h"

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/battle/state/deterministic_rng.h"
#include "core/hex/hex_layout.h"
#include "core/maps/map_compile_result.h"
#include "core/maps/map_migrator.h"
#include "core/maps/map_source.h"
#include "core/maps/validation/map_validator.h"
#include "core/projectiles/launch_math.h"

namespace tarvik::RandomIslandMap {

namespace {

// Stream keys: ASCII words read as big-endian numbers.
constexpr uint64_t AltitudeKey = 0x414C544954554445ULL;  // ALTITUDE
constexpr uint64_t ReliefKey = 0x52454C494546ULL;        // RELIEF
constexpr uint64_t LowerKey = 0x4C4F574552ULL;           // LOWER
constexpr uint64_t TreesKey = 0x5452454553ULL;           // TREES

// CreateSource shuffles these and gives one to each island, so the same set of heights occurs in
// every map.
constexpr std::array<int32_t, 4> Tops{13, 14, 14, 15};
constexpr int32_t MaxLayer = 24;
constexpr int32_t LayerHeightUnits = 64;
constexpr int32_t MaxSeats = 8;
constexpr int32_t CameraLayer = 11;
// Columns further than this from (0, 0) stay free, leaving the rim of the board open.
constexpr int32_t MaxColumnLength = 9;
// Hills and dips on the main islands are cut off at these two layers.
constexpr int32_t HighestMainTop = 19;
constexpr int32_t LowestMainTop = 10;
// Largest values of a draw that starts at 0. A map may have none, and fewer may be placed when
// there is no room.
constexpr int MaxBridges = 3;
constexpr int MaxFragments = 3;
constexpr int32_t FragmentBottom = 13;

constexpr const char* Rock = "rock";
constexpr const char* Turf = "turf";
constexpr const char* Soil = "soil";

using ColumnSet = std::set<HexCoord, Less>;
constexpr int NoIsland = -1;

// Packs Q into the high half and R into the low half. The step through uint32_t stops a negative R
// from filling the upper bits and wiping out Q: (1, -1) gives 0x00000001FFFFFFFF.
uint64_t PairKey(const HexCoord& h) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(h.Q)) << 32) |
           static_cast<uint64_t>(static_cast<uint32_t>(h.R));
}

HexCoord Scale(const HexCoord& h, int32_t n) {
    return {h.Q * n, h.R * n};
}

int32_t Distance(const HexCoord& a, const HexCoord& b) {
    return HexCoord::Distance(a, b);
}

int32_t NearestSpawn(const HexCoord& h, const HexCoord& a, const HexCoord& b) {
    return std::min(Distance(h, a), Distance(h, b));
}

// True at distance 0 or 1. Where it is false, at least one free column lies between h and the set.
bool HasAround(const ColumnSet& columns, const HexCoord& h) {
    if (columns.contains(h)) {
        return true;
    }
    for (int d = 0; d < HexCoord::DirectionCount; ++d) {
        if (columns.contains(h.Neighbor(d))) {
            return true;
        }
    }
    return false;
}

/// Some island other than own (any island for NoIsland) has h or one of its neighbours.
bool TouchesAnother(const HexCoord& h, int own, const std::vector<Island>& islands) {
    for (size_t i = 0; i < islands.size(); ++i) {
        if (static_cast<int>(i) != own && HasAround(islands[i].Columns, h)) {
            return true;
        }
    }
    return false;
}

// The order comes from Less, by Q and then R. Pick chooses by index, so another order would give
// other maps for the same seed.
std::vector<HexCoord> Sorted(const ColumnSet& columns) {
    return {columns.begin(), columns.end()};
}

// Radius 0 limits the patch to a single column, so each column can have its own height. The body
// is rock, and only the top material differs between callers.
MapPatch Column(const HexCoord& h, int32_t bottom, int32_t top, const char* topMaterial) {
    MapPatch patch;
    patch.CenterQ = h.Q;
    patch.CenterR = h.R;
    patch.Radius = 0;
    patch.Bottom = bottom;
    patch.Top = top;
    patch.Material = Rock;
    patch.TopMaterial = topMaterial;
    return patch;
}

// Fills in what does not depend on the seed. Patches, spawns and scatters are added by the later
// steps.
MapSource EmptySource() {
    MapSource source;
    source.SchemaVersion = 2;
    source.Slug = std::string(Slug);
    source.Bounds.Radius = Radius;
    source.Bounds.MinLayer = 0;
    source.Bounds.MaxLayer = MaxLayer;
    source.Geometry.RadiusUnits = 100;
    source.Geometry.LayerHeightUnits = LayerHeightUnits;
    source.Geometry.TankHeightLayers = 2;
    source.Players = MapPlayers(2, MaxSeats);
    source.Camera.Focus = CellKey(0, 0, CameraLayer);
    source.Camera.Preset = "overview";
    // Starts from the migrator's default environment and replaces only the default mode.
    MapEnvironment environment = MapMigrator::DefaultEnvironment();
    environment.DefaultMode = "calm";
    source.Environment = std::move(environment);
    return source;
}

// The core is the disc of radius 2 around the center: 19 of the 25 offsets in the loops pass the
// length test. A disc of radius 1 around each of the two spawn columns is added, so every tank
// starts with ground on all sides. The set absorbs columns that the discs share.
void FillMainIsland(Island& island) {
    for (int32_t dq = -2; dq <= 2; ++dq) {
        for (int32_t dr = -2; dr <= 2; ++dr) {
            HexCoord offset(dq, dr);
            if (offset.Length() <= 2) {
                island.Columns.insert(island.Center + offset);
            }
        }
    }
    // The same two factors are used in AddTerrain and AddSpawns and must agree with them. The two
    // spawns lie four steps apart along SpawnDirection.
    for (int32_t k : {1, -3}) {
        HexCoord spawn = SpawnAt(island, k);
        island.Columns.insert(spawn);
        for (int d = 0; d < HexCoord::DirectionCount; ++d) {
            island.Columns.insert(spawn.Neighbor(d));
        }
    }
}

// Adds ragged edges at distance 3 and 4 from the center. Islands grow one after another, so a
// later island has to keep clear of what the earlier ones have already gained.
void GrowLobes(int own, std::vector<Island>& islands, DeterministicRng& main) {
    Island& island = islands[own];
    struct Ring {
        int32_t Size;
        int32_t Chance;
    };
    // The inner ring goes first, because a column at distance 4 may need one at distance 3 to join
    // on to. Chances are in percent: 65 accepts the draws 0 to 64.
    for (const Ring ring : {Ring{3, 65}, Ring{4, 35}}) {
        for (int32_t dq = -ring.Size; dq <= ring.Size; ++dq) {
            for (int32_t dr = -ring.Size; dr <= ring.Size; ++dr) {
                if (HexCoord(dq, dr).Length() != ring.Size) {
                    continue;
                }
                // Every ring offset draws, whatever the tests below decide.
                int32_t draw = main.NextInt(0, 99);
                if (draw >= ring.Chance) {
                    continue;
                }
                HexCoord h = island.Center + HexCoord(dq, dr);
                // Keeps at least one free column between islands, so that only bridges connect
                // them.
                if (h.Length() > MaxColumnLength || TouchesAnother(h, own, islands)) {
                    continue;
                }
                bool joined = false;
                // A column must touch land that exists at this moment. One refused here is not
                // tried again, even if a neighbour is added later, so the scan order shapes the
                // coast.
                for (int d = 0; d < HexCoord::DirectionCount && !joined; ++d) {
                    joined = island.Columns.contains(h.Neighbor(d));
                }
                if (joined) {
                    island.Columns.insert(h);
                }
            }
        }
    }
}

// Keeps the order of the input, so the result can go straight to Pick.
template <typename Predicate>
std::vector<HexCoord> Where(const std::vector<HexCoord>& columns, Predicate predicate) {
    std::vector<HexCoord> result;
    for (const HexCoord& h : columns) {
        if (predicate(h)) {
            result.push_back(h);
        }
    }
    return result;
}

// Makes exactly one draw, even for a list with one entry. The list must not be empty, as the range
// would then end at -1.
HexCoord Pick(const std::vector<HexCoord>& list, DeterministicRng& rng) {
    int32_t index = rng.NextInt(0, static_cast<int32_t>(list.size()) - 1);
    return list[static_cast<size_t>(index)];
}

// Shapes one island. A peak and a dip are chosen from main, then a second peak and a second dip
// where there is room, and each column gets its height from its distances to them and to the
// nearer spawn.
void AddTerrain(MapSource& source, const Island& island, DeterministicRng& main, uint64_t mainSeed) {
    std::vector<HexCoord> cols = Sorted(island.Columns);
    HexCoord a = SpawnAt(island, 1);
    HexCoord b = SpawnAt(island, -3);
    auto near = [&](const HexCoord& h) { return NearestSpawn(h, a, b); };

    // Keeps the peak at least three steps away from both spawns.
    HexCoord peak = Pick(Where(cols, [&](const HexCoord& h) { return near(h) >= 3; }), main);

    std::vector<HexCoord> open = Where(cols, [&](const HexCoord& h) { return near(h) >= 2; });
    // The dip goes as far from the peak as the island allows, and the draw only decides between
    // ties. The list cannot be empty, because the peak itself is one of the open columns.
    int32_t far = 0;
    for (const HexCoord& h : open) {
        far = std::max(far, Distance(h, peak));
    }
    HexCoord dip = Pick(Where(open, [&](const HexCoord& h) { return Distance(h, peak) == far; }), main);

    int32_t rise = main.NextInt(4, 5);
    // Between 1 and 3, and smaller when peak and dip are close: far = 5 gives 3, far = 4 gives 2,
    // and far = 3 or less gives 1.
    int32_t depth = std::max(1, std::min(3, far - 2));

    // The number of draws below depends on whether a second peak or dip fits. A separate stream,
    // keyed by the island's center, keeps that from shifting main for the islands that follow.
    DeterministicRng relief(DeterministicRng::Mix(mainSeed ^ ReliefKey ^ PairKey(island.Center)), 0);
    std::vector<HexCoord> peaks2 = Where(cols, [&](const HexCoord& h) {
        return near(h) >= 2 && Distance(h, peak) >= 3 && Distance(h, dip) >= depth + 2;
    });
    // Without a second peak, peak2 stays equal to peak, so the distance tests for the second dip
    // still hold and simply repeat the first one.
    HexCoord peak2 = peak;
    int32_t rise2 = 0;
    if (!peaks2.empty()) {
        peak2 = Pick(peaks2, relief);
        rise2 = relief.NextInt(3, 4);
    }
    std::vector<HexCoord> dips2 = Where(cols, [&](const HexCoord& h) {
        return near(h) >= 2 && Distance(h, dip) >= 2 && Distance(h, peak) >= 4 && Distance(h, peak2) >= 4;
    });
    HexCoord dip2;
    int32_t depth2 = 0;
    if (!dips2.empty()) {
        dip2 = Pick(dips2, relief);
        // Both distances are at least 4 here, so the depth is 2 or 3.
        depth2 = std::min(3, std::min(Distance(dip2, peak), Distance(dip2, peak2)) - 2);
    }

    const int32_t top = island.Top;
    // Heights fall one layer per step from a peak and rise one per step from a dip. Every term
    // changes by at most one layer between neighbouring columns, and min and max preserve that, so
    // no step on the island is higher than one layer. With top 14, rise 5 and depth 3, a column 2
    // from the peak, 5 from the dip and 3 from a spawn has up = 17 and down = 16 and ends at 16.
    for (const HexCoord& h : cols) {
        int32_t up = top + rise - Distance(h, peak);
        if (!peaks2.empty()) {
            up = std::max(up, top + rise2 - Distance(h, peak2));
        }
        int32_t down = top - depth + Distance(h, dip);
        if (!dips2.empty()) {
            down = std::min(down, top - depth2 + Distance(h, dip2));
        }
        int32_t o = near(h);
        int32_t height = std::min(std::max(top, up), down);
        // Near a spawn the height may differ from top by no more than the distance to it. At the
        // spawn itself that distance is 0, so the column is exactly at island.Top, the layer
        // AddSpawns relies on.
        height = std::min(top + o, height);
        height = std::max(top - o, height);
        height = std::min(HighestMainTop, height);
        height = std::max(LowestMainTop, height);

        int32_t ring = Distance(h, island.Center);
        // The island tapers towards its edge: 3 layers at distance 0 and 1, 2 at distance 2 and 3,
        // and 1 beyond.
        int32_t thickness = ring < 2 ? 3 : (ring <= 3 ? 2 : 1);
        source.Patches.push_back(Column(h, height - thickness, height, Turf));
    }
}

bool TouchesOtherGroup(const HexCoord& x, const std::vector<ColumnSet>& groups, size_t a, size_t b) {
    for (size_t g = 0; g < groups.size(); ++g) {
        if (g != a && g != b && HasAround(groups[g], x)) {
            return true;
        }
    }
    return false;
}

using Heights = std::map<HexCoord, int32_t, Less>;

/// Breadth-first over (column, origin height) from group a to a column of group b that the bridge can reach
/// within its length; empty when there is none.
std::vector<HexCoord> ConnectionPath(const std::vector<ColumnSet>& groups, const Heights& heights, size_t a, size_t b,
                                     int dir) {
    // Origin is the height of the column the path started from, Steps the moves made since, and
    // Parent the index in states of the previous entry, -1 at a start.
    struct State {
        HexCoord Column;
        int32_t Origin;
        int32_t Steps;
        int Parent;
    };
    auto stateLess = [](const std::pair<HexCoord, int32_t>& x, const std::pair<HexCoord, int32_t>& y) {
        int c = Compare(x.first, y.first);
        return c != 0 ? c < 0 : x.second < y.second;
    };
    // A column is visited once per starting height, not just once: a path from a low start may be
    // too short for the climb where one from a higher start is long enough.
    std::set<std::pair<HexCoord, int32_t>, decltype(stateLess)> seen(stateLess);
    std::vector<State> states;
    std::deque<int> queue;
    // Every column of group a is a start, so the first path that fits is also one with the fewest
    // steps.
    for (const HexCoord& c : groups[a]) {
        int32_t origin = heights.at(c);
        seen.insert({c, origin});
        states.push_back({c, origin, 0, -1});
        queue.push_back(static_cast<int>(states.size()) - 1);
    }
    while (!queue.empty()) {
        int current = queue.front();
        queue.pop_front();
        // A copy, because push_back below may move the vector's contents and leave a reference
        // dangling.
        const State state = states[current];
        for (int i = 0; i < HexCoord::DirectionCount; ++i) {
            // dir rotates the order in which neighbours are tried, and so decides between paths of
            // equal length.
            HexCoord x = state.Column.Neighbor((dir + i) % HexCoord::DirectionCount);
            if (groups[b].contains(x)) {
                // A bridge may rise or fall one layer per step at most. From layer 14 to 17 it
                // needs three steps, and if this path has only two the search goes on to another.
                if (state.Steps + 1 >= std::abs(state.Origin - heights.at(x))) {
                    std::vector<HexCoord> path{x};
                    for (int s = current; s >= 0; s = states[s].Parent) {
                        path.push_back(states[s].Column);
                    }
                    std::reverse(path.begin(), path.end());
                    return path;
                }
                // Columns of group b are only ever an end, never a way through.
                continue;
            }
            // The path stays on free columns inside the rim and away from any third group, which
            // it would otherwise join unplanned.
            if (x.Length() > MaxColumnLength || groups[a].contains(x) || seen.contains({x, state.Origin}) ||
                TouchesOtherGroup(x, groups, a, b)) {
                continue;
            }
            seen.insert({x, state.Origin});
            states.push_back({x, state.Origin, state.Steps + 1, current});
            queue.push_back(static_cast<int>(states.size()) - 1);
        }
    }
    return {};
}

// Treats each island as a group and merges two groups per bridge. Groups already joined are never
// bridged again, so bridges form no loops. Returns the bridge columns for AddFragments to avoid.
ColumnSet AddConnections(MapSource& source, const std::vector<Island>& islands, DeterministicRng& main) {
    std::vector<ColumnSet> groups;
    groups.reserve(islands.size());
    for (const Island& island : islands) {
        groups.push_back(island.Columns);
    }
    Heights heights;
    // Only main island patches exist at this point. Run later, this would also pick up the tops of
    // fragments and lower islands.
    for (const MapPatch& patch : source.Patches) {
        heights[HexCoord(patch.CenterQ, patch.CenterR)] = patch.Top;
    }
    ColumnSet bridges;
    int count = main.NextInt(0, MaxBridges);
    if (count == 0) {
        return bridges;
    }
    int made = 0;
    while (groups.size() >= 2) {
        std::vector<std::pair<size_t, size_t>> pairs;
        for (size_t j = 0; j < groups.size(); ++j) {
            for (size_t k = j + 1; k < groups.size(); ++k) {
                pairs.emplace_back(j, k);
            }
        }
        bool bridged = false;
        // Pairs are tried in random order, each once per round. A pair with no path is dropped,
        // having used up its two draws from main.
        while (!bridged && !pairs.empty()) {
            int32_t i = main.NextInt(0, static_cast<int32_t>(pairs.size()) - 1);
            // Binds to a copy of the pair, so a and b outlive the erase on the next line.
            auto [a, b] = pairs[static_cast<size_t>(i)];
            pairs.erase(pairs.begin() + i);
            int dir = main.NextInt(0, 5);
            std::vector<HexCoord> path = ConnectionPath(groups, heights, a, b, dir);
            if (path.empty()) {
                continue;
            }
            const auto n = static_cast<int32_t>(path.size());
            int32_t h0 = heights.at(path.front());
            int32_t h1 = heights.at(path.back());
            // Skips both ends, which are existing columns. A path of 6 columns from layer 14 to 17
            // gets 14, 15, 15 and 16 in between. The path has at least two columns, so the divisor
            // is never 0.
            for (int32_t k = 1; k <= n - 2; ++k) {
                // Integer division truncates towards zero, also for a bridge that descends.
                int32_t top = h0 + ((h1 - h0) * k) / (n - 1);
                const HexCoord& column = path[static_cast<size_t>(k)];
                source.Patches.push_back(Column(column, top - 2, top, Turf));
                // The bridge now belongs to group a, and a later bridge may start or end on it.
                // Without this entry heights.at would throw.
                heights[column] = top;
                bridges.insert(column);
                groups[a].insert(column);
            }
            groups[a].insert(groups[b].begin(), groups[b].end());
            // a is smaller than b in every pair, so removing b leaves index a valid. The remaining
            // pairs hold stale indices, which is why they are rebuilt for the next round.
            groups.erase(groups.begin() + static_cast<std::ptrdiff_t>(b));
            bridged = true;
            ++made;
        }
        // Ends when the drawn number is reached or when no remaining pair can be connected.
        if (!bridged || made >= count) {
            break;
        }
    }
    return bridges;
}

bool TouchesFragments(const HexCoord& h, const ColumnSet& used) {
    return HasAround(used, h);
}

// Places small soil patches around the middle of the board, clear of islands, bridges and each
// other. The first column is one of the 19 within two steps of (0, 0).
void AddFragments(MapSource& source, const std::vector<Island>& islands, const ColumnSet& bridges,
                  DeterministicRng& main) {
    int count = main.NextInt(0, MaxFragments);
    ColumnSet used = bridges;
    std::vector<HexCoord> offsets;
    for (int32_t q = -2; q <= 2; ++q) {
        for (int32_t r = -2; r <= 2; ++r) {
            if (HexCoord(q, r).Length() <= 2) {
                offsets.emplace_back(q, r);
            }
        }
    }
    int made = 0;
    while (made < count && !offsets.empty()) {
        int32_t i = main.NextInt(0, static_cast<int32_t>(offsets.size()) - 1);
        HexCoord h = offsets[static_cast<size_t>(i)];
        // Each position gets one try. Once all are used up the loop ends, even if fewer fragments
        // than drawn were placed.
        offsets.erase(offsets.begin() + i);
        if (TouchesFragments(h, used) || TouchesAnother(h, NoIsland, islands)) {
            continue;
        }
        std::vector<HexCoord> fragment{h};
        int start = main.NextInt(0, 5);
        // Looks at four consecutive neighbours, so a fragment has one to five columns. They are
        // tested against used before any column of this fragment is in it; otherwise they would
        // rule each other out.
        for (int j = 0; j <= 3; ++j) {
            HexCoord neighbor = h.Neighbor((start + j) % HexCoord::DirectionCount);
            if (!TouchesFragments(neighbor, used) && !TouchesAnother(neighbor, NoIsland, islands)) {
                fragment.push_back(neighbor);
            }
        }
        int32_t lift = main.NextInt(0, 1);
        for (const HexCoord& column : fragment) {
            used.insert(column);
            // Bottom is layer 13 or 14 and top 14 or 15, the same for the whole fragment.
            source.Patches.push_back(Column(column, FragmentBottom + lift, FragmentBottom + 1 + lift, Soil));
        }
        ++made;
    }
}

// Puts a second, thinner island beneath each main one, slightly wider where there is room. It has
// to run after all other patches are in place, because it reads their columns and undersides.
void AddLowerIslands(MapSource& source, const std::vector<Island>& islands, uint64_t seed) {
    // A snapshot of the upper terrain. Lower patches added below are not entered, so one lower
    // island does not affect the next through these tables.
    ColumnSet occupied;
    Heights bottoms;
    for (const MapPatch& patch : source.Patches) {
        HexCoord column(patch.CenterQ, patch.CenterR);
        occupied.insert(column);
        auto found = bottoms.find(column);
        if (found == bottoms.end()) {
            bottoms.emplace(column, patch.Bottom);
        } else {
            found->second = std::min(found->second, patch.Bottom);
        }
    }
    for (size_t own = 0; own < islands.size(); ++own) {
        const Island& island = islands[own];
        ColumnSet ring = island.Columns;
        for (const HexCoord& c : island.Columns) {
            for (int d = 0; d < HexCoord::DirectionCount; ++d) {
                HexCoord x = c.Neighbor(d);
                // Widens the outline by one column, and only outwards: x must be free, inside the
                // rim, clear of other islands and farther from the center than c.
                if (x.Length() > MaxColumnLength || occupied.contains(x) ||
                    TouchesAnother(x, static_cast<int>(own), islands) ||
                    Distance(x, island.Center) <= Distance(c, island.Center)) {
                    continue;
                }
                // Refuses a rim column that would lie beside a bridge or a fragment.
                bool onlyOwn = true;
                for (int e = 0; e < HexCoord::DirectionCount && onlyOwn; ++e) {
                    HexCoord around = x.Neighbor(e);
                    onlyOwn = !occupied.contains(around) || island.Columns.contains(around);
                }
                if (onlyOwn) {
                    ring.insert(x);
                }
            }
        }
        std::vector<HexCoord> list = Sorted(ring);
        DeterministicRng lower(DeterministicRng::Mix(PairKey(island.Center) ^ seed ^ LowerKey), 0);
        // The two anchors may turn out to be the same column.
        HexCoord anchorA = Pick(list, lower);
        HexCoord anchorB = Pick(list, lower);
        const int32_t top = island.Top;
        for (const HexCoord& h : list) {
            // The surface is lowest around the anchors and climbs one layer per step up to a
            // ceiling of top - 6. With top 14, a column 1 step from A and 3 from B gets min(8, 1 +
            // 6) = 7, and B's limit of 7 + 3 leaves it there.
            int32_t layer = std::min(top - 6, Distance(h, anchorA) + std::max(3, top - 8));
            layer = std::min(layer, top - 7 + Distance(h, anchorB));
            for (const HexCoord& p : list) {
                auto bottom = bottoms.find(p);
                if (bottom != bottoms.end()) {
                    // Keeps the surface at least four layers below the underside directly above,
                    // with one layer more allowed per step to the side. An underside at 11 limits
                    // its own column to 7 and the next one to 8.
                    layer = std::min(layer, bottom->second + Distance(h, p) - 4);
                }
            }
            source.Patches.push_back(Column(h, layer - 1, layer, Turf));
        }
    }
}

// Deals the seats out to the islands in turn. The first four seats use one spawn column of their
// island and the last four the other.
void AddSpawns(MapSource& source, const std::vector<Island>& islands) {
    HexLayout layout = HexLayout::FromGeometry(source.Geometry);
    for (int32_t seat = 0; seat < MaxSeats; ++seat) {
        const Island& island = islands[static_cast<size_t>(seat) % islands.size()];
        HexCoord from = SpawnAt(island, seat < 4 ? 1 : -3);
        HexCoord target = islands[static_cast<size_t>(seat + 1) % islands.size()].Center;
        MapSpawn spawn;
        spawn.Seat = seat;
        // The support layer can be taken from island.Top without a lookup, since AddTerrain leaves
        // the spawn columns at that height.
        spawn.Support = CellKey(from.Q, from.R, island.Top);
        // Each tank faces the next island.
        spawn.YawDeg = LaunchMath::YawTowards(layout, from.Q, from.R, target.Q, target.R) / 10;
        source.Spawns.push_back(spawn);
    }
}

// Asks for one small tree on turf near the center of each island, with a seed that differs per
// island and does not touch main.
void AddTreeScatters(MapSource& source, const std::vector<Island>& islands, uint64_t seed) {
    for (const Island& island : islands) {
        MapScatter scatter;
        scatter.Type = "tree";
        scatter.CenterQ = island.Center.Q;
        scatter.CenterR = island.Center.R;
        scatter.Radius = 2;
        scatter.Count = 1;
        uint64_t mixed = DeterministicRng::Mix(seed ^ PairKey(island.Center) ^ TreesKey);
        // Keeps the low 32 bits of the mixed value, so the scatter seed may be negative.
        scatter.Seed = static_cast<int32_t>(static_cast<uint32_t>(mixed));
        scatter.Sizes = {"tree.s"};
        scatter.OnMaterials = {Turf};
        source.Scatter.push_back(std::move(scatter));
    }
}

}  // namespace

bool Less::operator()(const HexCoord& a, const HexCoord& b) const {
    return Compare(a, b) < 0;
}

// Orders by Q, then R, and returns 0 only for equal columns. Comparing instead of subtracting
// avoids overflow.
int Compare(const HexCoord& a, const HexCoord& b) {
    if (a.Q != b.Q) {
        return a.Q < b.Q ? -1 : 1;
    }
    if (a.R != b.R) {
        return a.R < b.R ? -1 : 1;
    }
    return 0;
}

// Steps one column back from the center against Radial, then k columns along SpawnDirection. With
// center (5, 0), Radial (1, 0) and SpawnDirection (-1, 1), k = 1 gives (3, 1) and k = -3 gives (7,
// -3).
HexCoord SpawnAt(const Island& island, int32_t k) {
    return island.Center - island.Radial + Scale(island.SpawnDirection, k);
}

MapSource CreateSource(uint64_t seed) {
    const uint64_t mainSeed = DeterministicRng::Mix(seed ^ Salt);
    DeterministicRng main(mainSeed, 0);
    MapSource source = EmptySource();

    int32_t rotation = main.NextInt(0, 5);

    // Keyed from the seed directly, so the shuffle of the heights takes nothing from main.
    DeterministicRng altitude(DeterministicRng::Mix(seed ^ AltitudeKey), 0);
    std::array<int32_t, 4> tops = Tops;
    // Shuffles from the back: each place swaps with one at or before it, which takes three draws.
    for (int32_t i = 3; i >= 1; --i) {
        int32_t j = altitude.NextInt(0, i);
        std::swap(tops[static_cast<size_t>(i)], tops[static_cast<size_t>(j)]);
    }

    std::vector<Island> islands;
    for (size_t s = 0; s < Sectors.size(); ++s) {
        // Turns the fixed arrangement of the islands by the drawn number of sixths.
        int e = (rotation + Sectors[s]) % HexCoord::DirectionCount;
        HexCoord d = HexCoord::Direction(e);
        Island island;
        island.Center = Scale(d, CenterDistance);
        island.Radial = d;
        island.SpawnDirection = HexCoord::Direction((e + 2) % HexCoord::DirectionCount);
        island.Top = tops[s];
        FillMainIsland(island);
        islands.push_back(std::move(island));
    }
    // A loop of its own, because growing tests for contact with every other island, so all the
    // cores must exist first.
    for (size_t i = 0; i < islands.size(); ++i) {
        GrowLobes(static_cast<int>(i), islands, main);
    }
    // Needs the final columns of each island, as the choice of peaks and dips depends on the full
    // list.
    for (const Island& island : islands) {
        AddTerrain(source, island, main, mainSeed);
    }
    ColumnSet bridges = AddConnections(source, islands, main);
    AddFragments(source, islands, bridges, main);
    AddLowerIslands(source, islands, seed);
    AddSpawns(source, islands);
    AddTreeScatters(source, islands, seed);
    return source;
}

MapCompileResult Generate(uint64_t seed) {
    return MapValidator::Validate(CreateSource(seed));
}

}  // namespace tarvik::RandomIslandMap
