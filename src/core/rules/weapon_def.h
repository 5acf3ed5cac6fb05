#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/rules/effect_def.h"

namespace tarvik {

/// How a shell flies.
enum class FlightKind : int32_t {
    Ballistic = 0,
    Drill = 1,
    Split = 2,
    Roller = 3,
    Bounce = 4,
    Beam = 5,
    Homing = 6,
    Tunnel = 7,
};

/// What makes a shell apply its effects.
enum class TriggerKind : int32_t {
    Contact = 0,
    AfterSolidCells = 1,
    Apex = 2,
    RollLimit = 3,
    BounceLimit = 4,
    BeamEnd = 5,
    TunnelLimit = 6,
};

/// The face of a cell that a shell must hit.
enum class ContactFace : int32_t {
    Any = 0,
    Top = 1,
    Bottom = 2,
    Side = 3,
};

/// One weapon of a catalogue: flight, trigger, effects, shop and ammunition values and presentation keys.
/// Adjusted only while a ruleset is being built; read only afterwards.
struct WeaponDef {
    std::optional<std::string> WeaponId{};  ///< catalogue key, lower case with underscores; a catalogue needs one
    tarvik::FlightKind FlightKind = tarvik::FlightKind::Ballistic;
    TriggerKind Trigger = TriggerKind::Contact;
    std::vector<EffectDef> Effects{};  ///< in application order; each carries its own phase
    int Cost = 0;                      ///< base shop price of one purchase, before the player-count rules
    int AmmoCost = 1;                  ///< ammunition units one shot consumes
    std::optional<std::string> IconKey{};
    std::optional<std::string> FxKey{};  ///< impact look; no battle rule reads it
    int StartAmmo = -1;                  ///< used when the loadout does not name the weapon; negative is unlimited
    /// Drilled solid cells (Drill), children (Split), roll steps (Roller), bounces (Bounce) or tunnel steps (Tunnel).
    int TriggerCount = 0;
    int SplitSpreadDeg = 12;  ///< degrees between adjacent split children, fanned symmetrically about the heading
    tarvik::FlightKind ChildFlightKind = tarvik::FlightKind::Ballistic;
    int BuyQuantity = 0;  ///< units per purchase; unlimited weapons and a quantity <= 0 are not sold
    int MaxHold = 0;      ///< most units held after buying; 0 is no limit
    int PerSetLimit = 0;  ///< most units bought in one set of rounds; 0 is no limit
    std::string Tier = "basic";
    std::string Family = "blast";                ///< presentation family; "fire" also lets rain damp the effects
    ContactFace RequireFace = ContactFace::Any;  ///< on another face the fallback effects apply instead
    std::vector<EffectDef> FallbackEffects{};
    int SeekRangeHexes = 0;
    int SeekTurnDeg10 = 0;  ///< steering turn limit in tenths of a degree
    int SeekTicks = 0;      ///< ticks of steering after a lock, capped by the ruleset's MaxHomingTicks
    int BounceRestitutionPermille = 600;
    int BounceKeepPermille = 850;  ///< share of the horizontal speed kept at a bounce
    int MinBounceVy = 60;          ///< least upward speed a bounce must give
    int BeamPitch10Min = -150;
    int BeamPitch10Max = 350;
    int TunnelTicksPerStep = 3;
    int TunnelMaxDurability = 60;  ///< a burrowing mole stops at a cell above this durability

    [[nodiscard]] bool UnlimitedAmmo() const { return StartAmmo < 0; }

    /// A member-wise copy with new effect lists of copied effects.
    [[nodiscard]] WeaponDef Clone() const;
};

}  // namespace tarvik
