/*
 * Runs the cases that change the ground: a tank loses its footing and falls out of the map, and an
 * earthquake fells a tree, rolls a boulder and hurts a tank. Shots are chosen by scoring functions
 * over resolve results, and quake centres by simulated laps, before the live step is played and
 * checked through _wxLast. WxQuake replaces the sky script in _wxHold first, because the quake
 * script applies it in both the search and the live lap. If no centre works, a drill shot makes a
 * slope beside a boulder and the search is repeated.
 */
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "client/app/battle/battle_controller.h"
#include "client/scenarios/smoke_runner.h"
#include "core/battle/resolver/resolve_result.h"
#include "core/battle/state/battle_state.h"
#include "core/contracts/action_resolved.h"
#include "core/env/forecast/forecast_item.h"
#include "core/env/state/env_state.h"
#include "core/env/state/sky.h"
#include "core/hex/hex_coord.h"
#include "core/maps/map_bounds.h"
#include "core/terrain/bounds_math.h"
#include "core/terrain/map_object.h"
#include "core/terrain/surface_query.h"

namespace tarvik {

namespace {

// Fixed cells on the map that WxConfig loads; they are tied to its layout.
constexpr CellKey Edge{4, 1, 1};
constexpr CellKey QuakeFallback{-4, -1, 1};

// Dead tanks are left out, so a kill lowers the sum by all the HP that tank had before. Without a
// controller the sum is 0.
int LivingHp(const BattleController* c) {
    int sum = 0;
    if (c != nullptr) {
        for (const TankState& tank : c->State()->Tanks) {
            if (tank.Alive) {
                sum += tank.Hp;
            }
        }
    }
    return sum;
}

}  // namespace

// Seat 3 warps to the island's edge, then the ground is dug out under it so that it falls out of the map.
Routine SmokeRunner::WxDugOut() {
    co_await WxShoot(
        3, "warpshell", Edge,
        [](const ResolveResult& r) {
            if (r.Event == nullptr) {
                return NoScore;
            }
            for (const EffectEvent& e : r.Event->OrderedEffects) {
                if (e.Kind == "TankRelocated" && e.Seat == 3) {
                    if (!e.ToCell.has_value()) {
                        return NoScore;
                    }
                    // Column distance weighs ten times as much as layer distance: landing two
                    // columns off on the right layer scores 20, the right column three layers off
                    // only 3.
                    return 10 * HexCoord::Distance(e.ToCell->Q, e.ToCell->R, Edge.Q, Edge.R) +
                           std::abs(e.ToCell->Layer - Edge.Layer);
                }
            }
            return NoScore;
        },
        false, std::nullopt);
    Check(_wxLast != nullptr && WxHas(*_wxLast, "TankRelocated", 3, "warp"),
          "warpshell: seat 3 warped to " + WxTank(3).ToString());
    // Read after the warp, because the sinkhole must be aimed at the place where seat 3 stands
    // now.
    const CellKey t = WxTank(3);
    const auto eliminates = [t](const ResolveResult& r) { return WxHit(r, "TankEliminated", 3, std::nullopt, t); };
    co_await WxShoot(0, "sinkhole", t, eliminates, false, std::string("fall-out"));
    bool fell = false;
    // The cause must be "fell_out"; a tank destroyed by damage does not count as a fall.
    if (_wxLast != nullptr && WxHas(*_wxLast, "TankEliminated", 3, "fell_out")) {
        _wxFellSeat = 3;
        BattleController* c = Controller();
        const TankState* tank = c != nullptr ? c->State()->Tank(3) : nullptr;
        fell = tank == nullptr || !tank->Alive;
    }
    Check(fell, "ground dug out under seat 3: it fell out of the map (fell_out)");
}

SmokeRunner::StateScript SmokeRunner::WxQuakeScript(CellKey center) {
    return [this, center](BattleState& s) {
        // The held script runs first because it clears Pending and would otherwise remove the
        // quake. It is read when the script runs, so the runner must still exist then and the hold
        // in force at that moment applies.
        if (_wxHold) {
            _wxHold(s);
        }
        auto quake = std::make_shared<ForecastItem>();
        quake->Kind = "quake";
        quake->Center = center;
        quake->Radius = 4;
        quake->Value = 3;
        s.Env->Pending.push_back(std::move(quake));
    };
}

// One simulated lap must show all three effects together; a centre that only fells trees, for
// example, is turned down.
bool SmokeRunner::WxQuakeOk(CellKey center) {
    const std::shared_ptr<ResolveResult> r = WxSimulateLap(WxQuakeScript(center));
    return r != nullptr && WxCount(r.get(), "TreeFelled", std::nullopt, std::nullopt, AnySeat) > 0 &&
           WxCount(r.get(), "BoulderRolled", std::nullopt, std::nullopt, AnySeat) > 0 &&
           WxCount(r.get(), "TankDamaged", "world", "quake", AnySeat) > 0;
}

std::optional<CellKey> SmokeRunner::WxQuakeCenter(CellKey fallback) {
    // The fixed cell is tried first, then the bases of the boulders, since a quake centred on one
    // is likely to reach it. The first hit wins and none gives nullopt.
    if (WxQuakeOk(fallback)) {
        return fallback;
    }
    BattleController* c = Controller();
    if (c == nullptr) {
        return std::nullopt;
    }
    std::vector<CellKey> boulders;
    for (const MapObject* object : std::as_const(c->State()->Env->Objects).All()) {
        if (object->IsOk() && object->Type == "boulder") {
            boulders.push_back(object->Base);
        }
    }
    for (const CellKey& base : boulders) {
        if (WxQuakeOk(base)) {
            return base;
        }
    }
    return std::nullopt;
}

// Tells whether some boulder has a lower neighbouring column to roll into. The neighbour must lie
// within the map and be open at the boulder's own layer.
bool SmokeRunner::WxCanRoll(const BattleState& s) {
    if (s.Env == nullptr) {
        return false;
    }
    const MapBounds& bounds = s.Bounds();
    for (const MapObject* object : std::as_const(s.Env->Objects).All()) {
        if (!object->IsOk() || object->Type != "boulder") {
            continue;
        }
        const CellKey base = object->Base;
        for (int d = 0; d < 6; ++d) {
            const HexCoord n = HexCoord{base.Q, base.R}.Neighbor(d);
            if (!BoundsMath::ContainsColumn(bounds, n.Q, n.R) || s.Terrain.IsSolid(n.Q, n.R, base.Layer)) {
                continue;
            }
            const std::optional<int32_t> ground =
                SurfaceQuery::FirstSolidAtOrBelow(s.Terrain, n.Q, n.R, base.Layer - 1, bounds.MinLayer);
            // The boulder would come to rest on the layer above the ground found. At base layer 3,
            // ground at 2 gives 3 and is level, while ground at 1 gives 2 and is a slope. A column
            // with no ground at all is not counted.
            if (ground.has_value() && *ground + 1 < base.Layer) {
                return true;
            }
        }
    }
    return false;
}

Routine SmokeRunner::WxSlope(CellKey near) {
    BattleController* c = Controller();
    if (c == nullptr) {
        co_return;
    }
    std::optional<CellKey> boulder;
    int best = 0;
    for (const MapObject* object : std::as_const(c->State()->Env->Objects).All()) {
        if (!object->IsOk() || object->Type != "boulder") {
            continue;
        }
        const int distance = HexCoord::Distance(object->Base.Q, object->Base.R, near.Q, near.R);
        // The first boulder is taken whatever its distance, as `best` still holds 0 then. On a tie
        // the earlier one stays.
        if (!boulder.has_value() || distance < best) {
            boulder = object->Base;
            best = distance;
        }
    }
    if (!boulder.has_value()) {
        co_return;
    }
    const CellKey cell = *boulder;
    const auto freesBoulder = [cell](const ResolveResult& r) {
        // Any shot that leaves a boulder free to roll scores 0, the best value. The others keep
        // their distance plus 100, so they rank behind it but still favour hits close to the
        // boulder.
        return r.State != nullptr && WxCanRoll(*r.State) ? 0 : WxNear(r, cell) + 100;
    };
    co_await WxShoot(0, "drill", cell, freesBoulder, false, std::string("quake-slope"));
    c = Controller();
    Check(c != nullptr && WxCanRoll(*c->State()),
          "drill dug a slope beside a boulder (aim score " + std::to_string(_wxScore) + ")");
}

// An earthquake placed where it fells a tree, rolls a boulder and hurts a tank.
Routine SmokeRunner::WxQuake() {
    const int before = LivingHp(Controller());
    _wxHold = [](BattleState& s) {
        s.Env->Forecast = {Sky::Overcast, Sky::Overcast, Sky::Clear};
        s.Env->Pending.clear();
    };
    std::optional<CellKey> center = WxQuakeCenter(QuakeFallback);
    constexpr std::string_view Found = "a quake centre fells a tree, rolls a boulder and hurts a tank";
    if (center.has_value()) {
        Check(true, std::string(Found));
    } else {
        co_await WxSlope(QuakeFallback);
        // The drill has changed the terrain, so cells that failed before may work now.
        center = WxQuakeCenter(QuakeFallback);
        Check(center.has_value(), std::string(Found));
        if (!center.has_value()) {
            // Keeps the live quake going even after a failed search, so its own checks still
            // report what happened.
            center = QuakeFallback;
        }
    }
    WxFocus(*center);
    co_await WxCloseLap(WxQuakeScript(*center), std::string("telegraph-quake"));
    const int damaged = WxCount(_wxLast.get(), "TankDamaged", "world", "quake", AnySeat);
    const int after = LivingHp(Controller());
    // Needs the strike itself, at least one tank damaged by it and a lower HP total, so an event
    // without real loss of HP does not pass.
    Check(_wxLast != nullptr && WxHas(*_wxLast, "QuakeStruck", AnySeat, std::nullopt) && damaged > 0 && after < before,
          "earthquake hurt " + std::to_string(damaged) + " tank(s) (HP " + std::to_string(before) + " -> " +
              std::to_string(after) + ")");
    const int felled = WxCount(_wxLast.get(), "TreeFelled", std::nullopt, std::nullopt, AnySeat);
    const int rolled = WxCount(_wxLast.get(), "BoulderRolled", std::nullopt, std::nullopt, AnySeat);
    Check(felled > 0 && rolled > 0, "earthquake felled " + std::to_string(felled) + " tree(s) and rolled " +
                                        std::to_string(rolled) + " boulder(s)");
    co_await Wait(0.3f);
    co_await Shot("quake-after");
}

}  // namespace tarvik
