/*
 * Plays an online match on this device from steps the match client queues. Each Tick updates the
 * client and, once a session exists and the view is idle, presents one step or jumps over a long
 * backlog. Note records a step's version, phase and results before the session changes; CanCommand
 * compares that version with the model's, so input stays shut until the newest state has been
 * presented. Submit only hands a command over: the board moves when the answer comes back as a
 * step.
 */
#include "client/app/online/online_battle.h"

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "client/app/battle/battle_controller.h"
#include "client/app/online/online_battle_traces.h"
#include "client/match/match_config.h"
#include "client/match/match_set.h"
#include "client/match/session/battle_session.h"
#include "client/services/archive/archive_catalog.h"
#include "client/services/online/match/match_model.h"
#include "client/services/online/match/match_step.h"
#include "client/services/online/match/match_sync_records.h"
#include "client/services/online/match/online_match_client.h"
#include "client/services/texts/texts.h"
#include "client/ui/kit/literal_text.h"
#include "client/ui/loc/loc.h"
#include "core/battle/resolver/resolve_errors.h"
#include "core/battle/setup/mutator.h"
#include "core/battle/state/battle_state.h"
#include "core/contracts/game_command.h"
#include "core/rules/ruleset.h"
#include "core/text/utf16.h"

namespace tarvik {
namespace {

constexpr std::string_view AimPhase = "aim";
constexpr std::string_view TimeoutReason = "timeout";
// Seat names of this many UTF-16 units or more are cut for the seat list and tags.
constexpr size_t LongName = 9;
constexpr size_t ShortName = 7;

}  // namespace

// Both handlers go through Banner, so a message that arrives before Controller is set is dropped,
// not kept for later.
OnlineBattle::OnlineBattle(std::shared_ptr<OnlineMatchClient> client) : Client(std::move(client)) {
    _message = Client->Message.Subscribe([this](const std::string& text) { Banner(text, MessageSeconds); });
    _rejected = Client->Rejected.Subscribe([this](const std::string& code, const std::optional<std::string>& detail) {
        Banner(Texts::Error(code, detail.value_or("")), BannerSeconds);
    });
}

OnlineBattle::~OnlineBattle() = default;

bool OnlineBattle::TryCreateSession(const MatchConfig& config) {
    if (Session != nullptr) {
        return true;
    }
    MatchStep step;
    while (Client->TryDequeue(step)) {
        // Such a step skips Note as well, so PresentedVersion stays where it was until a step with
        // a state arrives.
        if (step.After == nullptr) {
            continue;
        }
        // Noting the first step sets PresentedVersion; without it CaughtUp would stay false on an
        // empty queue and the seat could not act.
        Note(step);
        std::shared_ptr<const Ruleset> rules = RulesForState(step.After.get());
        auto match = std::make_shared<MatchSet>(std::make_shared<MatchConfig>(config), 0);
        // The session gets a plain pointer back to this driver, which owns it; a shared one here
        // would tie the two into a cycle.
        Session = std::make_shared<BattleSession>(std::move(match), step.After, std::move(rules), this);
        return true;
    }
    return false;
}

const std::shared_ptr<MatchModel>& OnlineBattle::Model() const {
    return Client->Model;
}

int32_t OnlineBattle::MySeat() const {
    return Client->MySeat;
}

bool OnlineBattle::Spectating() const {
    return Model() != nullptr && Model()->IsForfeited(MySeat());
}

int32_t OnlineBattle::QueuedSteps() const {
    return Client != nullptr ? Client->QueuedSteps() : 0;
}

bool OnlineBattle::CaughtUp() const {
    // An empty queue alone is not enough. With the model at version 12 and the last noted step at
    // 11, the view still counts as behind.
    return Client->QueuedSteps() == 0 && Model() != nullptr && PresentedVersion == Model()->Version;
}

double OnlineBattle::DeadlineSeconds() const {
    if (Model() == nullptr || !CaughtUp()) {
        // Every ordered comparison with NaN is false, so a caller's test such as "seconds < 5"
        // does not fire while the view is behind.
        return std::numeric_limits<double>::quiet_NaN();
    }
    return Client->SecondsUntil(Model()->DeadlineAt);
}

std::string OnlineBattle::NickOf(int32_t seat) const {
    const SeatInfo* record = Client->SeatOf(seat);
    // A missing record, an absent nickname and an empty one are treated alike; seat 0 then reads
    // "P1".
    if (record == nullptr || !record->Nickname.has_value() || record->Nickname->empty()) {
        return "P" + std::to_string(seat + 1);
    }
    const std::string& nick = *record->Nickname;
    if (ArchiveCatalog::TryGetPersona(nick) != nullptr) {
        return Loc::T("archive.persona." + nick);
    }
    return nick;
}

std::string OnlineBattle::FullSeatName(int32_t seat) const {
    std::string nick = NickOf(seat);
    if (seat == MySeat()) {
        return Loc::F("app.online.name_me", nick);
    }
    return nick;
}

std::string OnlineBattle::SeatName(int seat) const {
    if (seat == MySeat()) {
        return Loc::T("chat.ui.me");
    }
    std::string nick = NickOf(seat);
    // Eight units pass unchanged; nine are cut to seven plus the ellipsis, so a shortened name is
    // no longer than the longest uncut one.
    if (Utf16::Length(nick) >= LongName) {
        nick = std::string(Utf16::Cut(nick, ShortName)) + "…";
    }
    return nick;
}

std::string OnlineBattle::StoryName(int seat) const {
    // The chronicle puts story names straight into its headlines: markup in a nickname prints as written.
    return LiteralText::Of(FullSeatName(seat));
}

std::shared_ptr<const Ruleset> OnlineBattle::RulesForState(const BattleState* state) {
    if (state == nullptr) {
        return Ruleset::CreateDefault();
    }
    std::optional<std::string> baseId;
    Mutator mutator{};
    // The split comes first because an id may carry a mutator on top of its base. An unknown base
    // falls back to the default ruleset and still gets the mutator.
    if (Mutators::TrySplitId(state->RulesetId, baseId, mutator)) {
        std::shared_ptr<Ruleset> base = Ruleset::ForId(baseId);
        if (base == nullptr) {
            base = Ruleset::CreateDefault();
        }
        return Mutators::Apply(*base, mutator);
    }
    std::shared_ptr<Ruleset> rules = Ruleset::ForId(state->RulesetId);
    return rules != nullptr ? rules : Ruleset::CreateDefault();
}

bool OnlineBattle::CanCommand(int seat) const {
    const std::shared_ptr<MatchModel>& model = Model();
    // CaughtUp belongs here because the model can already hold the player's new turn while earlier
    // steps wait to be shown. Pending limits the seat to one unanswered command.
    if (model == nullptr || seat != MySeat() || !Client->Active() || Client->Pending != nullptr || Client->NeedsClaim ||
        Client->LoginLost || Client->UpgradeRequired || !CaughtUp()) {
        return false;
    }
    if (model->Phase != AimPhase || model->IsForfeited(seat)) {
        return false;
    }
    // After a receipt and before the sync that brings its version the client refuses every command: the seat waits
    // for the server's answer to be shown rather than have a second command turned away.
    if (model->Version < Client->LastReceiptVersion) {
        return false;
    }
    const std::shared_ptr<BattleState>& battle = model->Battle;
    // The turn is read from the model's battle, not from the session's state.
    return battle != nullptr && battle->CurrentSeat == seat && !battle->IsEnded();
}

ResolveResult OnlineBattle::Submit(const GameCommand& command) {
    std::shared_ptr<BattleState> state = Session != nullptr ? Session->State() : nullptr;
    // Passing the session's current seat makes both sides agree: CanCommand checks it against the
    // own seat and against the current seat in the model's battle.
    if (state != nullptr && CanCommand(state->CurrentSeat)) {
        // The caller's command is const, so a clone takes the seat; whatever seat it carried is
        // overwritten with the own one.
        std::unique_ptr<GameCommand> mine = command.Clone();
        mine->Seat = MySeat();
        if (Client->Submit(*mine)) {
            ResolveResult taken;
            taken.Accepted = true;
            taken.State = std::move(state);
            return taken;
        }
    }
    // A refusal by the client ends here too, with the same error. The state is moved only on the
    // accepted path, so it is still intact for the rejection.
    return ResolveResult::Reject(std::move(state), ResolveErrors::NotYourTurn, std::nullopt);
}

void OnlineBattle::Tick(float /*deltaSeconds*/, bool viewBusy) {
    // Runs even while the view is busy, so steps keep queuing during playback; PresentNext later
    // deals with what has piled up.
    Client->Update();
    if (!viewBusy && Session != nullptr) {
        PresentNext();
    }
}

void OnlineBattle::PresentNext() {
    const std::shared_ptr<MatchModel>& model = Model();
    // With a limit of 3, the fourth waiting step triggers the jump. Without a battle in the model
    // there is no state to jump to, and steps go on one at a time.
    if (Client->QueuedSteps() > MaxBacklog && model != nullptr && model->Battle != nullptr) {
        const std::vector<MatchStep> steps = Client->DrainSteps();
        for (const MatchStep& step : steps) {
            // Skipped steps are still noted: their round summaries, final result and banners would
            // otherwise be lost, and PresentedVersion would lag behind the model.
            Note(step);
        }
        ++Collapses;
        std::shared_ptr<BattleState> battle = model->Battle;
        Session->Rules = RulesForState(battle.get());
        Session->ResetRemote(std::move(battle));
        return;
    }
    MatchStep step;
    if (!Client->TryDequeue(step)) {
        return;
    }
    // Comes before the switch so that steps which show nothing, such as Info, still advance
    // PresentedVersion. It also means the version counts as presented when playback starts, not
    // when it ends.
    Note(step);
    switch (step.Type) {
        case StepType::Action: {
            if (step.Action == nullptr) {
                return;
            }
            ++ActionsPresented;
            const std::shared_ptr<const GameCommand> own = Client->OwnCommandFor(step.Version);
            OnlineBattleTraces::Built built = OnlineBattleTraces::Build(step, own.get(), *Session->Rules);
            std::shared_ptr<BattleState> before = step.Before != nullptr ? step.Before : Session->State();
            // Build leaves Command empty for a step without an action; the check at the top of
            // this case is what allows the dereference.
            Session->ApplyRemote(std::move(before), built.Result, *built.Command);
            return;
        }
        case StepType::Reset:
            if (step.After == nullptr) {
                return;
            }
            Session->Rules = RulesForState(step.After.get());
            Session->ResetRemote(step.After);
            return;
        case StepType::Info:
            return;
    }
}

void OnlineBattle::Note(const MatchStep& step) {
    // Version and phase are set first because the round rules below read the new PresentedPhase.
    PresentedVersion = step.Version;
    if (step.Phase.has_value()) {
        PresentedPhase = *step.Phase;
    }
    const std::shared_ptr<MatchModel>& model = Model();
    if (step.Snapshot && model != nullptr) {
        // A snapshot replaces the round either way: outside the aim phase it takes the model's
        // latest round, during aiming it clears the summary.
        const bool showRound = !model->Rounds.empty() && PresentedPhase != AimPhase;
        PresentedRound = showRound ? model->Rounds.back() : nullptr;
    }
    if (step.Round != nullptr) {
        PresentedRound = step.Round;
    }
    if (step.Result != nullptr) {
        PresentedFinal = step.Result;
    }
    // An ordinary reset into the aim phase closes the summary. It runs after the assignments above
    // and so wins over a round carried by the same step.
    if (step.Type == StepType::Reset && !step.Snapshot && PresentedPhase == AimPhase) {
        PresentedRound = nullptr;
    }
    if (step.Timeout != nullptr) {
        const SeatNotice& notice = *step.Timeout;
        const std::string name = LiteralText::Of(FullSeatName(notice.Seat));
        Banner(Loc::F(notice.Forfeited ? "app.battle.timeout_forfeit" : "app.battle.timeout_pass", name),
               BannerSeconds);
    }
    // A forfeit caused by a time-out is left to the Timeout notice above, which has its own
    // forfeit text; without this test one event could raise two banners.
    if (step.Forfeit != nullptr && step.Forfeit->Reason != TimeoutReason) {
        const SeatNotice& notice = *step.Forfeit;
        Banner(notice.Seat == MySeat() ? Loc::T("app.online.you_forfeited")
                                       : Loc::F("app.online.forfeited", LiteralText::Of(FullSeatName(notice.Seat))),
               BannerSeconds);
    }
}

void OnlineBattle::Banner(const std::string& text, float seconds) {
    if (text.empty() || Controller == nullptr) {
        return;
    }
    Controller->ShowToast(text, seconds);
}

}  // namespace tarvik
