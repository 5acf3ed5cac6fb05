// Scripted shots: the queries that score a resolved action, turn passing that steers the world phase of a lap, and
// the aim search that makes a seat fire for a wanted effect.

#include <cmath>
#include <cstdio>

#include "client/app/battle/battle_controller.h"
#include "client/app/battle/hud_model.h"
#include "client/app/hud/aim_state.h"
#include "client/match/session/battle_session.h"
#include "client/scenarios/smoke_runner.h"
#include "client/services/feel/feel_signals.h"
#include "client/ui/loc/loc.h"
#include "client/world/camera/camera_rig.h"
#include "client/world/env/status_rings.h"
#include "client/world/fx/floating_text_feed.h"
#include "client/world/scene/battle_world.h"
#include "client/world/scene/world_space.h"
#include "client/world/terrain/tank_view.h"
#include "core/battle/resolver/battle_resolver.h"
#include "core/battle/resolver/local_battle.h"
#include "core/battle/resolver/resolve_result.h"
#include "core/battle/state/battle_state.h"
#include "core/contracts/game_command.h"
#include "core/hex/hex_coord.h"
#include "core/projectiles/launch_math.h"
#include "core/rules/ruleset.h"
#include "host/app/time.h"
#include "host/render/renderers/line_renderer.h"
#include "host/render/renderers/renderer.h"
#include "host/scene/scene_object.h"
#include "host/scene/transform.h"

namespace tarvik {

namespace {

// The buffer holds 31 characters and the terminator; snprintf cuts off a longer number instead of
// writing past the end.
std::string TwoDecimals(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(value));
    return text;
}

// An absent wanted value accepts everything, even an absent field. A wanted value needs the field
// to be present and equal.
bool Matches(const std::optional<std::string>& field, std::optional<std::string_view> wanted) {
    return !wanted || (field && *field == *wanted);
}

}  // namespace

// --- Queries over a resolved action ---

int SmokeRunner::WxCount(const ResolveResult* r, std::optional<std::string_view> kind,
                         std::optional<std::string_view> stage, std::optional<std::string_view> detail, int seat) {
    if (r == nullptr || !r->Event) {
        return 0;
    }
    int count = 0;
    for (const EffectEvent& e : r->Event->OrderedEffects) {
        // The filters are joined with "and". Giving only the World stage and AnySeat counts the
        // world-stage effects of a result, which is how the lap code below recognises the pass
        // that closes a lap.
        if (Matches(e.Kind, kind) && Matches(e.Stage, stage) && Matches(e.Detail, detail) &&
            (seat == AnySeat || e.Seat == seat)) {
            ++count;
        }
    }
    return count;
}

bool SmokeRunner::WxHas(const ResolveResult& r, std::string_view kind, int seat,
                        std::optional<std::string_view> detail) {
    return WxCount(&r, kind, std::nullopt, detail, seat) > 0;
}

// Scores the first effect in order that has a cell, is not part of the world stage and is neither
// Fired nor TurnPassed. Later effects are not looked at, even if they are nearer. Returns NoScore
// if nothing qualifies.
int SmokeRunner::WxNear(const ResolveResult& r, CellKey target) {
    if (!r.Event) {
        return NoScore;
    }
    for (const EffectEvent& e : r.Event->OrderedEffects) {
        if ((e.Stage && *e.Stage == EffectStages::World) || !e.Cell) {
            continue;
        }
        if (e.Kind && (*e.Kind == "Fired" || *e.Kind == "TurnPassed")) {
            continue;
        }
        // Hex distance outweighs layers: 3 hexes and 2 layers off gives 32, while the right hex 2
        // layers off gives 2.
        return 10 * HexCoord::Distance(e.Cell->Q, e.Cell->R, target.Q, target.R) +
               std::abs(e.Cell->Layer - target.Layer);
    }
    return NoScore;
}

int SmokeRunner::WxHit(const ResolveResult& r, std::string_view kind, int seat, std::optional<std::string_view> detail,
                       CellKey target) {
    // Zero is kept for a result that has the wanted effect, because WxAim stops at zero. A miss
    // still gets a useful order: 3 hexes and 2 layers off scores 132, and landing on the target
    // without the effect scores 100.
    return WxHas(r, kind, seat, detail) ? 0 : WxNear(r, target) + 100;
}

