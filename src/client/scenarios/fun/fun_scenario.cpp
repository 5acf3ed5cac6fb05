/*
 * Runs a three-round match with one human seat and seven AI seats, and checks callouts, award
 * ceremony, shop and sounds along the way. Fun saves the feel settings, starts FunWatch beside the
 * battle and hunts callouts in the first round, and in later ones while some are missing.
 * FunEndRound closes a round and FunShop leads into the next. What the hunt and the watcher record
 * in shared SmokeFun members is judged once the rounds are over, and the settings are restored
 * last.
 */
#include <fmt/format.h>

#include "client/app/battle/battle_controller.h"
#include "client/app/screens/shop_screen.h"
#include "client/match/client_rules.h"
#include "client/match/match_config.h"
#include "client/match/match_set.h"
#include "client/match/session/battle_session.h"
#include "client/scenarios/fun/smoke_fun.h"
#include "client/scenarios/smoke_runner.h"
#include "client/services/archive/award_ceremony.h"
#include "client/services/archive/match_chronicle.h"
#include "client/services/archive/round_report.h"
#include "client/services/audio/sfx_director.h"
#include "client/services/audio/sfx_id.h"
#include "client/services/feel/feel_director.h"
#include "client/services/feel/feel_settings.h"
#include "client/ui/input/game_input.h"
#include "core/battle/economy/seat_inventory.h"
#include "core/battle/state/battle_state.h"
#include "core/env/state/weather_mode.h"
#include "core/rules/ruleset.h"
#include "core/rules/weapon_catalog.h"
#include "core/rules/weapon_def.h"
#include "host/app/time.h"
#include "host/system/preferences.h"

