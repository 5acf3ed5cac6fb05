/*
 * Keeps the feel preferences in one process-wide cache that is filled from the stored preferences
 * on first use. Getters and setters go through Load first, and setters then update both the cache
 * and the store. Camera shake is the exception: its live value sits in FxQuality::CameraShake, so
 * code that writes that switch directly changes what Shake returns without storing it.
 */
#include "client/services/feel/feel_settings.h"

#include <algorithm>

#include "client/ui/loc/loc.h"
#include "client/world/fx/fx_quality.h"
#include "host/system/preferences.h"

namespace tarvik::FeelSettings {

namespace {

struct Values {
    bool Loaded = false;
    int Intensity = 1;
    QuipMode Quips = QuipMode::AiOnly;
    bool Haptics = true;
};

Values& State() {
    static Values values;
    return values;
}

}  // namespace

void Load() {
    Values& v = State();
    if (v.Loaded) {
        return;
    }
    v.Loaded = true;
    // Clamping turns a stored 7 into 2, which lets IntensityKey use the value as an index without
    // a check.
    v.Intensity = std::clamp(Preferences::GetInt(KeyIntensity, 1), 0, 2);
    v.Quips = static_cast<QuipMode>(std::clamp(Preferences::GetInt(KeyQuips, 2), 0, 2));
    v.Haptics = Preferences::GetInt(KeyHaptics, 1) != 0;
    // Camera shake is the shared effects switch, which the camera rig reads.
    FxQuality::CameraShake = Preferences::GetInt(KeyShake, 1) != 0;
}

int Intensity() {
    Load();
    return State().Intensity;
}

void SetIntensity(int intensity) {
    Load();
    // In C++ the remainder of a negative number is negative or zero, so 3 is added and the
    // remainder taken again: -4 gives -1, then 2.
    State().Intensity = ((intensity % 3) + 3) % 3;
    Preferences::SetInt(KeyIntensity, State().Intensity);
}

float Strength() {
    switch (Intensity()) {
        case 0:
            return 0.5f;
        case 2:
            return 1.4f;
        default:
            return 1.0f;
    }
}

std::string_view IntensityKey() {
    return IntensityKeys[static_cast<size_t>(Intensity())];
}

bool Shake() {
    Load();
    return FxQuality::CameraShake;
}

void SetShake(bool on) {
    Load();
    FxQuality::CameraShake = on;
    Preferences::SetInt(KeyShake, on ? 1 : 0);
}

QuipMode Quips() {
    Load();
    return State().Quips;
}

void SetQuips(QuipMode mode) {
    Load();
    State().Quips = mode;
    Preferences::SetInt(KeyQuips, static_cast<int>(mode));
}

bool Haptics() {
    Load();
    return State().Haptics;
}

void SetHaptics(bool on) {
    Load();
    State().Haptics = on;
    Preferences::SetInt(KeyHaptics, on ? 1 : 0);
    Preferences::Flush();
}

std::string_view QuipKey(QuipMode mode) {
    switch (mode) {
        case QuipMode::Off:
            return "feel.quips.off";
        case QuipMode::On:
            return "feel.quips.on";
        default:
            return "feel.quips.ai_only";
    }
}

std::string IntensityName() {
    return Loc::T(IntensityKey());
}

std::string QuipName(QuipMode mode) {
    return Loc::T(QuipKey(mode));
}

QuipMode NextQuipMode(QuipMode mode) {
    switch (mode) {
        case QuipMode::AiOnly:
            return QuipMode::On;
        case QuipMode::On:
            return QuipMode::Off;
        // Takes Off and also an unnamed value, which SetQuips would store unchanged, back into the
        // cycle.
        default:
            return QuipMode::AiOnly;
    }
}

void ResetForTests() {
    // Leaves FxQuality::CameraShake as it was until the next Load overwrites it.
    State() = Values{};
}

}  // namespace tarvik::FeelSettings