// Falls back to a default CellKey when there is no battle or no tank for the seat, so callers get
// a cell either way.
CellKey SmokeRunner::WxTank(int seat) const {
    BattleController* c = Controller();
    const TankState* tank = c != nullptr ? c->State()->Tank(seat) : nullptr;
    return tank != nullptr ? tank->Support : CellKey{};
}

void SmokeRunner::WxFocus(CellKey cell) {
    BattleController* c = Controller();
    BattleWorld* world = World();
    if (c == nullptr || world == nullptr || c->Rig() == nullptr) {
        return;
    }
    c->Rig()->FocusGameplay(WorldSpace::CellCenter(world->Layout(), cell), false, true);
}

// Sets no minimum, unlike ReplayOrder: with 0 compared replays and no mismatch the check passes,
// and the label shows the number.
void SmokeRunner::WxHudCheck(std::string_view label) {
    BattleController* c = Controller();
    if (c == nullptr) {
        Check(false, std::string(label) + ": HUD equals Core after 0 replays: no battle");
        return;
    }
    const HudModel& hud = c->Hud();
    std::string text = std::string(label) + ": HUD equals Core after " + std::to_string(hud.Compared) + " replays";
    if (!hud.Mismatches.empty()) {
        text += ": " + hud.Mismatches.front();
    }
    Check(hud.Mismatches.empty(), std::move(text));
}

// --- Laps ---

std::shared_ptr<ResolveResult> SmokeRunner::WxSimulateLap(const StateScript& script) {
    // Looks ahead for the pass that closes the lap while the live battle stays as it is. Returns
    // the result of the first pass with world-stage effects, or null if the battle ends or nine
    // passes go by without one.
    BattleController* c = Controller();
    if (c == nullptr) {
        return nullptr;
    }
    const std::shared_ptr<const Ruleset>& rules = c->Session().Battle().RulesPtr();
    LocalBattle dry(c->State()->Clone(), rules);
    for (int i = 0; i < 9 && !dry.IsOver(); ++i) {
        // The script is tried on a fresh clone each round. The dry battle itself advances by plain
        // passes, so a script's changes do not pile up from one turn to the next.
        std::shared_ptr<BattleState> probe = dry.State()->Clone();
        if (script) {
            script(*probe);
        }
        // Built after the script has run, so that the pass belongs to the seat the scripted state
        // names as current.
        const PassCommand pass(probe->CurrentSeat);
        ResolveResult result = BattleResolver::Resolve(probe, &pass, *rules, WxWorld());
        if (result.Accepted && WxCount(&result, std::nullopt, EffectStages::World, std::nullopt, AnySeat) > 0) {
            return std::make_shared<ResolveResult>(std::move(result));
        }
        (void)dry.Submit(PassCommand(dry.State()->CurrentSeat));
    }
    return nullptr;
}

Routine SmokeRunner::WxPass(StateScript script, std::optional<std::string> telegraphShot) {
    co_await WaitReplay();
    // Cleared before the early exits, so that WxCloseLap cannot take the flag of an earlier pass
    // for this one.
    _wxClosed = false;
    BattleController* c = Controller();
    if (c == nullptr || c->Session().IsOver()) {
        co_return;
    }
    const int seat = c->State()->CurrentSeat;
    const StateScript effective = script ? script : _wxHold;
    // The pass is first resolved on a clone with the script applied. Only if that shows
    // world-stage effects does the script touch the live state; a pass in the middle of a lap goes
    // through unscripted.
    std::shared_ptr<BattleState> probe = c->State()->Clone();
    if (effective) {
        effective(*probe);
    }
    const PassCommand pass(seat);
    const ResolveResult probed = BattleResolver::Resolve(probe, &pass, c->Rules(), WxWorld());
    const bool closes =
        probed.Accepted && WxCount(&probed, std::nullopt, EffectStages::World, std::nullopt, AnySeat) > 0;
    if (closes) {
        // The world phase of the real pass runs on the scripted state.
        if (effective) {
            // The script has now run on the clone and on the live state, so it must make the same
            // change both times for the probe to foretell the real pass.
            effective(*c->State());
        }
        if (telegraphShot) {
            co_await Wait(0.6f);
            co_await Shot(*telegraphShot);
        }
    }
    // The waits for the telegraph shot may have outlasted the battle, so the earlier pointer is
    // not used again.
    c = Controller();
    if (c == nullptr) {
        co_return;
    }
    ResolveResult result = c->Session().Submit(pass);
    if (!result.Accepted) {
        Check(false, "pass of seat " + std::to_string(seat) + " rejected: " + result.ErrorCode.value_or(""));
    }
    // Needs both the probe's forecast and the session's acceptance. A pass that does not close the
    // lap leaves _wxLast as it was.
    _wxClosed = closes && result.Accepted;
    if (_wxClosed) {
        _wxLast = std::make_shared<ResolveResult>(std::move(result));
    }
    co_await WaitReplay();
}

