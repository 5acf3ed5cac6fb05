// The effects gallery: shields, hits and near misses in a team match, then disaster combos, a tornado and a shell it
// bends, each photographed as the battle view presents it.

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "client/app/battle/battle_controller.h"
#include "client/app/hud/battle_hud.h"
#include "client/app/hud/weapon_picker.h"
#include "client/match/match_config.h"
#include "client/match/session/battle_session.h"
#include "client/scenarios/smoke_runner.h"
#include "client/services/feel/near_miss_rule.h"
#include "client/world/shapes/shape_catalog.h"
#include "core/battle/resolver/resolve_result.h"
#include "core/battle/state/battle_state.h"
#include "core/battle/state/tank_state.h"
#include "core/env/local_weather/local_weather.h"
#include "core/env/state/env_state.h"
#include "core/rules/ruleset.h"
#include "core/rules/weapon_def.h"

namespace tarvik {

namespace {

// One staged pair of shots. ZoneWeapon leaves a local weather zone of kind ZoneKind, ComboWeapon
// is then fired into that zone, and Id is both the interaction expected from the second shot and
// part of its picture's name.
struct Combo {
    std::string_view ZoneWeapon;
    std::string_view ZoneKind;
    std::string_view ComboWeapon;
    std::string_view Id;
};

// The order matters: the last entry is the one that can end the match, and the code after the loop
// restarts it in that case.
constexpr std::array<Combo, 3> Combos = {{
    {"twister", "tornado", "firespill", "wind_fire"},
    {"floodshell", "flood", "twister", "flood_tornado"},
    {"quakeshell", "quake", "boltshell", "quake_lightning"},
}};

}  // namespace

// Stages two matches one after the other. Each shot is described by a score function that rates a
// resolved result, the event that must occur and a picture name, which GfxFire takes together with
// the firing seat and the aim.
Routine SmokeRunner::GfxFxScenario() {
    std::shared_ptr<MatchConfig> cfg = ConfigFor("twin-plateaus-wild-m");
    if (!cfg) {
        co_return;
    }
    cfg->PlayerCount = 4;
    cfg->Mode = MatchMode::Teams;
    cfg->TeamCount = 2;
    // The shield shots below count on seat 2 being on seat 0's team.
    cfg->AlternateTeams();
    for (int seat = 0; seat < 4; ++seat) {
        cfg->Seats[seat] = SeatKind::Human;
    }
    cfg->Weather = WeatherMode::Off;
    co_await Begin(cfg);
    BattleController* c = Controller();
    if (c == nullptr) {
        co_return;
    }
    // The seats are human and the AI is held off, so the turns are left to the shots staged here.
    // Zero wind is written straight into the battle state and has to be set again for each new
    // match.
    c->Session().AiSuspended = true;
    c->State()->WindX = 0;
    c->State()->WindZ = 0;
    co_await WxTurnOf(0);
    co_await GfxPicker();

    // Seat 0 shields its teammate, seat 2; seat 1 shoots into the shield; seat 2 hits seat 1; seat 3 nearly hits 0.
    // Scores are named before they are handed over: a routine keeps its own copy of each argument.
    const ShotScore raised = [this](const ResolveResult& r) { return WxHit(r, "ShieldRaised", 2, {}, WxTank(2)); };
    co_await GfxFire(0, "shield_shell", WxTank(2), raised, "ShieldRaised", "shield-raised", true, false);
    const ShotScore absorbed = [this](const ResolveResult& r) { return WxHit(r, "ShieldAbsorbed", 2, {}, WxTank(2)); };
    co_await GfxFire(1, "standard", WxTank(2), absorbed, "ShieldAbsorbed", "shield-absorbed", false, false);
    const ShotScore direct = [this](const ResolveResult& r) { return WxHit(r, "TankDamaged", 1, "direct", WxTank(1)); };
    co_await GfxFire(2, "standard", WxTank(1), direct, "TankDamaged", "hit-direct", false, true);
    // The list is shared through a pointer, so copies of the score function keep using the same
    // vector and it lives as long as any of them does.
    auto nearMisses = std::make_shared<std::vector<NearMissRule::Hit>>();
    const ShotScore nearMiss = [this, nearMisses](const ResolveResult& r) {
        BattleController* now = Controller();
        NearMissRule::Find(r.Event.get(), now != nullptr ? now->State().get() : nullptr, *nearMisses);
        // A result that counts as a near miss of seat 0 scores 0. Any other scores its WxNear
        // value plus 100, so a value of 3 becomes 103 and stays well apart from a real near miss.
        for (const NearMissRule::Hit& hit : *nearMisses) {
            if (hit.Seat == 0) {
                return 0;
            }
        }
        return WxNear(r, WxTank(0)) + 100;
    };
    co_await GfxFire(3, "standard", WxTank(0), nearMiss, "Exploded", "near-miss", false, false);

    // The second half uses a different map with two tanks. Begin shows the setup screen and starts
    // a new match, so the controller from the first one must not be used any more.
    cfg = ConfigFor("sky-archipelago-wild-s");
    if (!cfg) {
        co_return;
    }
    cfg->PlayerCount = 2;
    cfg->Seats[0] = SeatKind::Human;
    cfg->Seats[1] = SeatKind::Human;
    cfg->Weather = WeatherMode::Off;
    co_await Begin(cfg);
    c = Controller();
    if (c == nullptr) {
        co_return;
    }
    c->Session().AiSuspended = true;
    c->State()->WindX = 0;
    c->State()->WindZ = 0;
    // The combos burn, flood and throw the tanks that stand near them; each staged effect starts with both tanks at
    // full health so that the match lasts the whole gallery.
    const auto restore = [this] {
        // Only living tanks are healed; a destroyed one stays destroyed, which is why a match that
        // has ended needs the restart further down.
        if (BattleController* now = Controller()) {
            for (TankState& tank : now->State()->Tanks) {
                if (tank.Alive) {
                    tank.Hp = now->Rules().MaxHp;
                }
            }
        }
    };
    for (const Combo& combo : Combos) {
        restore();
        // The views are turned into strings because GfxCombo is a routine that outlives the call
        // expression and must own its text across its waits.
        co_await GfxCombo(std::string(combo.ZoneWeapon), std::string(combo.ZoneKind), std::string(combo.ComboWeapon),
                          std::string(combo.Id));
    }
    // The last combo can end the match (a bolt into a quake zone kills the tank that stands in it); the tornado and
    // the shell it bends then play on the same map afresh.
    c = Controller();
    // A restart brings fresh battle state, so after one frame the controller is fetched again and
    // the AI and wind settings are applied once more.
    if (c != nullptr && c->Session().IsOver()) {
        c->Restart();
        co_await Wait::NextFrame();
        c = Controller();
        if (c == nullptr) {
            co_return;
        }
        c->Session().AiSuspended = true;
        c->State()->WindX = 0;
        c->State()->WindZ = 0;
    }
    restore();
    const CellKey mid = GfxMid();
    // A shot that adds no local weather gets NoScore. One that does is rated by WxNear against the
    // middle cell, which is captured by value so that the score does not depend on this frame.
    const ShotScore tornado = [mid](const ResolveResult& r) {
        return WxHas(r, "LocalWeatherAdded", AnySeat, std::nullopt) ? WxNear(r, mid) : NoScore;
    };
    co_await GfxFire(0, "twister", mid, tornado, "LocalWeatherAdded", "deflect-tornado", false, false);
    // Runs after the tornado shot because the shell is meant to be bent by the tornado that shot
    // left behind.
    co_await GfxDeflect(1, WxTank(0));
}

// Photographs the weapon picker twice: on the first weapon of the tier with the most weapons, and
// on the shield shell. The ammo it hands out stays in the battle state after it returns.
Routine SmokeRunner::GfxPicker() {
    BattleController* c = Controller();
    if (c == nullptr) {
        co_return;
    }
    // The fullest tier; on equal counts the one that reached its count first in list order.
    std::map<std::string, int> counts;
    std::string fullest;
    int most = 0;
    for (const WeaponDef* weapon : c->Weapons()) {
        const int count = ++counts[weapon->Tier];
        // The comparison is strict, so a later tier that only draws level does not take over. With
        // tiers A, B, B, A the tier B reaches 2 at the third weapon, and A's second leaves it in
        // place.
        if (count > most) {
            most = count;
            fullest = weapon->Tier;
        }
    }
    // Stays empty when the weapon list is empty. The check below then fails and only the shield
    // shell is photographed.
    std::optional<std::string> first;
    for (const WeaponDef* weapon : c->Weapons()) {
        if (most > 0 && weapon->Tier == fullest) {
            first = *weapon->WeaponId;
            break;
        }
    }
    Check(first.has_value(), "picker: fullest tab " + fullest + " has " + std::to_string(most) + " weapons");
    Check(ShapeCatalog::Get("shield_shell", std::nullopt, std::nullopt, false).ShapeId == "hex_shield",
          "picker: shield shell has its own hex_shield shape (not the lance spear)");
    // Seat 0 gets 2 of each listed weapon, whatever it held before.
    if (TankState* tank = c->State()->Tank(0)) {
        for (const WeaponDef* weapon : c->Weapons()) {
            tank->Ammo[*weapon->WeaponId] = 2;
        }
    }
    std::vector<std::string> shown;
    if (first) {
        shown.push_back(*first);
    }
    shown.emplace_back("shield_shell");
    for (const std::string& id : shown) {
        // Both pointers are fetched again on each pass, since the battle or the HUD may have gone
        // during the previous wait and picture.
        c = Controller();
        GameApp* app = App();
        if (c == nullptr || app == nullptr || app->Hud() == nullptr) {
            co_return;
        }
        c->SelectWeapon(id);
        app->Hud()->Picker().Show();
        co_await Wait(0.4f);
        co_await Shot("picker-" + id);
        // The picker is hidden again before the next weapon is selected, so each pass opens it
        // anew.
        if (app = App(); app != nullptr && app->Hud() != nullptr) {
            app->Hud()->Picker().Hide();
        }
    }
}

// Fires two shots: seat 0 creates the zone, then seat 1 fires into it. The strings are taken by
// value because the routine uses them after its waits.
Routine SmokeRunner::GfxCombo(std::string zoneWeapon, std::string zoneKind, std::string comboWeapon,
                              std::string combo) {
    const CellKey mid = GfxMid();
    const ShotScore zone = [mid](const ResolveResult& r) {
        return WxHas(r, "LocalWeatherAdded", AnySeat, std::nullopt) ? WxNear(r, mid) : NoScore;
    };
    const std::string single = "single-" + zoneWeapon;
    co_await GfxFire(0, zoneWeapon, mid, zone, "LocalWeatherAdded", single, false, false);

    // The zone is looked up in the state rather than assumed to be at the aimed cell, as the shot
    // may have landed elsewhere. If several zones have the kind, the last in the list wins.
    std::optional<CellKey> centre;
    BattleController* c = Controller();
    if (c != nullptr && c->State()->Env) {
        for (const auto& zone : c->State()->Env->Local) {
            if (zone != nullptr && zone->Kind && *zone->Kind == zoneKind) {
                centre = zone->Center;
            }
        }
    }
    Check(centre.has_value(), combo + ": " + zoneKind + " zone exists");
    // Without a zone there is nothing to combine with, so the second shot is dropped. The caller
    // goes on with its next pair.
    if (!centre) {
        co_return;
    }
    const CellKey at = *centre;
    // The id and the cell are copied into the function. Only an interaction with this very id is
    // asked for, for example "wind_fire" for the fire shot into the tornado.
    const ShotScore interaction = [combo, at](const ResolveResult& r) {
        return WxHit(r, "DisasterInteraction", AnySeat, combo, at);
    };
    const std::string name = "combo-" + combo;
    co_await GfxFire(1, comboWeapon, at, interaction, "DisasterInteraction", name, true, false);
}

}  // namespace tarvik
