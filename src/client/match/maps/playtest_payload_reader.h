#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "client/match/match_config.h"
#include "core/json/json_value.h"

namespace tarvik {

/// Reads a play-test payload: a map text and the match set-up to play it with.
namespace PlaytestPayloadReader {

struct Payload {
    /// The map source text; never empty.
    std::string MapJson;
    std::optional<std::string> MapSlug;
    /// The "setup" object.
    JsonValue Setup;
};

/// The payload of a text, or none when it is empty, malformed, of another version or lacks its map or set-up.
/// Failures other than malformed JSON propagate.
[[nodiscard]] std::optional<Payload> Parse(std::string_view json);
/// The match configuration of a payload, on the compiled map: seats, teams, seed and, for a format-2 map, the
/// environment. Out-of-range numbers are clamped.
[[nodiscard]] MatchConfig ToConfig(const Payload& payload, std::shared_ptr<const CompiledMap> map,
                                   const std::string& label);

// The steps of ToConfig.
void ReadTeams(const JsonObject* setup, MatchConfig& config);
void ReadSeats(const JsonObject* setup, MatchConfig& config);
/// An empty configuration for no object.
[[nodiscard]] EnvironmentConfig ReadEnvironment(const JsonObject* environment);
/// min below min, else the smaller of v and max.
[[nodiscard]] int Clamp(int v, int min, int max);

}  // namespace PlaytestPayloadReader
}  // namespace tarvik
