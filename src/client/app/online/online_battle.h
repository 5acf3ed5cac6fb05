#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "client/match/session/battle_driver.h"
#include "client/match/session/remote_battle.h"
#include "host/app/event.h"

namespace tarvik {

class BattleController;
class BattleSession;
class BattleState;
class MatchModel;
class OnlineMatchClient;
struct FinalView;
struct MatchConfig;
struct MatchStep;
struct RoundView;
struct Ruleset;

/// The battle driver of an online match: the server decides every result and this device only proposes its own
/// seat's commands. The battle session, controller, world and HUD run as in a local match; commands go to the match
/// client, and the server's results come back as queued match steps that are presented one at a time, at the pace
/// of playback. Main thread.
class OnlineBattle final : public IBattleDriver, public IRemoteBattle {
public:
    /// More queued steps than this are skipped in one jump to the client's current state.
    static constexpr int32_t MaxBacklog = 3;
    /// How long a server message and the other banners (time-outs, forfeits, rejections) stay up.
    static constexpr float MessageSeconds = 3.5f;
    static constexpr float BannerSeconds = 3.0f;

    explicit OnlineBattle(std::shared_ptr<OnlineMatchClient> client);
    ~OnlineBattle() override;
    OnlineBattle(const OnlineBattle&) = delete;
    OnlineBattle& operator=(const OnlineBattle&) = delete;

    std::shared_ptr<OnlineMatchClient> Client;
    /// Made by TryCreateSession; none before.
    std::shared_ptr<BattleSession> Session;
    /// Set by the application object once the battle view exists; shows the banners as toasts. Not owned.
    BattleController* Controller = nullptr;
    /// Match version and phase of the last presented step.
    int64_t PresentedVersion = 0;
    std::string PresentedPhase = "aim";
    /// The round summary to show (the round result screen reads it); none outside a round's end.
    std::shared_ptr<const RoundView> PresentedRound;
    /// The final result, once presented.
    std::shared_ptr<const FinalView> PresentedFinal;
    int32_t ActionsPresented = 0;
    /// Backlogs skipped in one jump.
    int32_t Collapses = 0;

    /// True at once when the session exists. Otherwise takes queued steps until one has a state after it (steps
    /// without one are dropped unseen) and makes the driven session from it; false when the queue runs dry first.
    bool TryCreateSession(const MatchConfig& config);

    /// The client's match model; none before the first sync.
    [[nodiscard]] const std::shared_ptr<MatchModel>& Model() const;
    [[nodiscard]] int32_t MySeat() const override;
    /// This seat has forfeited and only watches.
    [[nodiscard]] bool Spectating() const override;
    [[nodiscard]] bool HasClient() const override { return Client != nullptr; }
    [[nodiscard]] int32_t QueuedSteps() const override;
    /// Everything the client holds has been presented.
    [[nodiscard]] bool CaughtUp() const;
    /// Seconds until the model's deadline, by the server's clock; not a number without a model or when behind.
    [[nodiscard]] double DeadlineSeconds() const;

    /// The seat's nickname, "P" + (seat + 1) without one, or the persona's localised name.
    [[nodiscard]] std::string NickOf(int32_t seat) const;
    /// The nickname, for the own seat as "name (me)". Outside text: made literal by whoever puts it into markup.
    [[nodiscard]] std::string FullSeatName(int32_t seat) const;

    /// The default ruleset for none; the base ruleset with the id's mutator applied; the id's ruleset; else the
    /// default.
    [[nodiscard]] static std::shared_ptr<const Ruleset> RulesForState(const BattleState* state);

    // The driver's operations.
    [[nodiscard]] bool CanCommand(int seat) const override;
    /// Hands this seat's command to the client. Taken: an accepted result with the unchanged state and nothing
    /// else; the real result arrives later as a step. Anything else: a "NOT_YOUR_TURN" rejection.
    ResolveResult Submit(const GameCommand& command) override;
    /// The client's step every frame; then, when the view is idle, presents the next step.
    void Tick(float deltaSeconds, bool viewBusy) override;
    /// "Me" for the own seat; the nickname, cut to 7 characters and "…" when it has 9 or more.
    /// Outside text, as FullSeatName.
    [[nodiscard]] std::string SeatName(int seat) const override;
    /// FullSeatName made literal, for the chronicle's headlines.
    [[nodiscard]] std::string StoryName(int seat) const override;

    /// Presents at most one step, or collapses a backlog of more than MaxBacklog steps.
    void PresentNext();

private:
    void Note(const MatchStep& step);
    void Banner(const std::string& text, float seconds);

    Subscription _message;
    Subscription _rejected;
};

}  // namespace tarvik