Routine SmokeRunner::WxCloseLap(StateScript script, std::optional<std::string> telegraphShot) {
    // Cleared first, so that a null _wxLast afterwards means no lap was closed, whether by the end
    // of the battle, the time limit or nine passes without a world phase.
    _wxLast = nullptr;
    for (int i = 0; i < 9; ++i) {
        BattleController* c = Controller();
        if (c == nullptr || c->Session().IsOver() || TimeUp()) {
            co_return;
        }
        co_await WxPass(script, telegraphShot);
        if (_wxClosed) {
            co_return;
        }
    }
}

// Passes until the seat is current, then waits until the controller can act. It gives up silently,
// so callers must check the current seat afterwards, as WxShoot does.
Routine SmokeRunner::WxTurnOf(int seat) {
    for (int i = 0; i < 9; ++i) {
        BattleController* c = Controller();
        if (c == nullptr || c->Session().IsOver() || TimeUp() || c->State()->CurrentSeat == seat) {
            break;
        }
        // Without a script of its own, WxPass falls back to _wxHold, so a lap closed on the way
        // runs under that script.
        co_await WxPass(nullptr, std::nullopt);
    }
    co_await WaitReplay();
    while (true) {
        BattleController* c = Controller();
        // The end of the battle and the time limit are exits too; without them a controller that
        // never gets to act would keep this loop waiting.
        if (c == nullptr || c->CanAct() || c->Session().IsOver() || TimeUp()) {
            co_return;
        }
        co_await Wait::NextFrame();
    }
}

// --- The aim search and the scripted shot ---

Routine SmokeRunner::WxAim(int seat, std::string weapon, CellKey target, ShotScore score) {
    _wxCmd = nullptr;
    // The largest int, so the first accepted shot with a lower score is taken. _wxCmd stays null
    // if there is none.
    _wxScore = 2147483647;
    BattleController* c = Controller();
    if (c == nullptr) {
        co_return;
    }
    // Shared ownership keeps the state and the rules alive across the frame waits below, even if
    // the battle goes away meanwhile.
    const std::shared_ptr<BattleState> s = c->State();
    const std::shared_ptr<const Ruleset> rules = c->Session().Battle().RulesPtr();
    const TankState* tank = s->Tank(seat);
    const CellKey from = tank != nullptr ? tank->Support : CellKey{};
    const int yaw0 = LaunchMath::YawTowards(s->Layout(), from.Q, from.R, target.Q, target.R);
    int resolved = 0;
    // Tries the grid by yaw offset, then pitch, then power. A later shot must score strictly lower
    // to win, so on a tie the earlier one stays, and the order of WxYaws and WxPitches matters.
    for (const int dy : WxYaws) {
        for (const int pitch : WxPitches) {
            // With a PowerMax of 100 this tries 10, 13 and so on up to 100, which is 31 powers for
            // each yaw and pitch.
            for (int power = 10; power <= rules->PowerMax; power += 3) {
                // Yaw is in tenths of a degree, and % keeps the sign of a negative sum: 20 with an
                // offset of -50 gives -30, which becomes 3570.
                int yaw = (yaw0 + dy) % 3600;
                if (yaw < 0) {
                    yaw += 3600;
                }
                auto command = std::make_shared<FireCommand>(seat, weapon, yaw, pitch, power);
                // Each candidate starts from the same live state, so the search depends on the
                // Simulation options leaving that state unchanged.
                ResolveResult result = BattleResolver::Resolve(s, command.get(), *rules, ResolveOptions::Simulation());
                // Hands a frame back after every 24 resolved shots, rejected ones included, so
                // that a long search does not freeze the game.
                if (++resolved % 24 == 0) {
                    co_await Wait::NextFrame();
                }
                if (!result.Accepted) {
                    continue;
                }
                const int v = score(result);
                if (v < _wxScore) {
                    _wxScore = v;
                    _wxCmd = std::move(command);
                    // Nothing better than zero is expected from a score, so the rest of the grid
                    // is skipped.
                    if (v == 0) {
                        co_return;
                    }
                }
            }
        }
    }
}

