// The weapons scenario: seat 0 fires every weapon and uses every item through the controller as the HUD would, then
// walks the weapons that the current rules add to the first-generation arsenal.

#include <set>
#include <string>
#include <vector>

#include "client/app/battle/battle_controller.h"
#include "client/app/hud/battle_hud.h"
#include "client/app/hud/move_mode.h"
#include "client/app/hud/weapon_picker.h"
#include "client/match/client_rules.h"
#include "client/match/match_config.h"
#include "client/match/session/battle_session.h"
#include "client/scenarios/smoke_runner.h"
#include "client/services/texts/catalog_texts.h"
#include "client/world/scene/battle_world.h"
#include "core/battle/economy/seat_inventory.h"
#include "core/battle/resolver/local_battle.h"
#include "core/battle/state/battle_state.h"
#include "core/battle/statuses/status_view.h"
#include "core/contracts/game_command.h"
#include "core/rules/item_catalog.h"
#include "core/rules/item_def.h"
#include "core/rules/ruleset.h"
#include "core/rules/weapon_catalog.h"
#include "core/rules/weapon_def.h"
#include "host/app/time.h"
#include "host/render/renderers/line_renderer.h"
#include "host/scene/scene_object.h"

namespace tarvik {

namespace {

// A missing controller counts as an empty history, so a later "size > before" test is false once
// the battle is gone and callers need no null check of their own.
size_t HistorySize(BattleController* c) {
    return c != nullptr ? c->Session().Battle().History().size() : 0;
}

// Seat 0 has no trajectory to show: jammed, or buried under dirt that its shell would meet at once.
bool CannotPreview(BattleController& c) {
    const BattleState& s = *c.State();
    return StatusView::PreviewTicks(s, c.Rules(), 0) <= 0 || StatusView::IsBuried(s, s.Tank(0));
}

// The history grew past `before` and its first new entry is a shot.
bool FiredSince(BattleController* c, size_t before) {
    if (c == nullptr) {
        return false;
    }
    // The size test comes first because it guards the index. With 5 entries before the shot, a
    // successful one makes 6 and history[5] must be the "Fire" command; entries after it are not
    // looked at.
    const auto& history = c->Session().Battle().History();
    return history.size() > before && history[before] != nullptr && history[before]->CommandType &&
           *history[before]->CommandType == "Fire";
}

}  // namespace

Routine SmokeRunner::Weapons() {
    std::shared_ptr<MatchConfig> cfg = ConfigFor("sky-archipelago-s");
    if (!cfg) {
        co_return;
    }
    cfg->PlayerCount = 2;
    cfg->Seats[0] = SeatKind::Human;
    cfg->Seats[1] = SeatKind::AiEasy;
    cfg->FriendlyFire = true;
    const std::shared_ptr<Ruleset> rules = ClientRules::For(cfg->Map.get(), true);
    SeatInventory arsenal;
    // Limited weapons get two rounds, unlimited ones need no entry. The list comes from the same
    // rules that FireEachWeapon walks below, so a weapon that is tried is also stocked.
    for (const auto& weapon : rules->Weapons->All()) {
        if (!weapon->UnlimitedAmmo()) {
            arsenal.Ammo[*weapon->WeaponId] = 2;
        }
    }
    for (const auto& item : rules->Items->All()) {
        arsenal.Items[*item->ItemId] = 2;
    }
    // Seat 1 has no entry: it starts with the match's own inventory.
    cfg->StartInventories = std::vector<SeatInventory>{arsenal};
    co_await Begin(cfg);

    BattleController* c = Controller();
    if (c == nullptr) {
        co_return;
    }
    // The flag sits on the session, so it can only be set after Begin, and the restarts further
    // down set it again. With the AI quiet, SeatZeroTurn passes seat 1's turns.
    c->Session().AiSuspended = true;
    const auto& weapons = rules->Weapons->All();
    Check(weapons.size() > 23, "ruleset offers " + std::to_string(weapons.size()) + " weapons");
    Time::SetScale(2.5f);

    co_await FireEachWeapon(weapons, false);

    for (const auto& item : rules->Items->All()) {
        if (TimeUp()) {
            break;
        }
        co_await SeatZeroTurn();
        co_await UseItemOnce(item);
    }

    Time::SetScale(1.0f);
    // If the last item ended the battle, this restarts it while time remains, so that the
    // surrender has a running match to end.
    co_await SeatZeroTurn();
    co_await SurrenderAllBut([](int seat) { return seat == 0; });
    co_await Shot("result");
    co_await WeaponsV3();
}

Routine SmokeRunner::WeaponsV3() {
    std::shared_ptr<MatchConfig> cfg = ConfigFor("sky-archipelago-wild-s");
    if (!cfg) {
        co_return;
    }
    cfg->PlayerCount = 2;
    cfg->Seats[0] = SeatKind::Human;
    cfg->Seats[1] = SeatKind::AiEasy;
    cfg->Weather = WeatherMode::Calm;
    cfg->FriendlyFire = true;
    const std::shared_ptr<Ruleset> firstGeneration = Ruleset::CreateDefault();
    const std::shared_ptr<Ruleset> rules = ClientRules::For(cfg->Map.get(), true);
    std::vector<std::shared_ptr<WeaponDef>> added;
    SeatInventory arsenal;
    for (const auto& weapon : rules->Weapons->All()) {
        // Keeps only weapons whose id the default ruleset lacks. An unlimited one still joins the
        // list to be fired; it just gets no ammo entry.
        if (firstGeneration->Weapons->TryGet(weapon->WeaponId) != nullptr) {
            continue;
        }
        added.push_back(weapon);
        if (!weapon->UnlimitedAmmo()) {
            arsenal.Ammo[*weapon->WeaponId] = 2;
        }
    }
    // Seat 1 has no entry: it starts with the match's own inventory.
    cfg->StartInventories = std::vector<SeatInventory>{arsenal};
    co_await Begin(cfg);

    BattleController* c = Controller();
    if (c == nullptr) {
        co_return;
    }
    c->Session().AiSuspended = true;
    Check(rules->HasWeatherV3() && added.size() > 16, "rules-v3 adds " + std::to_string(added.size()) +
                                                          " weapons to rules-v1's " +
                                                          std::to_string(firstGeneration->Weapons->All().size()));
    Time::SetScale(2.5f);

    co_await FireEachWeapon(added, true);

    Time::SetScale(1.0f);
    co_await SeatZeroTurn();
    co_await SurrenderAllBut([](int seat) { return seat == 0; });
    co_await Shot("result-v3");
}

// Fires the weapons one by one, one seat 0 turn per weapon, and judges each shot by the battle
// history. The list is taken by value so that it lives in the coroutine's frame and the loop's
// references stay valid across the waits. The controller is fetched again after waits, because it
// may be gone or replaced by then.
Routine SmokeRunner::FireEachWeapon(std::vector<std::shared_ptr<WeaponDef>> weapons, bool v3) {
    std::set<std::string> families;
    bool pickerShot = false;
    for (const auto& weapon : weapons) {
        if (TimeUp()) {
            break;
        }
        co_await SeatZeroTurn();
        BattleController* c = Controller();
        if (c == nullptr) {
            break;
        }
        const std::string id = *weapon->WeaponId;
        // A radius of 0 still counts as an area weapon; only a negative one skips the ring check.
        const bool area = v3 && CatalogTextsV3::AreaRadius(weapon.get()) >= 0;
        // Once seat 0 stands by its target, its own status shells reach it too: jammed it sees no trajectory, buried
        // its shell meets the dirt at once, and either way an area ring has no end point to hover at. It then starts
        // over on a fresh battle to aim the next area weapon.
        if (area && CannotPreview(*c)) {
            c->Restart();
            if (BattleController* now = Controller()) {
                now->Session().AiSuspended = true;
            }
            co_await Wait::NextFrame();
            co_await SeatZeroTurn();
            if ((c = Controller()) == nullptr) {
                break;
            }
        }
        c->SelectWeapon(id);
        if (!pickerShot && (!v3 || weapon->Tier == "disaster")) {
            // Set before the HUD is looked up, so the picture gets a single try: at the first
            // weapon, or with v3 at the first one of the "disaster" tier.
            pickerShot = true;
            if (GameApp* app = App(); app != nullptr && app->Hud() != nullptr) {
                app->Hud()->Picker().Show();
                co_await Wait(0.3f);
                co_await Shot(v3 ? "weapon-picker-disaster" : "weapon-picker");
                if (app = App(); app != nullptr && app->Hud() != nullptr) {
                    app->Hud()->Picker().Hide();
                }
            }
        }
        if (Controller() == nullptr) {
            break;
        }
        Aim(*weapon);
        if (area) {
            // The ring needs a moment after aiming before it can be checked. A missing world,
            // object or renderer ends in a null ring, which fails the check instead of stopping
            // the run.
            co_await Wait(0.25f);
            BattleWorld* world = World();
            SceneObject* rings = world != nullptr ? world->Object().Find("StatusRings/Area") : nullptr;
            LineRenderer* ring = rings != nullptr ? rings->Get<LineRenderer>() : nullptr;
            Check(ring != nullptr && ring->Enabled(), id + ": area ring while aiming");
        }
        if ((c = Controller()) == nullptr) {
            break;
        }
        // Must be read directly before Fire, since both the check and the flight pictures depend
        // on what was added after this count.
        const size_t before = HistorySize(c);
        c->Fire();
        Check(FiredSince(c, before), "fired " + id + (v3 ? " (rules-v3)" : ""));
        // The growth test stands before the insert on purpose: a shot that never reached the
        // history does not use up its family, so the next weapon of that family still gets the
        // flight pictures.
        if (HistorySize(c) > before && families.insert(weapon->Family).second) {
            co_await FlightShots(id);
        }
        co_await WaitReplay();
        if (v3 && (id == "liftshell" || id == "warpshell")) {
            WxTanksOnTop("after " + id);
        }
    }
}

// Loops until seat 0 can act, restarting a finished battle and passing for other seats on the way.
// It also returns when time is up or the controller is gone and does not say which, so callers
// have to look at the controller themselves.
Routine SmokeRunner::SeatZeroTurn() {
    while (true) {
        if (TimeUp()) {
            co_return;
        }
        co_await WaitReplay();
        BattleController* c = Controller();
        if (c == nullptr) {
            co_return;
        }
        BattleSession& session = c->Session();
        // Tested before the current seat, so that no pass is submitted to a battle that is already
        // over.
        if (session.IsOver()) {
            c->Restart();
            if (BattleController* now = Controller()) {
                now->Session().AiSuspended = true;
            }
            co_await Wait::NextFrame();
            continue;
        }
        if (session.State()->CurrentSeat != 0) {
            (void)session.Submit(PassCommand(session.State()->CurrentSeat));
            co_await Wait::NextFrame();
            continue;
        }
        // Seat 0 can be the current seat and still not be ready to act; the loop then tries again
        // on the next frame.
        if (c->CanAct()) {
            co_return;
        }
        co_await Wait::NextFrame();
    }
}

// Ends seat 0's turn after an item that did not end it by itself. If the turn has already moved
// on, passing here would be wrong, hence the guards.
Routine SmokeRunner::PassIfStillSeatZero() {
    BattleController* c = Controller();
    if (c == nullptr || c->State()->CurrentSeat != 0 || c->Session().IsOver() || !c->CanAct()) {
        co_return;
    }
    c->Pass();
    co_await WaitReplay();
}

void SmokeRunner::Aim(const WeaponDef& w) {
    Aim(w.WeaponId.has_value() ? std::string_view(*w.WeaponId) : std::string_view());
}

Routine SmokeRunner::FlightShots(std::string weaponId) {
    const float start = SmokeNow();
    // Takes the flight picture 0.35 s in, or sooner if the replay ends first. World() is asked
    // again on each pass because the world may vanish during a wait.
    while (World() != nullptr && World()->IsPlaying() && SmokeNow() < start + 0.35f) {
        co_await Wait::NextFrame();
    }
    co_await Shot("flight-" + weaponId);
    // Waits for the end of playback or for the replay tick to drop below zero, then a short moment
    // more before the impact picture.
    while (World() != nullptr && World()->IsPlaying() && World()->ReplayTick() >= 0.0f && !TimeUp()) {
        co_await Wait::NextFrame();
    }
    co_await Wait(0.08f);
    co_await Shot("impact-" + weaponId);
}

// Uses one item and checks the outcome its use kind calls for: a move, a refusal with an
// explanation, or a new history entry, with a target confirmed first where the item asks for one.
Routine SmokeRunner::UseItemOnce(std::shared_ptr<ItemDef> d) {
    BattleController* c = Controller();
    if (c == nullptr) {
        co_return;
    }
    const std::string id = *d->ItemId;
    const TankState* tank = c->State()->Tank(0);
    const int held = tank != nullptr ? tank->ItemCount(id) : 0;
    const size_t before = HistorySize(c);
    // Cleared first, so that any text found afterwards comes from this use and not from an earlier
    // item.
    c->Toast.clear();
    c->UseItem(id);

    if (d->UseKind == ItemUseKind::MoveFlag) {
        bool moved = false;
        MoveMode* move = c->Move();
        BattleWorld* world = World();
        // Anything missing here, such as a jump with no reachable cell, leaves `moved` false and
        // fails the check below.
        if (c->Mode == InputMode::Move && move != nullptr && move->JumpJet && !move->Options().empty()) {
            move->Select(&move->Options().front(), world != nullptr ? world->Highlights() : nullptr);
            c->ConfirmMove();
            moved = HistorySize(c) > before;
        }
        Check(moved, "jump_jet move");
        co_await WaitReplay();
        co_await PassIfStillSeatZero();
        co_return;
    }
    if (d->UseKind == ItemUseKind::Passive) {
        // A passive item must leave the history as it was and put up a message. The turn is not
        // spent, so there is nothing to wait for or pass.
        Check(HistorySize(c) == before && !c->Toast.empty(), "passive " + id + " explained, not used");
        co_return;
    }
    if (c->Mode == InputMode::ItemTarget) {
        Check(HistorySize(c) == before, "selecting " + id + " does not use it yet");
        c->SelectTarget(0);
        co_await Wait(0.2f);
        if (id == "blink") {
            co_await Shot("item-target");
        }
        c = Controller();
        if (c == nullptr) {
            co_return;
        }
        c->ConfirmTarget();
    }
    co_await WaitReplay();
    co_await Wait::NextFrame();
    c = Controller();
    // Items used at once and items confirmed on a target meet here. If the battle vanished during
    // the waits the size reads 0, so the item counts as not used.
    const bool grown = HistorySize(c) > before;
    std::string label = "used " + id + " (held " + std::to_string(held) + ")";
    if (!grown && c != nullptr && !c->Toast.empty()) {
        label += ": " + c->Toast;
    }
    Check(grown, std::move(label));
    if (grown) {
        co_await PassIfStillSeatZero();
    }
}

}  // namespace tarvik
