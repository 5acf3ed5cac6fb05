#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/ai/ai_profile.h"
#include "core/battle/resolver/resolve_result.h"
#include "host/app/event.h"

namespace tarvik {

class BattleSetup;
class BattleState;
class GameCommand;
class IBattleDriver;
class LocalBattle;
class MatchSet;
struct CompiledMap;
struct MatchConfig;
struct Ruleset;

/// The one owner of the battle running on this device. Every command of every seat goes through Submit, and every
/// accepted command is announced by Accepted. A local session resolves commands itself and plays its AI seats after
/// a think time; a driven session (online) passes commands to its driver and shows the results the driver
/// presents. Main thread only. The states it hands out are shared: only the scenario runner changes them.
class BattleSession {
public:
    /// Think time of an AI seat, in scaled seconds of idle frames.
    static constexpr float DefaultAiThinkSeconds = 0.9f;
    /// The 64-bit golden ratio: mixed into a set-up seed to give the AI's seeds.
    static constexpr std::uint64_t AiSeedMix = 0x9E3779B97F4A7C15ULL;

    /// A local battle of the match's current round. ArgumentError naming "match" or "setup" for none. The session
    /// shares the set-up and writes the seed of each restart into it.
    BattleSession(std::shared_ptr<MatchSet> match, std::shared_ptr<BattleSetup> setup);
    /// A battle shown for a driver, starting from the given state; no rules means the match's. ArgumentError naming
    /// "match" for none. The driver is not owned: it owns the session and outlives it.
    BattleSession(std::shared_ptr<MatchSet> match, std::shared_ptr<BattleState> state,
                  std::shared_ptr<const Ruleset> rules, IBattleDriver* driver);
    ~BattleSession();
    BattleSession(const BattleSession&) = delete;
    BattleSession& operator=(const BattleSession&) = delete;

    /// A fresh seed from the clocks: UTC in 100-nanosecond ticks since the year 1, with the millisecond tick
    /// counter in the high half.
    [[nodiscard]] static std::uint64_t NewSeed();

    [[nodiscard]] const std::shared_ptr<MatchSet>& Match() const { return _match; }
    /// The match's configuration.
    [[nodiscard]] const MatchConfig& Config() const { return *_config; }
    [[nodiscard]] const std::shared_ptr<const CompiledMap>& Map() const { return _map; }
    /// The round's set-up; none in the driven form.
    [[nodiscard]] const std::shared_ptr<BattleSetup>& Setup() const { return _setup; }
    /// None for a local battle.
    [[nodiscard]] IBattleDriver* Driver() const { return _driver; }

    /// The current battle; replaced whole by every restart and remote action.
    [[nodiscard]] LocalBattle& Battle() const { return *_battle; }
    [[nodiscard]] const std::shared_ptr<BattleState>& State() const;
    /// The state just before the last accepted command or presented action; none after a restart or reset.
    [[nodiscard]] const std::shared_ptr<BattleState>& PreviousState() const { return _previousState; }
    [[nodiscard]] bool IsOver() const;
    /// Restarts and remote resets so far; a change tells that the battle started again.
    [[nodiscard]] int Restarts() const { return _restarts; }

    [[nodiscard]] bool IsAiSeat(int seat) const;
    /// Local, running, and the computer plays the current seat.
    [[nodiscard]] bool IsAiTurn() const;
    /// Running, and this device commands the current seat (driven: whoever sits there).
    [[nodiscard]] bool IsHumanTurn() const;
    /// The AI is spending think time on the current turn.
    [[nodiscard]] bool AiThinking() const { return IsAiTurn() && !Paused && !AiSuspended; }
    /// The seat's AI profile; the normal one for a seat outside the table.
    [[nodiscard]] AiProfile AiFor(int seat) const;

    /// Resolves a command (local) or hands it to the driver. Refused with "PAUSED" while paused. A local accepted
    /// command updates State and PreviousState and then raises Accepted once; a rejection raises nothing.
    ResolveResult Submit(const GameCommand& command);
    /// A fresh battle with the same map, rules and set-up under a new seed; nothing in the driven form.
    void Restart(std::uint64_t seed);
    /// Shows an action resolved elsewhere: its state becomes current and Accepted is raised.
    void ApplyRemote(std::shared_ptr<BattleState> before, const ResolveResult& result, const GameCommand& command);
    /// Jumps to a state without an action between (the driver fell behind or the server reset the match).
    void ResetRemote(std::shared_ptr<BattleState> state);
    /// Once per frame with the frame's scaled time step: plays the AI seats, or lets the driver present results.
    /// viewBusy: the battle world is still playing back an action, so the AI waits.
    void Tick(float deltaSeconds, bool viewBusy);

    /// The ruleset in force; the online driver replaces it when it resets the state.
    std::shared_ptr<const Ruleset> Rules;
    float AiThinkSeconds = DefaultAiThinkSeconds;
    /// Commands are refused and the AI does not think.
    bool Paused = false;
    /// The AI seats do not act (set by the scenario runner).
    bool AiSuspended = false;

    /// Raised after each accepted local command and each presented remote action, with the result and the
    /// command. Handlers run before Submit returns and may end the session.
    Event<const ResolveResult&, const GameCommand&> Accepted;
    /// Raised after a restart and after a remote reset.
    Event<> Restarted;

private:
    BattleSession(std::shared_ptr<MatchSet> match, IBattleDriver* driver);
    void PlayAiTurn();

    std::shared_ptr<MatchSet> _match;
    std::shared_ptr<MatchConfig> _config;
    std::shared_ptr<const CompiledMap> _map;
    std::shared_ptr<BattleSetup> _setup;
    std::vector<AiProfile> _profiles;
    float _aiTimer = 0.0f;
    std::uint64_t _aiSeed = 0;
    std::unique_ptr<LocalBattle> _battle;
    std::shared_ptr<BattleState> _previousState;
    int _restarts = 0;
    IBattleDriver* _driver = nullptr;
};

}  // namespace tarvik
