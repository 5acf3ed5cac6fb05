#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/hex/cell_key.h"

namespace tarvik {

/// The kinds of local weather.
namespace LocalWeatherKinds {

inline constexpr std::string_view Cloud = "cloud";
inline constexpr std::string_view Fog = "fog";
inline constexpr std::string_view Smoke = "smoke";
inline constexpr std::string_view Tornado = "tornado";
inline constexpr std::string_view DirtCloud = "dirtcloud";
inline constexpr std::string_view Flood = "flood";
inline constexpr std::string_view Quake = "quake";
inline constexpr std::string_view Lightning = "lightning";

/// One of the eight kinds, exactly; false for none.
[[nodiscard]] bool IsKnown(std::optional<std::string_view> kind);

}  // namespace LocalWeatherKinds

/// A patch of weather over a disc of columns: a cloud, fog bank, tornado, local flood... Held by shared pointer in
/// EnvState::Local, so that an item taken from the list stays valid (and writable) after it left the list.
struct LocalWeather {
    int32_t Id = 0;
    /// One of LocalWeatherKinds.
    std::optional<std::string> Kind;
    CellKey Center;
    /// Hexes.
    int32_t Radius = 0;
    int32_t PhasesLeft = 0;
    /// Seat that made it; -1 for natural weather.
    int32_t Owner = -1;
    /// Direction 0 to 5; -1 for none.
    int32_t Dir = -1;
    int32_t StartedTurn = 0;
    /// 0: no expiry turn.
    int32_t ExpiresTurn = 0;
    int32_t LastTriggeredTurn = 0;

    /// The hex distance from the centre's column to (q, r) is at most Radius; layers play no part.
    [[nodiscard]] bool Covers(int32_t q, int32_t r) const;
    [[nodiscard]] LocalWeather Clone() const { return *this; }
    /// Id:Kind:Q:R:Layer:Radius:PhasesLeft:Owner:Dir, then :StartedTurn:ExpiresTurn:LastTriggeredTurn only when
    /// ExpiresTurn is above 0, as "3:cloud:2:-1:4:2:3:-1:-1".
    [[nodiscard]] std::string ToString() const;
    /// Appends the ToString text to out.
    void AppendTo(std::string& out) const;
    /// Reads nine fields, and the three optional ones when present; fields beyond the twelfth are ignored. Throws
    /// FormatError for fewer than nine fields or a field that is not a 32-bit decimal integer where one belongs.
    [[nodiscard]] static LocalWeather Parse(std::string_view text);
};

}  // namespace tarvik
