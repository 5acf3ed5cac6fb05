#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/rules/disaster_balance.h"
#include "core/rules/environment_damage_rules.h"
#include "core/rules/environment_rules.h"
#include "core/rules/item_catalog.h"
#include "core/rules/loadout.h"
#include "core/rules/object_catalog.h"
#include "core/rules/price_scale.h"
#include "core/rules/weapon_catalog.h"
#include "core/terrain/material_catalog.h"

namespace tarvik {

struct Ruleset;

/// One version of the ruleset chain: its id and the builder of a new ruleset of it.
struct RulesetVersion {
    std::string_view Id;
    std::shared_ptr<Ruleset> (*Build)() = nullptr;
};

/// The complete, versioned rules of a battle. A battle state records only the id; the rules are rebuilt from it and
/// must come out identical on every machine, since resolutions are replayed and compared by state hash.
/// Angles are in tenths of a degree, distances in hexes or layers, damages in hit points.
///
/// Every construction builds new catalogues and tables; ShallowClone shares them. Held by shared_ptr, since a match
/// set adjusts the ruleset that its economy reads.
struct Ruleset {
    static constexpr std::string_view RulesV1Id = "rules-v1";
    static constexpr std::string_view RulesV2Id = "rules-v2";
    static constexpr std::string_view RulesV3Id = "rules-v3";
    static constexpr std::string_view RulesV4Id = "rules-v4";
    static constexpr std::string_view RulesV5Id = "rules-v5";
    static constexpr std::string_view RulesV5ClassicId = "rules-v5-classic";
    static constexpr std::string_view RulesV6Id = "rules-v6";
    static constexpr std::string_view RulesV6ClassicId = "rules-v6-classic";
    static constexpr std::string_view RulesV7Id = "rules-v7";
    static constexpr std::string_view RulesV8Id = "rules-v8";
    static constexpr std::string_view RulesV9Id = "rules-v9";
    static constexpr std::string_view RulesV9ClassicId = "rules-v9-classic";
    static constexpr std::string_view RulesV10Id = "rules-v10";
    static constexpr std::string_view RulesV10ClassicId = "rules-v10-classic";
    static constexpr std::string_view RulesV11Id = "rules-v11";
    static constexpr std::string_view RulesV11ClassicId = "rules-v11-classic";
    static constexpr std::string_view RulesV12Id = "rules-v12";
    static constexpr std::string_view RulesV12ClassicId = "rules-v12-classic";
    static constexpr std::string_view RulesV13Id = "rules-v13";
    static constexpr std::string_view RulesV13ClassicId = "rules-v13-classic";

    // Hard caps that every ruleset must keep to (the simulation, the state hash and the server assume them).
    static constexpr int ChangedCellsCap = 256;
    static constexpr int ProjectilesCap = 8;
    static constexpr int FlightTicksCap = 900;
    static constexpr int MaxDiamondRadius = 4;

    std::shared_ptr<EnvironmentRules> Environment{};  ///< the environment is on exactly when this is set
    std::shared_ptr<ObjectCatalog> Objects = ObjectCatalog::CreateDefault();
    int BuriedFireDamage = 0;          ///< damage a buried tank takes firing out of its burial; 0 disables firing out
    int BuriedFireCellDamage = 0;      ///< damage firing out deals to the burying cell
    bool DrillOnlyPenetrates = false;  ///< other drilling or tunnelling flights fly ballistic
    bool DisasterInteractions = false;
    bool LandslideFlow = false;
    bool ThreeCellShells = false;  ///< the tenth-generation drill, roller and leaf-snagging behaviours
    int FireTrailDrops = 0;        ///< fire drops a shell leaves along its flight
    int FireTrailIntervalTicks = 0;
    int DeepCavityDepth = 0;       ///< layers below its impact that the deep_charge blast is centred, when above 0
    int DeepCavityDelayTicks = 0;  ///< ticks between the deep_charge contact and its blast
    bool MoleBurrows = false;
    std::shared_ptr<tarvik::DisasterBalance> DisasterBalance{};
    bool ProjectileWindZones = false;  ///< wind zones act on shells in flight
    std::shared_ptr<EnvironmentDamageRules> EnvironmentDamage{};
    std::string RulesetId = std::string(RulesV1Id);
    int MaxHp = 100;
    int StartFuel = 10;
    int MoveMaxCells = 2;
    int FuelPerCell = 1;
    int MaxClimb = 1;
    int MaxDescend = 1;
    int MaxTurns = 30;  ///< turn-limit base
    bool FriendlyFire = true;
    std::vector<int> FallDamageByLayers{0, 5, 10, 15, 20, 25, 30, 35, 40, 50};
    int Yaw10Min = 0;
    int Yaw10Max = 3599;
    int Pitch10Min = -150;
    int Pitch10Max = 850;
    int PowerMin = 1;
    int PowerMax = 100;
    double TickSeconds = 1.0 / 30.0;
    int MaxFlightTicks = 900;
    double Gravity = 400.0;  ///< core units per second squared
    double SpeedPerPower = 10.0;
    int WindMax = 10;
    double WindAccelPerUnit = 2.0;
    double MuzzleInsetLayers = 0.25;  ///< below the top of the tank; clamped to 0.01 to 0.99 where used
    int OutOfWorldMarginHexes = 3;
    int OutOfWorldMarginLayers = 4;
    int MaxChangedCells = 256;
    int MaxProjectiles = 8;
    int MaxBounces = 3;
    int MaxBeamSteps = 36;
    int MaxHomingTicks = 90;
    int MaxTunnelSteps = 6;
    int MaxRollSteps = 8;
    int MaxCollapseMoves = 48;
    int MaxCollapseDrop = 4;
    int MaxHazardCells = 96;
    int MaxChargesPerSeat = 1;
    int MaxChargesTotal = 4;
    int MaxItemUsesPerTurn = 1;
    int WingsailRing = 2;  ///< ring radius searched for a wingsail landing
    int MaxHazardCycles = 2;
    std::vector<std::string> FireBurnsMaterials{"sand", "soil"};
    std::string ChargeBlockMaterial = "metal";  ///< no charge can be planted in it
    int AirbrakeMinLayers = 2;                  ///< least fall an airbrake catches
    int FuelcellFuel = 4;
    int FuelcellMoveCells = 2;
    int ShieldHp = 50;
    int ShieldAllyRange = 3;
    int JumpJetClimb = 3;
    int JumpJetFuel = 2;
    std::string AnchorMaterial = "metal";
    int AnchorMaxCells = 8;
    int RepairHp = 30;
    int RepairAllyHp = 10;
    int RepairAllyRange = 3;
    int BlinkRange = 5;
    int BlinkLayers = 3;
    int BlinkEnemyClearance = 3;
    int CreditsPerShop = 1000;
    int RoundsPerSet = 3;
    std::vector<std::shared_ptr<PriceScale>> PriceScales = PriceScale::CreateDefault();
    bool TeamCreditTransfer = true;
    std::shared_ptr<MaterialCatalog> Materials = std::make_shared<MaterialCatalog>(MaterialCatalog::CreateDefault());
    std::shared_ptr<WeaponCatalog> Weapons = WeaponCatalog::CreateDefault();
    std::shared_ptr<ItemCatalog> Items = ItemCatalog::CreateDefault();
    std::shared_ptr<tarvik::Loadout> Loadout = tarvik::Loadout::CreateDefault();

