#pragma once

namespace tarvik {

/// How wild the battle is, 0..1: impacts and eliminations raise it, and it halves every 10 s.
/// The music's energy follows it.
struct ChaosMeter {
    /// Seconds in which the value halves.
    static constexpr float HalfLife = 10.0f;

    float Value = 0.0f;

    /// Chaos of one impact grade: 0.04, 0.10, 0.22, 0.4 for grades 1, 2, 3, 4 and above; 0 below 1.
    [[nodiscard]] static float ForGrade(int grade);
    /// Adds, clamped to 0..1.
    void Add(float amount);
    /// Decays by dt seconds; a value below 0.001 becomes 0.
    void Update(float dt);
    void Reset() { Value = 0.0f; }
};

}  // namespace tarvik
