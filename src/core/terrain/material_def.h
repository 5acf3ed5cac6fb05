#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace tarvik {

/// What a terrain material is and can do. Every field but the id and durability starts at the value shown.
struct MaterialDef {
    std::string Id;
    /// Full durability of a fresh cell; negative: indestructible.
    int32_t Durability = 0;
    /// Heat at which it catches fire; 0: not flammable.
    int32_t IgniteHeat = 0;
    /// World phases a fire in it burns.
    int32_t BurnPhases = 0;
    /// What a burnt cell becomes.
    std::optional<std::string> BurnsTo;
    /// Lightning conduction level, 0 for none.
    int32_t Conductivity = 0;
    bool MudCapable = false;
    /// A catalogue flag that no rule reads.
    bool Waterproof = false;
    /// Loose: settles when unsupported.
    bool Granular = false;
    /// Shatters outright from a hit of at least BrittleDamage.
    bool Brittle = false;
    int32_t BrittleDamage = 30;
    /// Durability lost per world phase when touching water.
    int32_t ErodePerPhase = 0;
    /// Percentage of fall damage a tank landing on it takes.
    int32_t CushionPct = 100;
    /// Drilling cost of one cell (at least 1 is used).
    int32_t DrillCost = 1;
    /// Extra attraction of lightning.
    int32_t AttractBonus = 0;
    /// Percentage applied to the damage of hot effects.
    int32_t HeatDamagePct = 100;
    /// Icy: no climbing from it, tanks slide on it.
    bool Slippery = false;
    /// Destroyed by an explosion, it leaves water in its place.
    bool MeltsToWater = false;
    /// What a hot effect of at least HeatTransformAt heat turns it into without destroying it.
    std::optional<std::string> HeatTransformTo;
    int32_t HeatTransformAt = 0;
    /// Drawing slot; no rule reads it.
    int32_t ShaderSlice = 0;
    /// Palette key; no rule reads it.
    std::optional<std::string> ColorKey;

    MaterialDef() = default;
    MaterialDef(std::string id, int32_t durability) : Id(std::move(id)), Durability(durability) {}

    [[nodiscard]] bool Indestructible() const { return Durability < 0; }
    [[nodiscard]] bool Flammable() const { return IgniteHeat > 0; }
    [[nodiscard]] int32_t MaxDurability() const { return Durability; }
};

}  // namespace tarvik
