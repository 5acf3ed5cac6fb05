#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tarvik {

/// Whose persona lines the battle shows.
enum class QuipMode : int32_t {
    Off = 0,
    On = 1,
    AiOnly = 2,
};

/// The player's feel preferences, read from the preferences on first use and written back by every setter.
/// Main thread.
namespace FeelSettings {

inline constexpr std::string_view KeyIntensity = "Tarvik.Feel.Intensity";
inline constexpr std::string_view KeyShake = "Tarvik.Feel.Shake";
inline constexpr std::string_view KeyQuips = "Tarvik.Feel.Quips";
inline constexpr std::string_view KeyHaptics = "Tarvik.Feel.Haptics";
/// The text keys of the three intensities.
inline constexpr std::array<std::string_view, 3> IntensityKeys{"feel.intensity.low", "feel.intensity.medium",
                                                               "feel.intensity.high"};

/// Reads the four preferences, once per process (again after ResetForTests).
void Load();

/// 0 low, 1 medium, 2 high.
[[nodiscard]] int Intensity();
/// Wraps into 0..2 (3 gives 0, -1 gives 2) and stores it.
void SetIntensity(int intensity);
/// What every shake, hit-stop, punch, recoil and vignette is multiplied by: 0.5, 1.0 or 1.4.
[[nodiscard]] float Strength();
/// The text key of the current intensity's name.
[[nodiscard]] std::string_view IntensityKey();
/// The localised name of the current intensity.
[[nodiscard]] std::string IntensityName();

/// Camera shake and punch allowed.
[[nodiscard]] bool Shake();
void SetShake(bool on);

[[nodiscard]] QuipMode Quips();
/// Kept as given.
void SetQuips(QuipMode mode);

/// Vibration; the setter flushes the preferences at once.
[[nodiscard]] bool Haptics();
void SetHaptics(bool on);

/// The text key of a quip mode's name.
[[nodiscard]] std::string_view QuipKey(QuipMode mode);
/// The localised name of a quip mode.
[[nodiscard]] std::string QuipName(QuipMode mode);
/// The options panels' cycle: AiOnly, On, Off, AiOnly.
[[nodiscard]] QuipMode NextQuipMode(QuipMode mode);

/// Forgets what was read, so that the next use reads the preferences again.
void ResetForTests();

}  // namespace FeelSettings
}  // namespace tarvik