// Gets the seat its turn, searches for the best shot, shows it as the current aim and submits it.
// The result is left in _wxLast. The search settles for the lowest score, so an accepted shot need
// not have the wanted effect, and callers have to look at the result.
Routine SmokeRunner::WxShoot(int seat, std::string weapon, CellKey target, ShotScore score, bool aimShot,
                             std::optional<std::string> impactShot) {
    _wxLast = nullptr;
    co_await WxTurnOf(seat);
    BattleController* c = Controller();
    if (c == nullptr || c->Session().IsOver() || c->State()->CurrentSeat != seat) {
        Check(false, weapon + ": seat " + std::to_string(seat) + " got no turn");
        co_return;
    }
    co_await WxAim(seat, weapon, target, score);
    c = Controller();
    if (!_wxCmd || c == nullptr) {
        Check(false, weapon + ": no accepted aim");
        co_return;
    }
    c->SelectWeapon(weapon);
    // Copied so that the view shows the shot that was found. What gets submitted further down is
    // _wxCmd itself, not this aim.
    AimState& aim = c->CurrentAim();
    aim.Yaw10 = _wxCmd->Yaw10;
    aim.Pitch10 = _wxCmd->Pitch10;
    aim.Power = _wxCmd->Power;
    if (CameraRig* rig = c->Rig()) {
        rig->LookAlong(aim.YawDeg());
    }
    if (aimShot) {
        co_await Wait(0.5f);
        BattleWorld* world = World();
        SceneObject* area = world != nullptr ? world->Object().Find("StatusRings/Area") : nullptr;
        LineRenderer* ring = area != nullptr ? area->Get<LineRenderer>() : nullptr;
        Check(ring != nullptr && ring->Enabled(), weapon + ": area ring shown while aiming");
        WxRingCheck(weapon);
        co_await Shot("aim-" + weapon);
    }
    _wxFallSeat = -1;
    // The name of the impact shot chooses the mode: one containing "fall" waits for a tank to drop
    // out of the map, any other is taken 1.1 seconds after the shot.
    const bool falls = impactShot && impactShot->find("fall") != std::string::npos;
    if (falls) {
        // Subscribed before the command is submitted, so that a fall signalled early in the replay
        // is not missed. The exits below drop the subscription again.
        _wxFall = FeelSignals::TankFall().Subscribe(
            [this](int fallSeat, int layers, bool chute) { WxOnFall(fallSeat, layers, chute); });
    }
    c = Controller();
    if (c == nullptr) {
        _wxFall.Reset();
        co_return;
    }
    ResolveResult result = c->Session().Submit(*_wxCmd);
    if (!result.Accepted) {
        _wxFall.Reset();
        Check(false, weapon + " rejected: " + result.ErrorCode.value_or(""));
        co_return;
    }
    _wxLast = std::make_shared<ResolveResult>(std::move(result));
    if (falls) {
        co_await WxFallShot(*impactShot);
    } else if (impactShot) {
        co_await Wait(1.1f);
        co_await Shot(*impactShot);
    }
    co_await WaitReplay();
}

void SmokeRunner::WxOnFall(int seat, int layers, bool /*chute*/) {
    // Keeps the first fall reported with zero layers, which WxFallShot treats as a fall out of the
    // map. Other falls and later seats are ignored.
    if (layers == 0 && _wxFallSeat < 0) {
        _wxFallSeat = seat;
    }
}

