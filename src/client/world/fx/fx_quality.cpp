/*
 * Holds one static quality level and the see-through setting, and turns them into the numbers that
 * effects use. The level is worked out from the platform and memory on first need, then kept until
 * SetLevel or Reset.
 */
#include "client/world/fx/fx_quality.h"

#include "host/system/platform.h"

namespace tarvik {

namespace {

// Phones with less memory than this start at the lowest level.
constexpr int MediumMemoryMegabytes = 3000;

}  // namespace

FxQualityLevel FxQuality::Level() {
    if (!_level.has_value()) {
        _level = Default();
    }
    return *_level;
}

void FxQuality::SetLevel(FxQualityLevel level) {
    _level = level;
}

FxQualityLevel FxQuality::Default() {
    PlatformKind kind = Platform::Kind();
    if (kind != PlatformKind::Android && kind != PlatformKind::Web) {
        return FxQualityLevel::High;
    }
    int megabytes = Platform::SystemMemoryMegabytes();
    // A size of zero or below counts as unknown and gets Medium, as does exactly 3000.
    if (megabytes <= 0 || megabytes >= MediumMemoryMegabytes) {
        return FxQualityLevel::Medium;
    }
    return FxQualityLevel::Low;
}

int FxQuality::Pick(int low, int medium, int high) {
    switch (Level()) {
        case FxQualityLevel::Low:
            return low;
        case FxQualityLevel::Medium:
            return medium;
        // Takes High and any value outside the enum.
        default:
            return high;
    }
}

float FxQuality::SeeThroughFade() {
    switch (SeeThrough) {
        case SeeThroughLevel::Off:
            return 0.0f;
        case SeeThroughLevel::Low:
            return 0.45f;
        case SeeThroughLevel::High:
            return 0.7f;
        default:
            return 0.62f;
    }
}

float FxQuality::SeeThroughRadius() {
    switch (SeeThrough) {
        case SeeThroughLevel::Low:
            return 0.85f;
        case SeeThroughLevel::High:
            return 1.25f;
        // Off lands here too and keeps a radius of 1; its fade of 0 is what removes the effect.
        default:
            return 1.0f;
    }
}

void FxQuality::Reset() {
    _level.reset();
    ReduceFlashes = false;
    CameraShake = true;
    SeeThrough = SeeThroughLevel::Normal;
}

}  // namespace tarvik
