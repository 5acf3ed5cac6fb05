#pragma once

#include <optional>
#include <string>

namespace tarvik {

/// What the host asks for when creating a room; built by the lobby's create form.
struct CreateRoomOptions {
    /// The official map version the room plays.
    std::optional<std::string> MapVersionId;
    std::optional<std::string> RulesetId;
    /// Rounds of the match (the form offers 1 or 3).
    int RoundLimit = 1;
    /// Team mode; false is free-for-all.
    bool Teams = false;
    /// Seats of the room.
    int MaxPlayers = 2;
    /// Number of teams in team mode.
    int TeamCount = 2;
    /// Weather level id: "off", "calm", "random" or "chaos".
    std::optional<std::string> Weather = std::string("off");
    bool TestArsenal = false;
    /// Listed publicly, without a password.
    bool PublicRoom = false;
    /// The password of a private room.
    std::optional<std::string> Password;
    /// The server starts the match once every seat is taken.
    bool AutoStartWhenFull = false;
    /// Turn timer in seconds; 0 or less means none.
    int TurnSeconds = 30;
    /// "random" or "map".
    std::optional<std::string> SpawnMode = std::string("random");
    /// "flat" or "payroll".
    std::string Economy = "flat";
    bool Mutators = false;
    /// Seats filled by AI players.
    int AiSeats = 0;

    /// The create request's body: compact JSON, members in a fixed order, optional ones only when they apply.
    [[nodiscard]] std::string ToJson() const;
    /// Both would send the same body (ordinal); false against none.
    [[nodiscard]] bool SameAs(const CreateRoomOptions* other) const;
};

}  // namespace tarvik
