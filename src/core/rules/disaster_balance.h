#pragma once

#include <string>
#include <string_view>

namespace tarvik {

class DeterministicRng;

/// Duration and stacking of disasters. Its text form travels inside the environment state.
struct DisasterBalance {
    int MinTurns = 3;                  ///< 3 to 10
    int MaxTurns = 10;                 ///< MinTurns to 10
    int ContinueChancePercent = 60;    ///< chance per turn past the minimum of one more turn, 0 to 100
    int StackMultiplierPercent = 200;  ///< per stacked disaster condition, 100 to 300
    int MaxStacks = 8;                 ///< 1 to 9
    int FireDampPercent = 50;          ///< share by which rain damps fire, 0 to 100
    int RainTurnDamage = 4;            ///< turn-start damage in rain, 0 to 100
    int FloodTurnDamage = 8;           ///< turn-start damage in flood water, 0 to 100
    int WetFissureBonusPercent = 25;   ///< extra fissure chance on wet ground, 0 to 100

    [[nodiscard]] DisasterBalance Clone() const { return *this; }

    /// Every field within its range.
    [[nodiscard]] bool IsValid() const;

    /// The length in turns of a new disaster: MinTurns, plus one for each draw of 0..99 below the continue chance,
    /// up to MaxTurns. Throws ArgumentError for an invalid balance or a missing generator, drawing nothing.
    [[nodiscard]] int RollDuration(DeterministicRng* rng) const;

    /// A damage or strength raised once per stack (at most MaxStacks), capped at cap. Throws ArgumentError for a
    /// negative cap or an invalid balance.
    [[nodiscard]] int Scale(int value, int stacks, int cap) const;

    /// The nine values in field order joined by ":", as "3:10:60:200:8:50:4:8:25".
    [[nodiscard]] std::string ToString() const;

    /// Reads the nine-value text or the older six-value one (the last three keep their defaults). Throws FormatError
    /// "Invalid disaster balance snapshot" for anything else or an invalid result.
    [[nodiscard]] static DisasterBalance Parse(std::string_view text);
};

}  // namespace tarvik