    /// A new rules-v1.
    [[nodiscard]] static std::shared_ptr<Ruleset> CreateDefault();
    [[nodiscard]] static std::shared_ptr<Ruleset> CreateV2();
    [[nodiscard]] static std::shared_ptr<Ruleset> CreateV3();
    [[nodiscard]] static std::shared_ptr<Ruleset> CreateV4();
    [[nodiscard]] static std::shared_ptr<Ruleset> CreateV5();
    [[nodiscard]] static std::shared_ptr<Ruleset> CreateV6();
    [[nodiscard]] static std::shared_ptr<Ruleset> CreateV7();
    [[nodiscard]] static std::shared_ptr<Ruleset> CreateV8();
    [[nodiscard]] static std::shared_ptr<Ruleset> CreateV9();
    [[nodiscard]] static std::shared_ptr<Ruleset> CreateV10();
    [[nodiscard]] static std::shared_ptr<Ruleset> CreateV11();
    [[nodiscard]] static std::shared_ptr<Ruleset> CreateV12();
    [[nodiscard]] static std::shared_ptr<Ruleset> CreateV13();
    [[nodiscard]] static std::shared_ptr<Ruleset> CreateV5Classic();
    [[nodiscard]] static std::shared_ptr<Ruleset> CreateV6Classic();
    [[nodiscard]] static std::shared_ptr<Ruleset> CreateV9Classic();
    [[nodiscard]] static std::shared_ptr<Ruleset> CreateV10Classic();
    [[nodiscard]] static std::shared_ptr<Ruleset> CreateV11Classic();
    [[nodiscard]] static std::shared_ptr<Ruleset> CreateV12Classic();
    [[nodiscard]] static std::shared_ptr<Ruleset> CreateV13Classic();

    /// Every version, oldest first, each classic twin after the version of the same number.
    [[nodiscard]] static std::span<const RulesetVersion> Chain();
    /// The ruleset of one of the twenty ids, compared exactly; null for anything else, a "+" suffix included.
    [[nodiscard]] static std::shared_ptr<Ruleset> ForId(std::optional<std::string_view> rulesetId);
    /// The id before the first "+", or the whole id; none for none.
    [[nodiscard]] static std::optional<std::string> BaseIdOf(std::optional<std::string_view> rulesetId);
    /// Base id rules-v7 to rules-v13: local flood water and rain intensity count as water and wetness.
    [[nodiscard]] static bool HasDisasterInteractions(std::optional<std::string_view> rulesetId);
    /// Base id rules-v8 to rules-v13: charges have no timed fuse.
    [[nodiscard]] static bool HasProximityCharges(std::optional<std::string_view> rulesetId);

    [[nodiscard]] bool HasEnvironment() const { return Environment != nullptr; }
    [[nodiscard]] bool HasWeatherV3() const { return Environment != nullptr && Environment->V3 != nullptr; }

    /// (max(2, playerCount) * MaxTurns + 1) / 2.
    [[nodiscard]] int TurnLimitFor(int playerCount) const;
    /// Damage of a fall by layers; the last entry for longer falls, 0 for none.
    [[nodiscard]] int FallDamage(int layersFallen) const;

    /// A member copy sharing every catalogue and table.
    [[nodiscard]] std::shared_ptr<Ruleset> ShallowClone() const { return std::make_shared<Ruleset>(*this); }

    // Steps of the chain.
    /// Sets the id and appends a new shield_shell to a new catalogue over the same weapon objects.
    static void AddShieldShell(Ruleset& ruleset, std::string_view id);
    /// The deep_charge becomes a contact shell whose blast opens a cavity below the impact.
    static void ConfigureDeepCavity(Ruleset& ruleset);
    /// The mole burrows, slowly.
    static void ConfigureMoleBurrow(Ruleset& ruleset);
    /// Sets the id and turns wind zones on for shells in flight; returns the same ruleset.
    static Ruleset& WithProjectileWind(Ruleset& ruleset, std::string_view id);
};

}  // namespace tarvik
