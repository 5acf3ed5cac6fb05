#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tarvik {

/// What an effect does where a shell triggers.
enum class EffectKind : int32_t {
    Explode = 0,
    AddCells = 1,
    Shockwave = 2,
    Collapse = 3,
    Arc = 4,
    Transmute = 5,
    Beam = 6,
    Hazard = 7,
    PlantCharge = 8,
    Ignite = 9,
    Extinguish = 10,
    AddWater = 11,
    Quake = 12,
    LightningCall = 13,
    LocalWeather = 14,
    Status = 15,
    Relocate = 16,
    Displace = 17,
    Swap = 18,
    Pull = 19,
    Lift = 20,
    DirtRain = 21,
    TidalWave = 22,
    FriendlyShield = 23,
};

/// When an effect applies during a shell's life.
enum class EffectPhase : int32_t {
    Final = 0,     ///< when the shell ends
    OnBounce = 1,  ///< at each bounce
    OnTarget = 2,  ///< when a tunnelling shell reaches its target
};

/// The cell shape an effect covers.
enum class EffectShape : int32_t {
    Diamond = 0,
    Prism = 1,
    Lens = 2,
    Line = 3,
};

/// One effect of a weapon. Plain data; the effects engine interprets it by kind. Radii are in hexes, layer offsets
/// relative to the centre cell, damages in hit points (tanks) or durability (cells).
struct EffectDef {
    int Cycles = 0;      ///< hazard cycles, burn phases or phases a local weather lasts
    int TickDamage = 0;  ///< damage per hazard tick
    /// PlantCharge: the explosion the planted charge holds. Shared by copies.
    std::shared_ptr<EffectDef> Payload{};
    /// PlantCharge: the explosion applied at once when the charge cannot be planted. Shared by copies.
    std::shared_ptr<EffectDef> Fallback{};
    /// Kind of a local weather ("tornado", "cloud", "fog", "smoke", "dirtcloud", "flood") or of a status ("blind",
    /// "flash", "jam").
    std::optional<std::string> Variant{};
    int Magnitude = 0;  ///< quake magnitude
    int Turns = 0;      ///< status duration in turns
    EffectKind Kind = EffectKind::Explode;
    /// Hex radius of the shape; the range for Beam, the jump range for Arc, the spill depth for Hazard, the wave length
    /// for TidalWave, the half width of a Line, the search radius for Relocate.
    int Radius = 0;
    int CellDamage = 0;  ///< durability damage to cells (burn damage for Hazard)
    int TankDamage = 0;  ///< damage to tanks (crush damage for Collapse, ignite damage for Hazard, first step for Arc)
    std::optional<std::string> Material{};  ///< material id of cells the effect adds
    int PushCells = 1;                      ///< cells a tank is pushed, thrown or pulled
    EffectShape Shape = EffectShape::Diamond;
    int LayerFrom = 0;  ///< lowest layer of a Prism or Line window, relative to the centre cell
    int LayerTo = 0;    ///< highest layer of the window; for Lift the layers lifted
    bool NoCellFalloff = false;
    bool CenterOnTankSupport = false;  ///< centre on the cell supporting a hit tank rather than on the impact cell
    int Heat = 0;                      ///< heat put into burnable cells, 0 to 3
    int LayerRadius = 0;               ///< Lens: vertical half height in layers
    int HexInner = 0;                  ///< Prism: inner hex radius of a hollow ring, 0 for a solid prism
    EffectPhase Phase = EffectPhase::Final;
    int MaxCells = 0;    ///< beam cells, collapse moves, hazard cells, water units or dirt-rain centre cells
    int MaxTargets = 0;  ///< tanks hit by a beam, or arc jumps
    int MaxDrop = 0;     ///< largest drop in layers (Collapse, Hazard)
    /// Arc: damage of each successive jump; absent differs from empty for the validator. Shared by copies.
    std::shared_ptr<const std::vector<int>> TankDamageSteps{};
    bool TankOnSupportOnly = false;  ///< only tanks standing on cells of the shape take tank damage
    int TankSupportHexRadius = 0;    ///< hex radius of that standing test

    [[nodiscard]] static EffectDef Explode(int radius, int cellDamage, int tankDamage);
    [[nodiscard]] static EffectDef PrismCut(int hexRadius, int layerFrom, int layerTo, int cellDamage, int tankDamage);
    [[nodiscard]] static EffectDef LensBlast(int rh, int rl, int cellDamage, int tankDamage);
    [[nodiscard]] static EffectDef AddCells(int radius, std::string material);
    [[nodiscard]] static EffectDef AddPrism(int hexRadius, int layerFrom, int layerTo, std::string material);
    /// Layers 0 to height - 1.
    [[nodiscard]] static EffectDef AddLine(int halfWidth, int height, std::string material);
    [[nodiscard]] static EffectDef Shockwave(int radius, int tankDamage);
    [[nodiscard]] static EffectDef CollapseWindow(int hexRadius, int layerFrom, int layerTo, int maxDrop, int maxMoves,
                                                  int crushDamage);
    /// Keeps the damage array itself; one jump per entry.
    [[nodiscard]] static EffectDef ArcChain(int range, std::shared_ptr<const std::vector<int>> damage);
    [[nodiscard]] static EffectDef Ray(int rangeHexes, int cellDamage, int tankDamage, int maxCells, int maxTanks,
                                       int heat);
    [[nodiscard]] static EffectDef FireSpill(int maxCells, int maxDepth, int maxDrop, int cycles, int igniteDamage,
                                             int tickDamage, int burnDamage);
    [[nodiscard]] static EffectDef Charge(EffectDef payload, EffectDef fallback);
    [[nodiscard]] static EffectDef IgniteArea(int radius, int heat, int burnPhases);
    [[nodiscard]] static EffectDef ExtinguishArea(int radius);
    [[nodiscard]] static EffectDef AddWater(int units);
    [[nodiscard]] static EffectDef QuakeAt(int radius, int magnitude);
    [[nodiscard]] static EffectDef CallLightning(int radius);
    [[nodiscard]] static EffectDef Weather(std::string kind, int radius, int phases);
    [[nodiscard]] static EffectDef StatusArea(std::string kind, int radius, int turns);
    [[nodiscard]] static EffectDef RelocateSelf(int searchRadius);
    [[nodiscard]] static EffectDef Hurl(int radius, int cells, int tankDamage);
    [[nodiscard]] static EffectDef SwapPlaces(int radius);
    [[nodiscard]] static EffectDef PullIn(int radius, int cells);
    [[nodiscard]] static EffectDef LiftUp(int radius, int layers, std::string material);
    [[nodiscard]] static EffectDef DirtShower(int radius, int centreCells, std::string material);
    [[nodiscard]] static EffectDef TidalWave(int length, int damage, int pushCells);

    /// Sets the phase and returns this same effect.
    EffectDef& In(EffectPhase phase) {
        Phase = phase;
        return *this;
    }

    /// A member-wise copy: the payload, fallback and damage steps stay shared with this effect.
    [[nodiscard]] EffectDef Copy() const { return *this; }
};

}  // namespace tarvik
