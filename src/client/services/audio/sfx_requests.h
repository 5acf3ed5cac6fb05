#pragma once

#include <array>

#include <glm/vec3.hpp>

namespace tarvik {

enum class SfxId;

/// The sound requests of one frame, merged by sound: many requests for the same sound in a frame become one,
/// louder the more were merged, placed and pitched like the loudest. Fixed arrays indexed by id, so posting
/// allocates nothing.
class SfxRequests {
public:
    /// Number of sound ids; every per-id array has this size.
    static constexpr int Ids = 79;

    /// The merged request of one sound; Count 0 means empty.
    struct Slot {
        /// Sum of the merged intensities.
        float Intensity = 0.0f;
        int Count = 0;
        /// World position, spatial flag, pitch, gain and start delay (seconds) of the loudest request.
        glm::vec3 Position{0.0f};
        bool Spatial = false;
        float Pitch = 1.0f;
        float Gain = 1.0f;
        float Delay = 0.0f;
    };

    /// Merges one request; the loudest wins the placement (the earlier on equal gain); an intensity of 0 or less
    /// counts as 1. Ids outside the catalogue are ignored.
    void Add(SfxId id, glm::vec3 position, bool spatial, float intensity, float pitch, float gain, float delay);
    /// Number of sounds requested this frame.
    [[nodiscard]] int Pending() const { return _n; }
    /// The k-th sound, in the order of its first request.
    [[nodiscard]] SfxId IdAt(int k) const;
    [[nodiscard]] Slot Take(int k) const;
    /// Empties the touched slots.
    void Clear();

    /// Loudness factor of merged requests: max(i, 0.2) up to 1, then 1 + 0.14 log2(i) capped at 1.6.
    [[nodiscard]] static float IntensityGain(float intensity);

private:
    std::array<Slot, Ids> _slots{};
    std::array<int, Ids> _touched{};
    int _n = 0;
};

}  // namespace tarvik
