#include "core/env/disasters/quake_fissure.h"

#include <algorithm>
#include <cstdlib>
#include <functional>

#include "core/battle/state/battle_state.h"
#include "core/battle/state/deterministic_rng.h"
#include "core/effects/effect_context.h"
#include "core/env/forecast/forecast_item.h"
#include "core/env/queries/hazard_world.h"
#include "core/env/state/env_state.h"
#include "core/hex/hex_coord.h"
#include "core/maps/map_bounds.h"
#include "core/rules/environment_rules.h"

namespace tarvik::QuakeFissure {
namespace {

/// "QUAKEFAU" in ASCII, read as one big-endian 64-bit number.
constexpr uint64_t FissureTag = 0x5155414b45464155ull;
constexpr size_t MaxComponentCells = 4096;

uint64_t U32(int32_t value) {
    return static_cast<uint64_t>(static_cast<uint32_t>(value));
}

bool IsPlainTerrain(const EffectContext& ctx, const CellKey& cell) {
    const std::optional<TerrainCell> terrain = ctx.State.Terrain.TryGet(cell);
    return terrain.has_value() && terrain->ObjectId == 0;
}

/// Inside the quake's radius, and neither indestructible by durability nor by material.
bool Cuttable(const EffectContext& ctx, const ForecastItem& quake, const CellKey& cell) {
    return HexCoord::Distance(cell.Q, cell.R, quake.Center.Q, quake.Center.R) <= quake.Radius &&
           ctx.State.Terrain.IsSolid(cell) && !ctx.IsIndestructible(cell);
}

/// The object-free terrain a flood has reached, in visiting order, with an open-addressing index over it. The quake
/// of every trial shot floods its ground, so each thread floods in the same memory each time.
class Flood {
public:
    /// Starts empty, in this thread's memory; one flood at a time per thread.
    explicit Flood(const EffectContext& ctx) : _ctx(ctx), _memory(ThisThread()) {
        _memory.Order.clear();
        Rebuild(std::max(_memory.Index.size(), FirstIndex));
    }

    /// Takes an object-free terrain cell not reached yet.
    void Add(const CellKey& cell) {
        if (!IsPlainTerrain(_ctx, cell)) {
            return;
        }
        std::vector<uint32_t>& index = _memory.Index;
        const size_t mask = index.size() - 1;
        size_t pos = Home(cell);
        for (; index[pos] != 0; pos = (pos + 1) & mask) {
            if (_memory.Order[index[pos] - 1] == cell) {
                return;
            }
        }
        _memory.Order.push_back(cell);
        index[pos] = static_cast<uint32_t>(_memory.Order.size());
        if (_memory.Order.size() * 2 > index.size()) {
            Rebuild(index.size() * 2);
        }
    }

    /// The cells reached, in the order they were reached; valid until the thread's next flood.
    [[nodiscard]] const std::vector<CellKey>& Order() const { return _memory.Order; }

private:
    static constexpr size_t FirstIndex = 128;

    struct Memory {
        std::vector<CellKey> Order;
        /// Position in Order + 1 at each position; 0 is free. A power of two in size.
        std::vector<uint32_t> Index;
    };

    static Memory& ThisThread() {
        thread_local Memory memory;
        return memory;
    }

    [[nodiscard]] size_t Home(const CellKey& cell) const {
        return static_cast<size_t>((std::hash<CellKey>{}(cell)*0x9E3779B97F4A7C15ull) >> _shift);
    }

    /// An index of `size` positions (a power of two) over the cells reached so far.
    void Rebuild(size_t size) {
        int bits = 0;
        while ((size_t{1} << bits) < size) {
            ++bits;
        }
        _shift = 64 - bits;
        std::vector<uint32_t>& index = _memory.Index;
        index.assign(size, 0);
        const size_t mask = size - 1;
        for (size_t i = 0; i < _memory.Order.size(); ++i) {
            size_t pos = Home(_memory.Order[i]);
            while (index[pos] != 0) {
                pos = (pos + 1) & mask;
            }
            index[pos] = static_cast<uint32_t>(i + 1);
        }
    }

