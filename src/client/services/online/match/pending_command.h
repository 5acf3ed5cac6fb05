#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace tarvik {

class GameCommand;

/// A seat's command on its way to the server: sent again with the same id and body until a receipt confirms it
/// or the server refuses it, also after the app was closed and the match rejoined.
struct PendingCommand {
    std::string MatchId;
    /// The envelope's command id, the server's key for recognising a resend.
    std::string CommandId;
    /// The complete JSON body sent to the server, identical on every resend.
    std::string Body;
    /// The model version the command was made for.
    int64_t ExpectedVersion = 0;
    /// The device's control epoch when the command was made.
    int32_t ControlEpoch = 0;
    /// The command itself; a restored one carries seat 0.
    std::shared_ptr<const GameCommand> Command;
    /// Sends of this command so far (not stored).
    int32_t Attempts = 0;
};

/// The pending command kept in the player preferences, one entry per user: a command of a new match replaces the
/// entry, and reading checks the match id.
namespace PendingCommandStore {

/// "Tarvik.Online.PendingCommand." and the user id in lower case.
[[nodiscard]] std::string KeyOf(std::string_view userId);
/// Writes the entry and flushes at once; nothing without a command or user. Failures are logged, not thrown.
void Save(const PendingCommand* p, std::string_view userId);
/// The stored command of that match and user, or none. An entry whose body disagrees with it, or cannot be read,
/// is deleted.
[[nodiscard]] std::shared_ptr<PendingCommand> Load(std::string_view matchId, std::string_view userId);
/// Deletes the user's entry and flushes; nothing when there is none.
void Clear(std::string_view userId);

}  // namespace PendingCommandStore
}  // namespace tarvik
