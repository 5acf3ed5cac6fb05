#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/env/state/sky.h"
#include "core/env/state/weather_mode.h"

namespace tarvik {

/// The shared wording of game values: numbers, ammunition counts, placings, seat names, rejection codes of the rules,
/// result reasons, skies, weather modes and forecast hazards. Counters are cached so that HUD text allocates nothing
/// per frame (the texts fit the short-string buffer, so copies allocate nothing). Main thread only.
namespace Texts {

/// Decimal; cached for 0 to 999.
[[nodiscard]] std::string Num(int n);
/// "∞" for unlimited (negative), else "×" and the count; cached up to 99.
[[nodiscard]] std::string Ammo(int n);
/// "1st"... for 1 to 8 (cached per language), the general form for any other placing.
[[nodiscard]] std::string Place(int placement);
/// "P3" for a human seat; the AI persona's name, or "AI 3", for an AI seat.
[[nodiscard]] std::string SeatName(int seat, bool isAi);
/// The text of a rejection code of the rules engine.
[[nodiscard]] std::string Error(std::string_view code, std::string_view detail = {});
/// The message completed with the reason of a rejected move.
[[nodiscard]] std::string MoveReason(std::string_view message, std::string_view detail);
/// The text of a match result reason, the battle's or the game server's; an unknown reason as it stands.
[[nodiscard]] std::string ResultReason(std::optional<std::string_view> reason);
[[nodiscard]] std::string SkyName(tarvik::Sky sky);
[[nodiscard]] std::string WeatherModeName(WeatherMode mode);
/// The name of a forecast hazard kind; an unknown kind as it stands.
[[nodiscard]] std::string ForecastName(std::string_view kind);
[[nodiscard]] std::string WeaponName(std::string_view weaponId);

}  // namespace Texts
}  // namespace tarvik
