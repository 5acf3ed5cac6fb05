#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/contracts/game_command.h"

namespace tarvik {

/// A command bound to the match version and control epoch it was aimed at, as it travels to the server.
struct CommandEnvelope {
    /// Chosen by the sender; the server's key for idempotent resends.
    std::optional<std::string> CommandId;
    /// The match version the command was aimed at.
    int64_t ExpectedVersion = 0;
    /// The battle's turn number when it was given.
    int32_t TurnNo = 0;
    /// The sender's device-control epoch.
    int32_t ControlEpoch = 0;
    std::unique_ptr<GameCommand> Command;
};

}  // namespace tarvik
