#pragma once

namespace tarvik {

class BattleController;
class ItemBar;

/// The keyboard on the battle: camera keys at all times, the skip key during playback, and while a human seat can
/// act the keys of the input mode (aim, move, target) and the common ones (mode, weapon and tier cycling, the
/// item-key window, digits, fire, pass). Rates are per second of the time a key was held, read from the key events'
/// own times where the platform gives them, so keys keep their speed while the game is paused or slowed and at any
/// frame rate: a key pressed late in a slow frame moves only for the rest of it, and one let go before the next frame
/// for as long as it was held. A press of a key held at a rate is at least one fixed step (`GameInput::TapSeconds` of
/// holding), and quick taps that fall between two frames (a browser may draw only a few a second) all count: a fixed
/// step for each, a power step for each. A modifier counts with the key it was held for, even when let go before the
/// frame.
class BattleKeys {
public:
    /// Degrees per second.
    static constexpr float YawRate = 60.0f;
    static constexpr float PitchRate = 30.0f;
    /// Power units per second.
    static constexpr float PowerRate = 25.0f;
    /// Rates while Fine is held.
    static constexpr float FineScale = 0.2f;
    /// Camera yaw and pitch, degrees per second.
    static constexpr float OrbitRate = 90.0f;
    static constexpr float TiltRate = 60.0f;
    /// Zoom factor per second.
    static constexpr float ZoomRate = 1.8f;
    /// How long the item-key window stays open, seconds of unscaled time.
    static constexpr float ItemWindowSeconds = 3.0f;

    explicit BattleKeys(BattleController& controller);

    /// The frame's keys; `items` resolves item slot numbers.
    void Update(const ItemBar& items);

    /// The item-key window is open: digits use items instead of choosing weapons.
    [[nodiscard]] bool ItemArmed() const;
    void DisarmItems() { _itemArmedUntil = -1.0f; }

private:
    void CameraKeys();
    void AimKeys(bool fine);
    void MoveKeys();
    void TargetKeys();
    void CommonKeys(const ItemBar& items);

    BattleController& _c;
    float _power = 0.0f;
    float _itemArmedUntil = -1.0f;
};

}  // namespace tarvik
