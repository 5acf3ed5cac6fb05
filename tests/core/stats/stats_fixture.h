#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/battle/state/battle_state.h"
#include "core/contracts/action_resolved.h"
#include "core/contracts/effect_event.h"
#include "core/maps/compiled_map.h"

namespace tarvik::stats_test {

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
    /// An event of the world phase: stage "world", credited to nobody.
    Ev& World() {
        _event.Stage = std::string(EffectStages::World);
        _event.SourceSeat = -1;
        return *this;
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
    Ev& Tick(int32_t tick) {
        _event.Tick = tick;
        return *this;
    }
    operator EffectEvent() const { return _event; }  // NOLINT: builder

private:
    EffectEvent _event;
};

/// A state whose tanks stand on the given supports (seat = index), with 100 hit points, on a map of tank height 2.
inline std::shared_ptr<BattleState> MakeState(const std::vector<CellKey>& supports) {
    auto map = std::make_shared<CompiledMap>();
    map->Bounds.Radius = 20;
    map->Bounds.MinLayer = 0;
    map->Bounds.MaxLayer = 20;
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

/// count tanks in a row along q, one hex apart, on layer 0.
inline std::shared_ptr<BattleState> MakeRow(int32_t count) {
    std::vector<CellKey> supports;
    for (int32_t seat = 0; seat < count; ++seat) {
        supports.emplace_back(seat, 0, 0);
    }
    return MakeState(supports);
}

inline void MakeTeams(BattleState& state, std::vector<int32_t> teamOf) {
    state.Mode = MatchMode::Teams;
    state.TeamOf = std::make_shared<const std::vector<int32_t>>(std::move(teamOf));
}

inline TankSnapshot Snap(int32_t seat, int32_t hp, bool alive = true) {
    TankSnapshot tank;
    tank.Seat = seat;
    tank.Hp = hp;
    tank.Alive = alive;
    return tank;
}

inline std::shared_ptr<ActionResolved> MakeAction(int32_t seat, const std::vector<EffectEvent>& events,
                                                  const std::vector<TankSnapshot>& tanksAfter = {}) {
    auto action = std::make_shared<ActionResolved>();
    action->Seat = seat;
    action->OrderedEffects.assign(events.begin(), events.end());
    action->TanksAfter = tanksAfter;
    return action;
}

}  // namespace tarvik::stats_test
