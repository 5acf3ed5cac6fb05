#pragma once

#include <string>
#include <string_view>

namespace tarvik {

class BattleState;

/// The fingerprint that client and server compare after every action: SHA-256 of a canonical text of everything
/// that decides the future of the battle. Every byte of that text is contract.
namespace StateHasher {

/// 64 lowercase hexadecimal characters: the SHA-256 of CanonicalText(s) as UTF-8.
[[nodiscard]] std::string Compute(const BattleState& s);
/// The hashed text: header, teams (teams only), tanks, hazards, charges, the whole terrain in CellKey order and,
/// when something has happened in it, the environment. Each line ends with a line feed.
[[nodiscard]] std::string CanonicalText(const BattleState& s);
/// Weapons that only environment rulesets know: a tank holding 0 of one hashes as a tank without the entry.
[[nodiscard]] bool IsEnvOnly(std::string_view id);

}  // namespace StateHasher

/// The resolver's name for the same hash.
namespace StateHash {
[[nodiscard]] std::string Compute(const BattleState& s);
}  // namespace StateHash

}  // namespace tarvik
