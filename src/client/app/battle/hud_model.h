#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/gui/rect.h"

namespace tarvik {

class BattleSession;
class BattleState;
struct EffectEvent;
struct Ruleset;
struct TankState;

/// The state the battle HUD shows. While the world plays an accepted action back, a private copy of the state from
/// before the command is stepped forward by each effect event as it is presented, so that health drops when the
/// shell lands and not when the command is accepted; otherwise the live state. At the end of playback the copy is
/// compared with the real result. Main thread only.
class HudModel {
public:
    /// Seats whose moves are counted.
    static constexpr int MaxSeats = 16;
    /// Mismatch lines kept.
    static constexpr int MaxMismatches = 20;

    using StateSource = std::function<std::shared_ptr<BattleState>()>;

    /// The session's live state and its rules.
    explicit HudModel(const BattleSession& session);
    HudModel(StateSource authoritative, std::shared_ptr<const Ruleset> rules);

    /// The copy during playback, else the live state.
    [[nodiscard]] std::shared_ptr<const BattleState> State() const;
    [[nodiscard]] bool IsReplaying() const { return _shown != nullptr; }
    /// A world phase is being played back: from its first presented event to the end of the playback. What it
    /// resolves (the hazards announced for it) is shown by the world as it plays, not by the forecast's labels.
    [[nodiscard]] bool InWorldPhase() const { return _shown != nullptr && _worldPhase; }

    /// Starts a playback from `before` towards `after`; the Moved events of `effects` are counted per seat so that
    /// the fuel gauge drops evenly. With either state missing nothing is replayed.
    void Begin(const std::shared_ptr<const BattleState>& before, std::shared_ptr<const BattleState> after);
    void Begin(const std::shared_ptr<const BattleState>& before, std::shared_ptr<const BattleState> after,
               const std::deque<EffectEvent>* effects);
    /// Applies one presented event to the copy.
    void Present(const EffectEvent& e);
    /// Playback skipped or replaced: back to the live state.
    void End();
    /// Playback finished: the copy is compared with the result, then back to the live state.
    void Finish();
    /// Compares the copy's health, life and shield with the result, seat by seat.
    void Compare();

    /// A copy that shares everything with the source but the tanks, which are cloned.
    [[nodiscard]] static std::shared_ptr<BattleState> HudCopy(const BattleState& source);

    /// Bumped on every change of what the HUD shows.
    int Revision = 0;
    /// Virtual units by which the weather panel last drawn grew past its own height for lines that wrapped; the
    /// column of controls under it moves down by as much.
    float WeatherGrowth = 0.0f;
    /// A card laid over the battle, the tutorial's step card, at its own place (virtual units; it may stand lower for
    /// a while to keep off the player's tank), whether it stands beside the view under the seat list rather than
    /// across its top, and the frame it was last drawn in: while it is drawn, the camera frames the island, the focus
    /// and the tanks with their tags clear of that place.
    Rect Card;
    bool CardBeside = false;
    std::int64_t CardFrame = -1;
    /// Disagreements found by Compare, at most MaxMismatches.
    std::vector<std::string> Mismatches;
    /// Comparisons made.
    int Compared = 0;

private:
    [[nodiscard]] int StepFuel(int seat, int fuel, const TankState* end);

    StateSource _authoritative;
    std::shared_ptr<const Ruleset> _rules;
    std::shared_ptr<BattleState> _shown;
    std::shared_ptr<const BattleState> _final;
    std::array<int, MaxSeats> _movesLeft{};
    bool _worldPhase = false;
};

}  // namespace tarvik
