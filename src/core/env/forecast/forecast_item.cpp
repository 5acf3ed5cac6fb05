/*
 * Converts an announced event to and from colon-separated text; fields are known by position
 * alone, so AppendTo and Parse must keep the same order.
 */
#include "core/env/forecast/forecast_item.h"

#include "core/contracts/errors.h"
#include "core/env/state/env_text.h"

namespace tarvik {

bool ForecastKinds::HasCenter(std::optional<std::string_view> kind) {
    if (!kind.has_value()) {
        return false;
    }
    return *kind == StrikeZone || *kind == Quake || *kind == Aftershock || *kind == Ignition || *kind == GullyRisk ||
           *kind == MudslideRisk;
}

std::string ForecastItem::ToString() const {
    std::string out;
    AppendTo(out);
    return out;
}

void ForecastItem::AppendTo(std::string& out) const {
    // A new item without a kind gives ":0:0:0:0:0", which Parse reads back with an empty kind
    // rather than none.
    if (Kind.has_value()) {
        out += *Kind;
    }
    for (const int32_t value : {Center.Q, Center.R, Center.Layer, Radius, Value}) {
        out += ':';
        EnvText::Append(out, value);
    }
}

ForecastItem ForecastItem::Parse(std::string_view text) {
    constexpr size_t Fields = 6;
    const std::vector<std::string_view> parts = EnvText::Split(text, ':');
    // Must come before the indexing below, which reaches parts[5]. The kind itself is not checked
    // against ForecastKinds.
    if (parts.size() < Fields) {
        throw FormatError("Forecast item needs 6 fields");
    }
    ForecastItem item;
    item.Kind = std::string(parts[0]);
    item.Center = CellKey(EnvText::ParseInt(parts[1]), EnvText::ParseInt(parts[2]), EnvText::ParseInt(parts[3]));
    item.Radius = EnvText::ParseInt(parts[4]);
    item.Value = EnvText::ParseInt(parts[5]);
    return item;
}

}  // namespace tarvik