    const EffectContext& _ctx;
    Memory& _memory;
    int _shift = 64;
};

/// The connected object-free terrain around center in visiting order, in the flood's memory; null when it exceeds
/// MaxComponentCells.
const std::vector<CellKey>* Component(Flood& flood, const CellKey& center) {
    flood.Add(center);
    // The cells still to visit are those after `next`, in the order they were reached.
    for (size_t next = 0; next < flood.Order().size(); ++next) {
        const CellKey cell = flood.Order()[next];
        flood.Add(cell.Up(-1));
        flood.Add(cell.Up(1));
        const HexCoord column(cell.Q, cell.R);
        for (int dir = 0; dir < 6; ++dir) {
            const HexCoord n = column.Neighbor(dir);
            flood.Add(CellKey(n.Q, n.R, cell.Layer));
        }
        if (flood.Order().size() > MaxComponentCells) {
            return nullptr;
        }
    }
    return &flood.Order();
}

bool RemoveAll(EffectContext& ctx, std::vector<CellKey> cells, int32_t tick) {
    std::sort(cells.begin(), cells.end());
    for (const CellKey& cell : cells) {
        ctx.RemoveCell(cell, tick, -1, "quake_fissure");
    }
    return true;
}

}  // namespace

bool TryOpen(EffectContext& ctx, const ForecastItem& quake, int32_t tick) {
    if (!ctx.HasEnv()) {
        return false;
    }
    const BattleState& s = ctx.State;
    const EnvState& env = *s.Env;
    const CellKey& center = quake.Center;
    int32_t chance = ctx.EnvRules()->QuakeFissureChancePct;
    if (env.DisasterBalance.has_value() && HazardWorld::Wet(s, center) > 1) {
        chance = std::min(100, chance + env.DisasterBalance->WetFissureBonusPercent);
    }
    if (chance <= 0 || quake.Radius <= 0) {
        return false;
    }
    const uint64_t seed = s.Seed ^ DeterministicRng::Mix(U32(s.TurnNo)) ^
                          DeterministicRng::Mix((U32(center.R) << 32) | U32(center.Layer)) ^ FissureTag ^
                          DeterministicRng::Mix((U32(env.PhaseNo) << 32) | U32(center.Q));
    // The stream continues from the number of events so far, so two quakes of one resolution draw differently.
    DeterministicRng rng(seed, static_cast<uint64_t>(ctx.Events.size()));
    const int32_t roll = rng.NextInt(0, 99);
    if (roll >= chance) {
        return false;
    }
    const std::optional<CellKey> ground = GroundAt(ctx, center);
    if (!ground.has_value()) {
        return false;
    }
    Flood flood(ctx);
    const std::vector<CellKey>* component = Component(flood, *ground);
    if (component == nullptr) {
        return false;
    }
    const int32_t g = rng.NextInt(0, 2);
    for (int32_t i = 0; i < 3; ++i) {
        const std::optional<std::vector<CellKey>> cut = SelectCut(ctx, quake, *ground, *component, (g + i) % 3);
        if (cut.has_value() && ctx.CanTouchCells(*cut)) {
            return RemoveAll(ctx, *cut, tick);
        }
    }
    if (!env.DisasterBalance.has_value()) {
        return false;
    }
    const auto limit = static_cast<size_t>(std::max(0, ctx.EnvRules()->MaxQuakeCells));
    for (int32_t j = 0; j < 3; ++j) {
        const int32_t axis = (j + g) % 3;
        const int32_t line = Axis(*ground, axis);
        std::vector<CellKey> cells;
        bool abandoned = false;
        for (const CellKey& cell : *component) {
            if (Axis(cell, axis) != line || !Cuttable(ctx, quake, cell)) {
                continue;
            }
            cells.push_back(cell);
            if (cells.size() > limit) {
                abandoned = true;
                break;
            }
        }
        if (!abandoned && !cells.empty() && ctx.CanTouchCells(cells)) {
            return RemoveAll(ctx, std::move(cells), tick);
        }
    }
    return false;
}

std::optional<CellKey> GroundAt(const EffectContext& ctx, const CellKey& center) {
    const MapBounds& bounds = ctx.State.Bounds();
    std::optional<CellKey> best;
    int64_t bestGap = 0;
    for (int64_t layer = bounds.MinLayer; layer <= bounds.MaxLayer; ++layer) {
        const CellKey cell(center.Q, center.R, static_cast<int32_t>(layer));
        if (!IsPlainTerrain(ctx, cell)) {
            continue;
        }
        const int64_t gap = std::abs(layer - center.Layer);
        if (!best.has_value() || gap < bestGap) {
            best = cell;
            bestGap = gap;
        }
    }
    return best;
}

std::optional<std::vector<CellKey>> Collect(const EffectContext& ctx, const CellKey& center) {
    Flood flood(ctx);
    const std::vector<CellKey>* component = Component(flood, center);
    if (component == nullptr) {
        return std::nullopt;
    }
    return *component;
}

std::optional<std::vector<CellKey>> SelectCut(const EffectContext& ctx, const ForecastItem& quake,
                                              const CellKey& center, std::span<const CellKey> component, int32_t axis) {
    const int32_t line = Axis(center, axis);
    const auto limit = static_cast<size_t>(std::max(0, ctx.EnvRules()->MaxQuakeCells));
    bool near = false;
    bool far = false;
    std::vector<CellKey> cut;
    for (const CellKey& cell : component) {
        const int32_t value = Axis(cell, axis);
        if (value < line) {
            near = true;
        } else if (value > line) {
            far = true;
        } else {
            if (!Cuttable(ctx, quake, cell) || cut.size() >= limit) {
                return std::nullopt;
            }
            cut.push_back(cell);
        }
    }
    if (!near || !far || cut.empty()) {
        return std::nullopt;
    }
    return cut;
}

int32_t Axis(const CellKey& cell, int32_t axis) {
    switch (axis) {
        case 0:
            return cell.Q;
        case 1:
            return cell.R;
        default:
            return static_cast<int32_t>(static_cast<uint32_t>(cell.Q) + static_cast<uint32_t>(cell.R));
    }
}

}  // namespace tarvik::QuakeFissure
