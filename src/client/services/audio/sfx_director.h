#pragma once

#include <array>
#include <cstdint>

#include <glm/vec3.hpp>

#include "client/services/audio/sfx_requests.h"
#include "host/audio/audio_source.h"
#include "host/scene/ref.h"
#include "host/scene/scene_object.h"

namespace tarvik {

class SfxBank;
enum class SfxId;

/// Plays the one-shot sound effects on a fixed pool of 16 voices. Callers post requests (`Play`, `Play2D`); once a
/// frame, after all updates, `Flush` starts the merged requests, picking a voice by the per-sound limit, a free voice
/// or the lowest priority. All times are unscaled seconds. Main thread only.
class SfxDirector {
public:
    static constexpr int VoiceCount = 16;
    /// At most this many voices play the same sound at once.
    static constexpr int PerKey = 3;
    /// Headroom factor on every voice.
    static constexpr float BusGain = 0.8f;

    struct Voice {
        Ref<AudioSource> Src;
        /// The sound it plays or played last; -1 when never used or stopped.
        int Id = -1;
        int Prio = 0;
        /// Pitch before the global pitch scale.
        float Pitch = 1.0f;
        float Started = 0.0f;
        /// By then it has finished.
        float Until = 0.0f;
    };

    /// Makes the object "TarvikSfxVoices" with the children "Voice0" .. "Voice15".
    explicit SfxDirector(SfxBank& bank);
    ~SfxDirector();
    SfxDirector(const SfxDirector&) = delete;
    SfxDirector& operator=(const SfxDirector&) = delete;

    /// A flat (non-positioned) request of intensity 1.
    void Play2D(SfxId id, float pitch, float gain, float delay);
    /// A request at a world position.
    void Play(SfxId id, glm::vec3 position, float intensity, float pitch, float gain, float delay);
    /// Starts this frame's merged requests in the order of their first request.
    void Flush();
    /// Global pitch of game sounds (slow motion), clamped to 0.5..2; repitches the game sounds that play.
    void SetPitchScale(float scale);
    [[nodiscard]] float PitchScale() const { return _pitchScale; }
    /// Distance range of every voice for a map of that radius in metres.
    void SetMapRadius(float meters);
    /// Drops the pending requests and stops every voice.
    void StopAll();

    [[nodiscard]] int ActiveVoices() const;
    [[nodiscard]] int ActiveFor(SfxId id) const;
    [[nodiscard]] bool IsActive(int i, float now) const;
    /// The voice of that index (0..15).
    [[nodiscard]] const Voice& VoiceAt(int i) const { return _voices[static_cast<std::size_t>(i)]; }
    /// The voice a request of that sound and priority would take; -1 for none.
    [[nodiscard]] int PickVoice(SfxId id, int prio) const;
    [[nodiscard]] const SfxRequests& Requests() const { return _requests; }
    /// The next slow jitter factor of game sounds, 0.96..1.04.
    float NextJitter();

    /// How often each sound was started since the process began (stings included).
    static std::array<int, SfxRequests::Ids> Played;
    static void ResetPlayed();

private:
    void Start(SfxId id, const SfxRequests::Slot& slot);

    SfxBank& _bank;
    SfxRequests _requests;
    std::array<Voice, VoiceCount> _voices;
    Ref<SceneObject> _root;
    std::uint32_t _pick = 0;
    float _pitchScale = 1.0f;
    std::uint32_t _jitter = 0x9E3779B9u;
};

}  // namespace tarvik
