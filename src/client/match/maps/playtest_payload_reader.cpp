/*
 * Turns a play-test text into a match that can be set up. Parse checks the envelope (version, map
 * text, set-up object) and returns a payload that owns its data. The caller compiles the map and
 * passes both to ToConfig, which sets the map and player count first because the first seat, the
 * teams and the environment depend on them. Inside the set-up, missing values fall back to
 * defaults and numbers are clamped or skipped instead of failing the whole payload.
 */
#include "client/match/maps/playtest_payload_reader.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "core/contracts/errors.h"
#include "core/env/state/env_name_tables.h"
#include "core/json/json_fields.h"
#include "core/json/mini_json.h"
#include "core/maps/compiled_map.h"

namespace tarvik {
namespace {

constexpr int PayloadVersion = 1;
constexpr int DefaultPlayers = 2;
constexpr std::int64_t DefaultSeed = 20261203;
constexpr int MaxTeamIndex = 3;

}  // namespace

std::optional<PlaytestPayloadReader::Payload> PlaytestPayloadReader::Parse(std::string_view json) {
    if (json.empty()) {
        return std::nullopt;
    }
    JsonValue root;
    try {
        root = MiniJson::Parse(json);
    } catch (const FormatError&) {
        return std::nullopt;
    }
    const JsonObject* top = root.AsObject();
    // Valid JSON is not enough: a top-level array or number also gives no payload.
    if (top == nullptr) {
        return std::nullopt;
    }
    JsonFields fields;
    // The fallback 0 differs from PayloadVersion, so a text without a version is refused like one
    // of another version.
    if (fields.Int(top, "payloadVersion", 0, true) != PayloadVersion) {
        return std::nullopt;
    }
    std::optional<std::string> mapJson = fields.String(top, "mapJson", true);
    std::optional<std::string> mapSlug = fields.String(top, "mapSlug", false);
    const JsonObject* setup = fields.Object(top, "setup", true);
    if (!mapJson.has_value() || mapJson->empty() || setup == nullptr) {
        return std::nullopt;
    }
    // setup points into root, which is destroyed on return, so the object is copied into the
    // payload.
    return Payload{
        .MapJson = std::move(*mapJson), .MapSlug = std::move(mapSlug), .Setup = JsonValue(JsonObject(*setup))};
}

MatchConfig PlaytestPayloadReader::ToConfig(const Payload& payload, std::shared_ptr<const CompiledMap> map,
                                            const std::string& label) {
    const JsonObject* setup = payload.Setup.AsObject();
    JsonFields fields;
    MatchConfig config;
    // Must come before IsFormat2 below, which asks the map stored here. Without a slug the label
    // serves as both.
    config.SetMap(payload.MapSlug.has_value() ? *payload.MapSlug : label, label, std::move(map));
    config.PlayerCount = Clamp(fields.Int(setup, "players", DefaultPlayers, false), 2, MatchConfig::MaxSeats);
    // Uses the player count just clamped: with 4 players, a firstSeat of 9 becomes 3.
    config.FirstSeat = Clamp(fields.Int(setup, "firstSeat", 0, false), 0, config.PlayerCount - 1);
    std::int64_t seed = fields.Long(setup, "seed", DefaultSeed, false);
    // Keeps the low 32 bits without sign extension, so a seed of -1 becomes 4294967295.
    config.FixedSeed = static_cast<std::uint64_t>(static_cast<std::uint32_t>(seed));
    config.PassDevicePrompt = false;
    config.SpawnMode = SpawnMode::MapSpawns;
    ReadTeams(setup, config);
    ReadSeats(setup, config);
    // For a format-2 map the override is set even when the payload has no environment object, so
    // CreateSetup uses it and not Weather.
    if (config.IsFormat2()) {
        config.EnvOverride = ReadEnvironment(fields.Object(setup, "environment", false));
    }
    return config;
}

void PlaytestPayloadReader::ReadTeams(const JsonObject* setup, MatchConfig& config) {
    JsonFields fields;
    std::optional<std::string> mode = fields.String(setup, "mode", false);
    const JsonArray* teamOf = fields.Array(setup, "teamOf", false);
    // An absent mode also compares unequal to "teams", so the match then stays free-for-all.
    if (mode != "teams" || teamOf == nullptr) {
        return;
    }
    config.Mode = MatchMode::Teams;
    bool fourTeams = false;
    int seats = std::min(config.PlayerCount, MatchConfig::MaxSeats);
    // Seats past the end of a short teamOf keep the alternating teams the configuration starts
    // with.
    for (int seat = 0; seat < seats && static_cast<std::size_t>(seat) < teamOf->size(); ++seat) {
        int team = 0;
        if (!JsonFields::TryInt(&(*teamOf)[static_cast<std::size_t>(seat)], team)) {
            team = seat % 2;
        }
        team = Clamp(team, 0, MaxTeamIndex);
        config.Teams[static_cast<std::size_t>(seat)] = team;
        fourTeams = fourTeams || team >= 2;
    }
    // One seat in team 2 or 3 makes it four teams: [0, 1, 2, 5] is clamped to 0, 1, 2, 3 and gives
    // 4, while [0, 1, 1, 0] gives 2.
    config.TeamCount = fourTeams ? 4 : 2;
}

void PlaytestPayloadReader::ReadSeats(const JsonObject* setup, MatchConfig& config) {
    JsonFields fields;
    std::optional<std::string> profile = fields.String(setup, "aiProfile", false);
    SeatKind kind = SeatKind::AiNormal;
    if (profile == "easy") {
        kind = SeatKind::AiEasy;
    } else if (profile == "hard") {
        kind = SeatKind::AiHard;
    }
    // Overwrites the default human in seat 0 as well, so without humanSeats the computer plays
    // every seat.
    config.Seats.fill(kind);
    const JsonArray* humans = fields.Array(setup, "humanSeats", false);
    if (humans == nullptr) {
        return;
    }
    for (const JsonValue& element : *humans) {
        int seat = -1;
        // Seats out of range are ignored, not clamped: an entry of 10 must not turn seat 7 human.
        if (JsonFields::TryInt(&element, seat) && seat >= 0 && seat < MatchConfig::MaxSeats) {
            config.Seats[static_cast<std::size_t>(seat)] = SeatKind::Human;
        }
    }
}

EnvironmentConfig PlaytestPayloadReader::ReadEnvironment(const JsonObject* environment) {
    EnvironmentConfig config;
    if (environment == nullptr) {
        return config;
    }
    JsonFields fields;
    std::optional<std::string> weather = fields.String(environment, "weather", false);
    if (weather.has_value() && !weather->empty()) {
        config.Mode = EnvNames::ParseMode(*weather);
    }
    const JsonArray* disabled = fields.Array(environment, "disabledHazards", false);
    if (disabled != nullptr && !disabled->empty()) {
        // Starts from everything enabled and clears one entry at a time; an element that is not a
        // string clears nothing. Without a list, or with an empty one, the default toggles stay.
        EnvToggles toggles = EnvToggles::All;
        for (const JsonValue& element : *disabled) {
            const std::string* name = element.AsString();
            EnvToggles bit = name != nullptr ? EnvNames::Toggle(*name) : EnvToggles::None;
            toggles &= ~bit;
        }
        config.Toggles = toggles;
    }
    const JsonValue* suddenDeath = environment->Find("suddenDeathFlood");
    // Only a JSON true switches it on; a number or a string counts as false.
    config.SuddenDeathFlood = suddenDeath != nullptr && suddenDeath->AsBool() != nullptr && *suddenDeath->AsBool();
    return config;
}

int PlaytestPayloadReader::Clamp(int v, int min, int max) {
    return v < min ? min : std::min(v, max);
}

}  // namespace tarvik