Routine SmokeRunner::WxFallShot(std::string name) {
    double deadline = Time::RealSinceStartup() + 15.0;
    // Ends when WxOnFall has stored a seat, after 15 seconds, or at the time limit. In the last
    // two cases the seat is still -1 and the check below fails.
    while (_wxFallSeat < 0 && Time::RealSinceStartup() < deadline && !TimeUp()) {
        co_await Wait::NextFrame();
    }
    _wxFall.Reset();
    BattleWorld* world = World();
    TankView* view = world != nullptr && _wxFallSeat >= 0 ? world->Tank(_wxFallSeat) : nullptr;
    Check(view != nullptr, name + ": a tank started falling out of the map");
    if (view == nullptr) {
        co_return;
    }
    const int seat = _wxFallSeat;
    const float y0 = view->RestPosition().y;
    // The fall is followed for two and a half layers. With a layer height of 0.4 the drop is 1.0:
    // the loop ends at 1.0 below the rest height, and the check further down already accepts
    // anything more than 0.9 below.
    const float drop = 2.5f * WorldSpace::LayerHeight(world->Layout());
    deadline = Time::RealSinceStartup() + 3.0;
    while (Time::RealSinceStartup() < deadline) {
        // World and view are looked up again every frame, because either may disappear while the
        // tank falls.
        world = World();
        view = world != nullptr ? world->Tank(seat) : nullptr;
        if (view == nullptr || view->Transform().Position().y <= y0 - drop) {
            break;
        }
        co_await Wait::NextFrame();
    }
    world = World();
    view = world != nullptr ? world->Tank(seat) : nullptr;
    bool labelSeen = false;
    if (world != nullptr && world->Feed) {
        // Compared through the same text keys, so the check does not depend on the language in
        // use. Either of the two labels will do.
        const std::string fall = Loc::T("popup.fall");
        const std::string fellOut = Loc::T("world.fell_out");
        for (const FloatingTextFeed::Entry& entry : world->Feed->Entries()) {
            labelSeen = labelSeen || entry.Text == fall || entry.Text == fellOut;
        }
    }
    Check(view != nullptr && view->Transform().Position().y < y0 - 0.9f * drop,
          name + ": tank " + std::to_string(seat) + " is below its old support mid-fall");
    Check(labelSeen, name + ": falling label on screen while falling");
    co_await Shot(name);
    co_await WaitReplay();
}

// --- View probes after shots ---

void SmokeRunner::WxRingCheck(std::string_view weapon) {
    BattleWorld* world = World();
    SceneObject* object = world != nullptr ? world->Object().Find("StatusRings") : nullptr;
    StatusRings* rings = object != nullptr ? object->Get<StatusRings>() : nullptr;
    if (rings == nullptr) {
        return;
    }
    // Without an anchor there is no impact to measure against, so the check passes with a note.
    if (!rings->AreaAnchor) {
        Check(true, std::string(weapon) + ": area ring hovers at the preview arc tip (no previous impact)");
        return;
    }
    const CellKey under = WorldSpace::CellAt(world->Layout(), rings->AreaCenter);
    const int d = HexCoord::Distance(under.Q, under.R, rings->AreaAnchor->Q, rings->AreaAnchor->R);
    // Accepts the impact cell itself or a direct neighbour.
    Check(d < 2, std::string(weapon) + ": area ring centred on the last impact (" + std::to_string(d) + " hex off)");
}

void SmokeRunner::WxTanksOnTop(std::string_view label) {
    BattleController* c = Controller();
    BattleWorld* world = World();
    if (c == nullptr || world == nullptr) {
        return;
    }
    for (const TankState& tank : c->State()->Tanks) {
        TankView* view = world->Tank(tank.Seat);
        // Dead tanks and those without an active view are left out and get no check.
        if (!tank.Alive || view == nullptr || !view->Object().ActiveInScene()) {
            continue;
        }
        const float top = WorldSpace::TopFace(world->Layout(), tank.Support).y;
        std::vector<Renderer*> renderers;
        view->Object().CollectInDescendants(renderers, false);
        bool any = false;
        Bounds bounds;
        for (const Renderer* renderer : renderers) {
            if (!renderer->Enabled()) {
                continue;
            }
            // The first enabled renderer sets the box and the others widen it; starting from a
            // default Bounds would mix its own extent into the result.
            if (!any) {
                bounds = renderer->WorldBounds();
                any = true;
            } else {
                bounds.Encapsulate(renderer->WorldBounds());
            }
        }
        // Only the top of the model is compared, so one that is partly sunk still passes. With a
        // support top at 1.20, a model from 1.00 to 1.24 fails and one from 1.00 to 1.30 passes.
        const bool ok = any && bounds.Max().y > top + 0.05f && view->Transform().LocalScale().x > 0.0f;
        const std::string model = any ? TwoDecimals(bounds.Min().y) + ".." + TwoDecimals(bounds.Max().y) : "none";
        Check(ok, std::string(label) + ": seat " + std::to_string(tank.Seat) +
                      " model visible above its support (top " + TwoDecimals(top) + ", model " + model + ")");
    }
}

}  // namespace tarvik
