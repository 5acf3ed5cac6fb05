#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvik {

class BattleState;
class ChronicleData;

/// The texts of a round report: the round's headline from what happened in it, the set's front page for the
/// champion, and the grudge line of the fiercest rivalry. Stateless.
namespace HeadlineWriter {

/// seed & 1 picks one of two wordings; `final` may be null.
[[nodiscard]] std::string Round(const ChronicleData& d, const BattleState* final, const std::vector<std::string>& names,
                                int seed);
/// The champion's front page; the drawn-series text for a negative champion.
[[nodiscard]] std::string Set(const ChronicleData& set, int champion, const std::vector<std::string>& names);
/// "nemesis vs victim" of the highest-scoring pair; none when no seat has a nemesis.
[[nodiscard]] std::optional<std::string> Grudge(const ChronicleData& d, const std::vector<std::string>& names);
/// The key with the named arguments a and b.
[[nodiscard]] std::string Ab(std::string_view key, std::string_view a, std::string_view b);
/// The seat with the most fall kills (mode 0) or self-outs (mode 1) above 0, lowest seat on ties; -1 for none.
[[nodiscard]] int MostBy(const ChronicleData& d, int mode);
/// The first seat the killer eliminated, or the killer itself.
[[nodiscard]] int VictimOf(const ChronicleData& d, int killer);
/// The sky for a negative seat, the round's name of the seat, else the plain seat name.
[[nodiscard]] std::string Name(const std::vector<std::string>& names, int seat);

}  // namespace HeadlineWriter
}  // namespace tarvik
