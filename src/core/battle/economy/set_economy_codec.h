#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace tarvik {

class BattleState;
class SetEconomy;
struct Ruleset;

/// The stored and exchanged form of a set's wallets between rounds. Reading rebuilds a fresh economy and plays it
/// through the rounds already played, so round and shop state come from the economy's own rules; a text whose
/// flags those rules cannot produce is refused.
namespace SetEconomyCodec {

inline constexpr int32_t Format = 1;

[[nodiscard]] std::string Encode(const SetEconomy& e);
/// Throws FormatError for bad text, ArgumentError for a player count or team map length outside 2 to 8, and the
/// economy's own failures met during the replay ("State does not match the set" when rounds already played meet a
/// team map whose length is not the player count; a first round with no flag set reads with the map's seats).
[[nodiscard]] SetEconomy Decode(std::string_view json, std::shared_ptr<const Ruleset> rules);
/// A state with the constructor defaults and players default tanks, seats 0 to players - 1.
[[nodiscard]] BattleState BlankState(int32_t players);

}  // namespace SetEconomyCodec
}  // namespace tarvik
