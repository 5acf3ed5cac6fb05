#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace tarvik {

struct WeaponDef;

/// The starting inventory of a seat.
struct Loadout {
    static constexpr std::string_view DefaultId = "default-p2";

    std::string LoadoutId = std::string(DefaultId);
    std::map<std::string, int, std::less<>> Weapons{};  ///< starting ammunition by weapon id
    std::map<std::string, int, std::less<>> Items{};    ///< starting count by item id
    bool FallbackToStartAmmo = true;                    ///< weapons not listed start with their StartAmmo, else none

    /// drill 2, dirt 2, split 1, roller 1, shockwave 1, nova_small 1, skipper 1; airbrake 1.
    [[nodiscard]] static std::shared_ptr<Loadout> CreateDefault();
    /// No weapons or items and no fallback: every limited weapon starts empty.
    [[nodiscard]] static std::shared_ptr<Loadout> CreateEmpty(std::string id);

    /// The starting ammunition of a weapon: -1 for unlimited, else the listed count, else StartAmmo with the
    /// fallback on, else 0.
    [[nodiscard]] int AmmoFor(const WeaponDef& weapon) const;
};

}  // namespace tarvik
