/*
 * Builds the hand-made inputs of feel tests. A chained builder stands in for an EffectEvent
 * wherever one is expected, one helper wraps a list of events into an action in the order given,
 * and another makes a small battle with tanks on chosen cells. The events are plain data: nothing
 * here applies them to the state, so a test sets the hit points or positions it needs itself.
 */
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/battle/state/battle_state.h"
#include "core/contracts/action_resolved.h"
#include "core/contracts/effect_event.h"
#include "core/maps/compiled_map.h"

namespace tarvik::feel_test {

/// One event, field by field: Ev("TankDamaged", 1).Amount(30).Source(2).
class Ev {
public:
    explicit Ev(std::string_view kind, int seat = -1) {
        _e.Kind = std::string(kind);
        _e.Seat = seat;
    }
    Ev& Amount(int amount) {
        _e.Amount = amount;
        return *this;
    }
    Ev& Detail(std::string_view detail) {
        _e.Detail = std::string(detail);
        return *this;
    }
    Ev& Source(int seat) {
        _e.SourceSeat = seat;
        return *this;
    }
    Ev& World() {
        _e.Stage = "world";
        return *this;
    }
    Ev& Tick(int tick) {
        _e.Tick = tick;
        return *this;
    }
    Ev& Cells(CellKey from, CellKey to) {
        _e.Cell = from;
        _e.ToCell = to;
        return *this;
    }
    // Leaves the starting cell alone, so after Cells() it moves only the far end.
    Ev& To(CellKey to) {
        _e.ToCell = to;
        return *this;
    }
    // Implicit, so that a chain can stand directly in a list of EffectEvent; the copy leaves the
    // builder free for further changes.
    operator EffectEvent() const { return _e; }  // NOLINT: builder

private:
    EffectEvent _e;
};

/// Tanks (seat = index) on the given supports, 100 hit points, on a map of tank height 2.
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

inline ActionResolved MakeAction(int seat, const std::vector<EffectEvent>& events) {
    ActionResolved action;
    action.Seat = seat;
    action.OrderedEffects.assign(events.begin(), events.end());
    return action;
}

}  // namespace tarvik::feel_test
