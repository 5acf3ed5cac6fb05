#pragma once

#include <memory>

namespace tarvik {

class BattleController;
class FeelLink;
class GameApp;
class MusicDirector;
class SfxDirector;

/// Watches the battle and the shop each frame: ticks the last five seconds of a human turn, chimes at each change of
/// turn (a two-note motif per seat for AI turns), plays the round or set sting when a battle ends, covers shop
/// openings and purchases that were not signalled, and publishes the seconds left for the music. Main thread only.
class BattleCues {
public:
    /// Semitones of the first and second note of each seat's AI turn motif (seat mod 8).
    static constexpr int SeatNotes[8][2] = {{0, 7}, {2, 9}, {4, 12}, {7, 14}, {9, 16}, {12, 19}, {-3, 4}, {-5, 2}};

    BattleCues(SfxDirector& sfx, MusicDirector& music, FeelLink& feel);

    /// Once a frame; app and battle may be none.
    void Update(GameApp* app, const std::shared_ptr<BattleController>& battle);
    void UpdateBattle(GameApp* app, BattleController& battle, float now);
    void UpdateShop(GameApp* app, float now);

    /// Seconds left in the current human turn; -1 when no turn clock runs.
    [[nodiscard]] float SecondsLeft() const { return _secondsLeft; }
    /// Seat index 0..7 of a seat's motif (mod 8, never negative).
    [[nodiscard]] static int MotifRow(int seat);

private:
    SfxDirector& _sfx;
    MusicDirector& _music;
    FeelLink& _feel;
    // Held weakly: a new battle made at a freed controller's address is still a new battle.
    std::weak_ptr<BattleController> _battle;
    int _turnNo = -1;
    int _seat = -1;
    int _lastTick = -1;
    bool _endPlayed = false;
    float _secondNoteAt = -1.0f;
    float _secondNotePitch = 1.0f;
    bool _shopOpen = false;
    long long _credits = -1;
    float _secondsLeft = -1.0f;
};

}  // namespace tarvik
