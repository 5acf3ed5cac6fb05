#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "client/services/feel/callout_kind.h"

namespace tarvik {

/// The text keys of a callout's title and subtitle and of an elimination's cause. A subtitle text takes the
/// named placeholders "name" (the seat's display name) and "n" (the callout's step).
namespace CalloutTexts {

/// The elimination reasons that mean falling out of the world; each has a cause text of its own.
inline constexpr std::array<std::string_view, 2> FallReasons{"fell_out", "no_landing"};
/// The kinds of last damage that have a cause text of their own.
inline constexpr std::array<std::string_view, 9> KnownDamage{"drown", "quake", "burn",      "tree", "fire",
                                                             "shock", "crush", "lightning", "fall"};

/// The id of a kind ("fall_kill"); none for None and DisasterCombo, which bring texts of their own.
[[nodiscard]] std::optional<std::string_view> Id(CalloutKind kind);
/// "callout.<id>.title"; none for a kind without id (its title is empty).
[[nodiscard]] std::optional<std::string> TitleKey(CalloutKind kind);
/// "callout.<id>.sub"; none for Finale and kinds without id, whose subtitle is the seat's name unchanged.
[[nodiscard]] std::optional<std::string> SubKey(CalloutKind kind);
/// The cause of an elimination by surrender (or a forfeit), whatever hurt the tank before.
inline constexpr std::string_view SurrenderKey = "hud.surrender";

/// `SurrenderKey` for a surrender, "kill.<reason>" for falling out, else "kill.<lastDamage>" for a known kind of last
/// damage, else "kill.default".
[[nodiscard]] std::string CauseKey(std::string_view reason, std::string_view lastDamage);

/// The localised title; empty for a kind without id. The step is not shown.
[[nodiscard]] std::string Title(CalloutKind kind, int step);
/// The localised subtitle with the seat's name and the step filled in; the name unchanged for Finale and kinds
/// without id.
[[nodiscard]] std::string Sub(CalloutKind kind, int step, std::string_view name);
/// The localised cause of an elimination.
[[nodiscard]] std::string Cause(std::string_view reason, std::string_view lastDamage);

}  // namespace CalloutTexts
}  // namespace tarvik
