#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/battle/state/battle_state.h"
#include "core/contracts/effect_event.h"
#include "core/maps/compiled_map.h"

namespace tarvik::test {

/// One event, built field by field: Ev("TankDamaged", 1).Amount(30).Source(2).
class Ev {
public:
    explicit Ev(std::string_view kind, int32_t seat = -1) {
        _event.Kind = std::string(kind);
        _event.Seat = seat;
    }
    Ev& Amount(int32_t amount) {
        _event.Amount = amount;
        return *this;
    }
    Ev& Detail(std::string_view detail) {
        _event.Detail = std::string(detail);
        return *this;
    }
    Ev& Source(int32_t seat) {
        _event.SourceSeat = seat;
        return *this;
    }
    /// Stage "world"; the source stays as it is.
    Ev& World() { return Stage(EffectStages::World); }
    /// An event of the world phase: stage "world", credited to nobody.
    Ev& WorldPhase() {
        _event.SourceSeat = -1;
        return World();
    }
    Ev& Stage(std::string_view stage) {
        _event.Stage = std::string(stage);
        return *this;
    }
    Ev& Projectile(int32_t id) {
        _event.ProjectileId = id;
        return *this;
    }
    Ev& At(const CellKey& cell) {
        _event.Cell = cell;
        return *this;
    }
    Ev& To(const CellKey& cell) {
        _event.ToCell = cell;
        return *this;
    }
    Ev& Cells(const CellKey& from, const CellKey& to) { return At(from).To(to); }
    Ev& Tick(int32_t tick) {
        _event.Tick = tick;
        return *this;
    }
    operator EffectEvent() const { return _event; }  // NOLINT: builder

private:
    EffectEvent _event;
};

/// A state whose tanks stand on the given supports (seat = index), with 100 hit points, on a map of radius 20,
/// layers 0 to `maxLayer` and tank height 2.
inline std::shared_ptr<BattleState> MakeState(const std::vector<CellKey>& supports, int32_t maxLayer = 20) {
    auto map = std::make_shared<CompiledMap>();
    map->Bounds.Radius = 20;
    map->Bounds.MinLayer = 0;
    map->Bounds.MaxLayer = maxLayer;
    map->Geometry.TankHeightLayers = 2;
    auto state = std::make_shared<BattleState>();
    state->Map = map;
    for (size_t seat = 0; seat < supports.size(); ++seat) {
        TankState tank;
        tank.Seat = static_cast<int32_t>(seat);
        tank.Support = supports[seat];
        tank.Hp = 100;
        state->Tanks.push_back(tank);
    }
    return state;
}

}  // namespace tarvik::test
