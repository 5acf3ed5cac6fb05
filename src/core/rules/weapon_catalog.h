#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/rules/weapon_def.h"

namespace tarvik {

/// The weapons of a ruleset, in insertion order (which the shop, the weapon picker and the AI follow) and by id.
/// The weapon objects are shared by whoever holds the catalogue; two catalogues may hold the same objects.
class WeaponCatalog {
public:
    static constexpr std::string_view Standard = "standard";
    static constexpr std::string_view Drill = "drill";
    static constexpr std::string_view Dirt = "dirt";
    static constexpr std::string_view SplitShell = "split";
    static constexpr std::string_view Roller = "roller";
    static constexpr std::string_view Shockwave = "shockwave";
    static constexpr std::string_view NovaSmall = "nova_small";
    static constexpr std::string_view Slicer = "slicer";
    static constexpr std::string_view Gale = "gale";
    static constexpr std::string_view Skystep = "skystep";
    static constexpr std::string_view DeepCharge = "deep_charge";
    static constexpr std::string_view Sinkhole = "sinkhole";
    static constexpr std::string_view Skipper = "skipper";
    static constexpr std::string_view Lance = "lance";
    static constexpr std::string_view Swallow = "swallow";
    static constexpr std::string_view Mole = "mole";
    static constexpr std::string_view Rampart = "rampart";
    static constexpr std::string_view NovaCore = "nova_core";
    static constexpr std::string_view Landslide = "landslide";
    static constexpr std::string_view Keelbreaker = "keelbreaker";
    static constexpr std::string_view Chainbolt = "chainbolt";
    static constexpr std::string_view MeteorSwarm = "meteor_swarm";
    static constexpr std::string_view Firespill = "firespill";
    static constexpr std::string_view SapperCharge = "sapper_charge";
    static constexpr std::string_view Tidebomb = "tidebomb";
    static constexpr std::string_view ShieldShell = "shield_shell";

    /// Adds the weapons in order. Throws ArgumentError "Duplicate weapon <id>" for a repeated id, and for a weapon
    /// that is missing or has no id.
    explicit WeaponCatalog(std::vector<std::shared_ptr<WeaponDef>> weapons);

    /// A catalogue over a fresh DefaultWeapons::Create().
    [[nodiscard]] static std::shared_ptr<WeaponCatalog> CreateDefault();

    /// The weapons in insertion order.
    [[nodiscard]] const std::vector<std::shared_ptr<WeaponDef>>& All() const { return _all; }

    /// The weapon, or null when the id is absent or unknown.
    [[nodiscard]] WeaponDef* TryGet(std::optional<std::string_view> id) const;

    /// The weapon; throws NotFoundError "Unknown weapon <id>" when absent.
    [[nodiscard]] WeaponDef& Get(std::string_view id) const;

private:
    std::vector<std::shared_ptr<WeaponDef>> _all;
    std::map<std::string, std::shared_ptr<WeaponDef>, std::less<>> _byId;
};

}  // namespace tarvik
