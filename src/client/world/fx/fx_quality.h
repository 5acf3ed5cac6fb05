#pragma once

#include <optional>

namespace tarvik {

/// How much optional detail the battle effects may spend.
enum class FxQualityLevel : int { Low = 0, Medium = 1, High = 2 };

/// How strongly terrain in front of a hidden tank is opened up.
enum class SeeThroughLevel : int { Off = 0, Low = 1, Normal = 2, High = 3 };

/// The effects quality level and the comfort switches that shape every battle effect: particle, fire and rain
/// budgets, terrain rebuilds per frame, splashes, camera shake, flash brightness and see-through strength. Holds
/// no scene object; effect views read it whenever they need a budget and follow a change on their next read.
/// Main thread only.
class FxQuality {
public:
    FxQuality() = delete;

    /// The quality level; fixed to Default() on the first read while nothing has been written.
    [[nodiscard]] static FxQualityLevel Level();
    static void SetLevel(FxQualityLevel level);
    /// The starting level for this device: High off phones and the web; there Medium with at least 3000 MB (or
    /// unknown memory), else Low.
    [[nodiscard]] static FxQualityLevel Default();
    /// low, medium or high by the current level.
    [[nodiscard]] static int Pick(int low, int medium, int high);

    /// Live particles of the shared particle systems together: 300, 800 or 1500.
    [[nodiscard]] static int MaxParticles() { return Pick(300, 800, 1500); }
    /// Rain streaks: 150, 400 or 800.
    [[nodiscard]] static int RainParticles() { return Pick(150, 400, 800); }
    /// Burning or streaming cells that may emit in one frame: 8, 16 or 32.
    [[nodiscard]] static int FireEmitters() { return Pick(8, 16, 32); }
    /// Terrain chunk rebuilds in one frame: 6, 10 or 24.
    [[nodiscard]] static int ChunkBuildsPerFrame() { return Pick(6, 10, 24); }
    /// Tanks that get a see-through window: 3, 8 or 8.
    [[nodiscard]] static int SeeThroughTanks() { return Pick(3, 8, 8); }
    /// Rain splashes, off at Low.
    [[nodiscard]] static bool Splashes() { return Level() != FxQualityLevel::Low; }
    /// Multiplier of flash brightness (not size): 0.3 with ReduceFlashes, else 1.
    [[nodiscard]] static float FlashScale() { return ReduceFlashes ? 0.3f : 1.0f; }
    /// Share of see-through dither by SeeThrough: 0, 0.45, 0.62, 0.7; 0.62 for any other value.
    [[nodiscard]] static float SeeThroughFade();
    /// Size of the see-through window by SeeThrough: Low 0.85, High 1.25, else 1.
    [[nodiscard]] static float SeeThroughRadius();

    /// Comfort switch: dims every flash to 30 %.
    static inline bool ReduceFlashes = false;
    /// Comfort switch: camera shake allowed.
    static inline bool CameraShake = true;
    /// Written by the display settings; may hold any value of the underlying type.
    static inline SeeThroughLevel SeeThrough = SeeThroughLevel::Normal;

    /// Back to the start-up values (level unset); for tests.
    static void Reset();

private:
    static inline std::optional<FxQualityLevel> _level;
};

}  // namespace tarvik
