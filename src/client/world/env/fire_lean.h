#pragma once

namespace tarvik {

/// The horizontal drift of every flame particle, in scene units per second, set from the wind and the rain at each
/// weather snap and kept across battles until the next. Smoke drifts at 1.5 times it.
struct FireLean {
    static inline float X = 0.0f;
    static inline float Z = 0.0f;

    /// 0.045 of the wind per axis (0.015 under rain), each clamped to -0.9..0.9.
    static void Set(int windX, int windZ, bool rain);
    /// Both back to 0 (for tests).
    static void Reset();
};

}  // namespace tarvik