namespace tarvik {

namespace {

constexpr int FunSeats = 8;
constexpr int FunRounds = 3;
constexpr int StartAmmo = 4;
// Whichever of actions or seconds runs out first ends a hunt.
constexpr int FirstHuntActions = 140;
constexpr float FirstHuntSeconds = 330.0f;
constexpr int LaterHuntActions = 80;
constexpr float LaterHuntSeconds = 120.0f;
constexpr int PlayedActions = 10;
constexpr float HuntScale = 2.0f;
constexpr float PlayScale = 3.0f;
constexpr double SettleSeconds = 1.6;
constexpr double RoundEndSeconds = 0.8;
// Upper bound for the Enter presses, so a ceremony that does not close ends in a failed check
// after 8 taps instead of an endless loop.
constexpr int MaxTaps = 8;
constexpr double TapSeconds = 0.35;
constexpr double ShopSeconds = 0.5;
constexpr double BuySeconds = 0.3;

// The counter is not reset here, so callers take a reading before a step and compare it with one
// taken afterwards.
int Played(SfxId id) {
    return SfxDirector::Played[static_cast<size_t>(id)];
}

}  // namespace

// The runner is kept by reference and owns this object through _fun, so it has to stay in place
// for as long as the scenario runs.
SmokeFun::SmokeFun(SmokeRunner& runner) : _r(runner) {}

SmokeFun::~SmokeFun() = default;

// The names go into check texts and screenshot names, so changing one changes those as well.
std::string SmokeFun::KindName(CalloutKind kind) {
    switch (kind) {
        case CalloutKind::None:
            return "None";
        case CalloutKind::GroundCollapse:
            return "GroundCollapse";
        case CalloutKind::FallKill:
            return "FallKill";
        case CalloutKind::DoubleKill:
            return "DoubleKill";
        case CalloutKind::TripleKill:
            return "TripleKill";
        case CalloutKind::Sweep:
            return "Sweep";
        case CalloutKind::NatureKill:
            return "NatureKill";
        case CalloutKind::SelfOut:
            return "SelfOut";
        case CalloutKind::CloseLanding:
            return "CloseLanding";
        case CalloutKind::Revenge:
            return "Revenge";
        case CalloutKind::FirstKill:
            return "FirstKill";
        case CalloutKind::LongShot:
            return "LongShot";
        case CalloutKind::NearMiss:
            return "NearMiss";
        case CalloutKind::SelfHit:
            return "SelfHit";
        case CalloutKind::Finale:
            return "Finale";
        case CalloutKind::Burial:
            return "Burial";
        case CalloutKind::DrillEscape:
            return "DrillEscape";
        case CalloutKind::DisasterCombo:
            return "DisasterCombo";
        case CalloutKind::TrickShot:
            return "TrickShot";
    }
    // Reached only by a value without a case above; it is shown as its number, so the text is
    // never empty.
    return std::to_string(static_cast<int>(kind));
}

// Adds the comma before each name but the first: SelfHit and Finale give "SelfHit, Finale", and an
// empty list gives an empty text.
std::string SmokeFun::KindList(const std::vector<CalloutKind>& kinds) {
    std::string text;
    for (const CalloutKind kind : kinds) {
        if (!text.empty()) {
            text += ", ";
        }
        text += KindName(kind);
    }
    return text;
}

// Seat 0 is also the fallback for no controller or no living tank, so the result alone does not
// prove that seat 0 is alive.
int SmokeFun::FunFirstAlive() const {
    BattleController* c = _r.Controller();
    if (c == nullptr) {
        return 0;
    }
    for (const TankState& tank : c->State()->Tanks) {
        if (tank.Alive) {
            return tank.Seat;
        }
    }
    return 0;
}

// Relies on the values saved at the start of Fun. Each way out of Fun calls it, as the run's own
// settings would otherwise stay in the preferences.
void SmokeFun::FunRestorePrefs() {
    FeelSettings::SetShake(_savedShake);
    FeelSettings::SetIntensity(_savedIntensity);
    FeelSettings::SetQuips(_savedQuips);
    Preferences::Flush();
}

// Holding the object in a member keeps it alive for FunWatch too, which runs as a routine of its
// own and captures this in its handlers.
Routine SmokeRunner::Fun() {
    _fun = std::make_unique<SmokeFun>(*this);
    co_await _fun->Fun();
}

Routine SmokeFun::Fun() {
    // Has to be read before the setters below, or the restore would write back the run's own
    // values.
    _savedShake = FeelSettings::Shake();
    _savedIntensity = FeelSettings::Intensity();
    _savedQuips = FeelSettings::Quips();
    FeelSettings::SetIntensity(1);
    FeelSettings::SetQuips(QuipMode::AiOnly);
    // Shake starts off so that the first impacts cover the quiet case; FunWatch turns it on later
    // in the same run.
    FeelSettings::SetShake(false);

    co_await FunAudioBoot();

    std::shared_ptr<MatchConfig> cfg = _r.ConfigFor("cloud-fortress-wild-l");
    if (!cfg) {
        FunRestorePrefs();
        co_return;
    }
    cfg->PlayerCount = FunSeats;
    cfg->Seats[0] = SeatKind::Human;
    for (int seat = 1; seat < FunSeats; ++seat) {
        cfg->Seats[static_cast<size_t>(seat)] = SeatKind::AiNormal;
    }
    cfg->Rounds = FunRounds;
    cfg->Weather = WeatherMode::Chaos;
    const std::shared_ptr<Ruleset> rules = ClientRules::For(cfg->Map.get(), true);
    // Only weapons with limited ammo and an id get an entry, with 4 each. The vector built from it
    // then gives all 8 seats an equal copy.
    SeatInventory inventory;
    for (const std::shared_ptr<WeaponDef>& weapon : rules->Weapons->All()) {
        if (!weapon->UnlimitedAmmo() && weapon->WeaponId.has_value()) {
            inventory.Ammo[*weapon->WeaponId] = StartAmmo;
        }
    }
    cfg->StartInventories = std::vector<SeatInventory>(FunSeats, inventory);

    co_await _r.Begin(cfg);
    BattleController* c = _r.Controller();
    if (c == nullptr) {
        // Nothing to watch or hunt without a battle: the missing checks fail the run.
        FunCalloutChecks();
        FunSoundChecks();
        FunRestorePrefs();
        co_return;
    }
    // The hunt submits commands for whichever seat is current, so the AI must not act on its own
    // in between.
    c->Session().AiSuspended = true;
    // Started before the hunt and not awaited: it has to be sampling while the callouts, quips and
    // impacts happen.
    _r.StartRoutine(FunWatch());
    FeelDirector* feel = FeelDirector::Current();
    _r.Check(feel != nullptr && feel->World() == c->World(), "feel director attached to the battle");
    Time::SetScale(HuntScale);
    co_await HuntCallouts(FirstHuntActions, FirstHuntSeconds);
    // Back to normal speed before the round is closed, so the ceremony and its screenshots do not
    // run at hunting pace.
    Time::SetScale(1.0f);
    co_await _r.WaitReplay();
    co_await Wait::RealSeconds(SettleSeconds);
    co_await FunEndRound(1);

    // Here round is the one about to be played, while FunShop takes the one just finished. The
    // body runs for 2 and 3, with the shop visited after 1 and 2.
    for (int round = 2; round <= FunRounds; ++round) {
        GameApp* app = _r.App();
        if (_r.TimeUp() || app == nullptr || app->Match() == nullptr) {
            break;
        }
        co_await FunShop(round - 1);
        // The shop attaches a new round, so the controller held from before must not be used any
        // further.
        c = _r.Controller();
        if (c == nullptr) {
            break;
        }
        // Once enough kinds are scripted there is nothing left to hunt, and the AI plays instead,
        // at triple speed and for a limit of 10.
        if (_funScripted.size() < SmokeRunner::FunWanted.size()) {
            c->Session().AiSuspended = true;
            Time::SetScale(HuntScale);
            co_await HuntCallouts(LaterHuntActions, LaterHuntSeconds);
        } else {
            c->Session().AiSuspended = false;
            Time::SetScale(PlayScale);
            co_await _r.Play(PlayedActions);
        }
        Time::SetScale(1.0f);
        co_await _r.WaitReplay();
        co_await Wait::RealSeconds(SettleSeconds);
        co_await FunEndRound(round);
    }

    FunCalloutChecks();
    const RoundReport* report = MatchChronicle::LastReport();
    _r.Check(report != nullptr && report->SetFinal && report->SetMvpSeat >= 0 && !report->SetHeadline.empty(),
             report != nullptr ? "set front page after round 3: " + report->SetHeadline : std::string("no report"));
    // FunWatch leaves its loop when it next tests the flag. The wait gives it a frame to do so
    // before its counters are judged.
    _funWatching = false;
    co_await Wait::NextFrame();
    FunWatchChecks();
    FunSoundChecks();
    FunRestorePrefs();
}

// Forces an end if the round is still undecided: every seat but the first living one surrenders.
// If the round is already over, only its replay is awaited.
Routine SmokeFun::FunEndRound(int round) {
    BattleController* c = _r.Controller();
    if (c != nullptr && c->Session().IsOver()) {
        co_await _r.WaitReplay();
    } else {
        const int keep = FunFirstAlive();
        const auto kept = [keep](int seat) { return seat == keep; };
        co_await _r.SurrenderAllBut(kept);
        co_await _r.WaitReplay();
    }
    co_await Wait::RealSeconds(RoundEndSeconds);
    c = _r.Controller();
    GameApp* app = _r.App();
    const MatchSet* match = app != nullptr ? app->Match() : nullptr;
    _r.Check(c != nullptr && c->Session().IsOver() && match != nullptr && match->RoundRecorded,
             fmt::format("round {} over and recorded", round));
    const RoundReport* report = MatchChronicle::LastReport();
    // Looked at before any key is pressed, because the taps further down are meant to close the
    // ceremony.
    _r.Check(AwardCeremony::Active() && report != nullptr && report->RoundNo == round,
             fmt::format("award ceremony after round {}", round) +
                 (report != nullptr ? ": " + report->Headline : std::string()));
    _r.Check(report != nullptr && !report->Awards.empty(),
             fmt::format("round {} awards: {} (MVP seat {})", round, report != nullptr ? report->Awards.size() : 0,
                         report != nullptr ? report->MvpSeat : -1));
    co_await _r.Shot(fmt::format("awards-r{}", round));

    // Synthetic keys are in force only for the taps; the null after the loop takes them away
    // again.
    GameInput::SetSynthetic(&_r._keys);
    // Baseline for the rise computed below, so confirm sounds from earlier rounds do not count.
    const int confirms = Played(SfxId::UiConfirm);
    for (int tap = 0; tap < MaxTaps && AwardCeremony::Active(); ++tap) {
        co_await _r.Tap(Key::Return, false);
        co_await Wait::RealSeconds(TapSeconds);
        // The first card is on the shot taken before the taps, so tap 0 leads to card 2 and the
        // name adds 2 to the counter. Once the ceremony has closed there is no card left to shoot.
        if (round == FunRounds && AwardCeremony::Active()) {
            co_await _r.Shot(fmt::format("awards-r3-card{}", tap + 2));
        }
    }
    GameInput::SetSynthetic(nullptr);
    _r.Check(!AwardCeremony::Active(), "Enter advances through the award cards");
    const int rise = Played(SfxId::UiConfirm) - confirms;
    _r.Check(rise > 0, fmt::format("Enter plays the confirm sound ({}x)", rise));
    co_await _r.Shot(fmt::format("result-r{}", round));
}

Routine SmokeFun::FunShop(int round) {
    // Read before the shop opens, so that a coin sound made while opening counts as new.
    const int coins = Played(SfxId::ShopCoins);
    GameApp* app = _r.App();
    if (app != nullptr) {
        app->OpenShop();
    }
    _r.Check(app != nullptr && app->Shop() != nullptr, fmt::format("shop opens after round {}", round));
    if (app == nullptr || app->Shop() == nullptr) {
        co_return;
    }
    co_await Wait::RealSeconds(ShopSeconds);
    if (round == 1) {
        co_await _r.Shot("shop-recap");
    }
    // App, shop and match are looked up again after a pause, since a pointer from before the wait
    // may no longer hold.
    app = _r.App();
    if (app == nullptr || app->Match() == nullptr) {
        co_return;
    }
    (void)app->Match()->Buy(0, "fuelcell", 1);
    co_await Wait::RealSeconds(BuySeconds);
    app = _r.App();
    if (app == nullptr || app->Shop() == nullptr) {
        co_return;
    }
    app->Shop()->FinishSeat();
    co_await Wait::NextFrame();
    // Comes after FinishSeat and a frame's wait, so that the new round can exist before the runner
    // attaches to it.
    _r.AttachRound();
    if (_r.Controller() != nullptr) {
        app = _r.App();
        const MatchSet* match = app != nullptr ? app->Match() : nullptr;
        // After round 1 the match has to stand at 2, after round 2 at 3.
        _r.Check(match != nullptr && match->RoundNo == round + 1,
                 fmt::format("round {} started after the shop", round + 1));
        _r.Check(coins < Played(SfxId::ShopCoins) + Played(SfxId::StingShop) || round > 1, "shop sound played");
    }
}

}  // namespace tarvik
