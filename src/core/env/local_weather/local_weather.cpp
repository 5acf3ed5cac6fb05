/*
 * Recognises kinds, tests coverage and converts a patch of local weather to and from
 * colon-separated text. Parse finds fields by position alone, so its indices must follow the order
 * in which AppendTo writes.
 */
#include "core/env/local_weather/local_weather.h"

#include "core/contracts/errors.h"
#include "core/env/state/env_text.h"
#include "core/hex/hex_coord.h"

namespace tarvik {

bool LocalWeatherKinds::IsKnown(std::optional<std::string_view> kind) {
    if (!kind.has_value()) {
        return false;
    }
    for (const std::string_view known : {Cloud, Fog, Smoke, Tornado, DirtCloud, Flood, Quake, Lightning}) {
        if (*kind == known) {
            return true;
        }
    }
    return false;
}

bool LocalWeather::Covers(int32_t q, int32_t r) const {
    // Radius 0 covers the centre column alone, and a negative radius covers nothing.
    return HexCoord::Distance(Center.Q, Center.R, q, r) <= Radius;
}

std::string LocalWeather::ToString() const {
    std::string out;
    AppendTo(out);
    return out;
}

void LocalWeather::AppendTo(std::string& out) const {
    EnvText::Append(out, Id);
    out += ':';
    if (Kind.has_value()) {
        out += *Kind;
    }
    for (const int32_t value : {Center.Q, Center.R, Center.Layer, Radius, PhasesLeft, Owner, Dir}) {
        out += ':';
        EnvText::Append(out, value);
    }
    // Without an expiry turn the other two turn numbers are left out as well and read back as 0.
    // Started 4, expires 7 and last triggered 5 add ":4:7:5".
    if (ExpiresTurn > 0) {
        for (const int32_t value : {StartedTurn, ExpiresTurn, LastTriggeredTurn}) {
            out += ':';
            EnvText::Append(out, value);
        }
    }
}

LocalWeather LocalWeather::Parse(std::string_view text) {
    constexpr size_t Required = 9;
    const std::vector<std::string_view> parts = EnvText::Split(text, ':');
    if (parts.size() < Required) {
        throw FormatError("Local weather needs 9 fields");
    }
    LocalWeather weather;
    weather.Id = EnvText::ParseInt(parts[0]);
    // Not checked against IsKnown; an empty field gives an empty kind, not an absent one.
    weather.Kind = std::string(parts[1]);
    weather.Center = CellKey(EnvText::ParseInt(parts[2]), EnvText::ParseInt(parts[3]), EnvText::ParseInt(parts[4]));
    weather.Radius = EnvText::ParseInt(parts[5]);
    weather.PhasesLeft = EnvText::ParseInt(parts[6]);
    weather.Owner = EnvText::ParseInt(parts[7]);
    weather.Dir = EnvText::ParseInt(parts[8]);
    // Each optional field is tested by itself, so a text of ten or eleven fields is accepted and
    // the missing ones stay 0.
    if (parts.size() >= 10) {
        weather.StartedTurn = EnvText::ParseInt(parts[9]);
    }
    if (parts.size() >= 11) {
        weather.ExpiresTurn = EnvText::ParseInt(parts[10]);
    }
    if (parts.size() >= 12) {
        weather.LastTriggeredTurn = EnvText::ParseInt(parts[11]);
    }
    return weather;
}

}  // namespace tarvik
