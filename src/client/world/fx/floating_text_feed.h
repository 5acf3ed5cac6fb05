#pragma once

#include <span>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "host/render/shading/color.h"

namespace tarvik {

/// The short texts that float up from scene points during a replay (damage numbers, combo tags, call-outs). Views
/// add them, the HUD draws them, the battle world prunes them every frame. A text that would land on a recent one
/// is lifted above it. Ages run on unscaled time, so texts expire while the replay is slowed or paused.
class FloatingTextFeed {
public:
    /// Seconds an entry lives.
    static constexpr float Lifetime = 1.6f;

    struct Entry {
        /// Where the text starts, after lifting.
        glm::vec3 Position{0.0f};
        /// Already localised.
        std::string Text;
        tarvik::Color Color;
        /// Unscaled time at which it was added.
        double Born = 0.0;
    };

    FloatingTextFeed();

    /// Live entries, oldest first.
    [[nodiscard]] std::span<const Entry> Entries() const { return _entries; }
    /// Appends an entry at position, lifted 0.5 above any recent one (at most 1.2 s old) it would overlap.
    void Add(glm::vec3 position, std::string text, const Color& color);
    /// Removes entries older than Lifetime.
    void Prune();
    void Clear() { _entries.clear(); }

private:
    std::vector<Entry> _entries;
};

}  // namespace tarvik
