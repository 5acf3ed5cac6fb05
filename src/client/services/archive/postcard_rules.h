#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tarvik {

/// Judges a played match into the postcard it earns: rarity, stamp and headline.
namespace PostcardRules {

inline constexpr std::array<std::string_view, 4> Rarities{"common", "notable", "rare", "epic"};

namespace Stamps {
inline constexpr std::string_view Finish = "finish";
inline constexpr std::string_view Victory = "victory";
inline constexpr std::string_view Comeback = "comeback";
inline constexpr std::string_view Triple = "triple";
inline constexpr std::string_view Gravity = "gravity";
inline constexpr std::string_view StormKo = "storm_ko";
inline constexpr std::string_view NoDamage = "no_damage";
inline constexpr std::string_view EnvKo = "env_ko";
}  // namespace Stamps

struct Verdict {
    std::string Rarity;
    std::string StampCode;
    /// The text key of the card's headline: "postcard.headline." and the stamp.
    std::string HeadlineCode;
};

[[nodiscard]] Verdict Judge(bool won, int32_t kills, int32_t damageTaken, int32_t placement, int32_t playerCount,
                            bool comeback, int32_t selfOuts, int32_t fallKills, int32_t disastersSeen,
                            bool environmentFinish);
/// The shards a duplicate card of the rarity is worth: epic 8, rare 4, notable 2, anything else 1.
[[nodiscard]] int32_t DuplicateShards(std::optional<std::string_view> rarity);

}  // namespace PostcardRules
}  // namespace tarvik
