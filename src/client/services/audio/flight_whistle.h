#pragma once

#include <glm/vec3.hpp>

namespace tarvik {

class BattleWorld;
class LoopVoice;

/// The whistle of a flying shell: it follows the shell, grows louder as the shell nears the camera, and bends up
/// while the shell climbs and down while it dives. Main thread only.
class FlightWhistle {
public:
    /// The pitch (Hz) at which the whistle sounds at playback pitch 1, and the ends of its bend.
    static constexpr float BaseHz = 900.0f;
    static constexpr float ClimbHz = 1400.0f;
    static constexpr float DiveHz = 500.0f;

    /// Keeps the voice and sets its rate to 6 (a full fade in a sixth of a second).
    explicit FlightWhistle(LoopVoice& voice);

    /// 950 + 450 clamp(v / 10, -1, 1) Hz for a vertical speed in m/s.
    [[nodiscard]] static float FrequencyFor(float verticalSpeed);
    /// Once a frame; pitchScale is the replay scale.
    void Update(const BattleWorld* world, float dt, float pitchScale, float sfxBus);
    /// Forgets the last shell position and silences the voice.
    void Silence();

    /// The smoothed vertical speed, in full-speed m/s.
    [[nodiscard]] float VerticalSpeed() const { return _vy; }
    [[nodiscard]] LoopVoice& Voice() const { return _voice; }

private:
    LoopVoice& _voice;
    glm::vec3 _previous{0.0f};
    bool _hasPrevious = false;
    float _vy = 0.0f;
};

}  // namespace tarvik
