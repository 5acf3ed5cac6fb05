#pragma once

#include <cstdint>
#include <string_view>

namespace tarvik {

class JsonView;

/// The rules of the match wire that decide whether an answer can be used.
namespace MatchProtocol {

inline constexpr std::string_view InvalidSync = "Invalid match sync";
inline constexpr std::string_view IncompleteSync = "Incomplete match sync";
inline constexpr std::string_view NonConsecutiveSync = "Non-consecutive match sync";

/// Checks the shape and version arithmetic of a sync answer asked with `after` (0 asks for a snapshot). Throws
/// FormatError with InvalidSync (bad header), NonConsecutiveSync (a batch out of sequence) or IncompleteSync
/// (anything else that is neither a fitting snapshot nor exactly the missing batches).
void ValidateSync(const JsonView& value, std::string_view matchId, std::int64_t after);

/// Whether a command receipt confirms the command: the id matches ignoring letter case (never for an empty id),
/// "result" is exactly "committed", and "acceptedVersion" is expectedVersion + 1.
[[nodiscard]] bool Confirmed(const JsonView& receipt, std::string_view commandId, std::int64_t expectedVersion);

/// Whether to poll again at once after a sync: still behind the announced head, and the sync made progress or a
/// newer head was announced meanwhile.
[[nodiscard]] bool NeedsCatchUp(std::int64_t appliedBefore, std::int64_t applied, std::int64_t announcedBefore,
                                std::int64_t announced);

}  // namespace MatchProtocol
}  // namespace tarvik
