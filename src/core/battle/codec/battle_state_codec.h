#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json/json_value.h"

namespace tarvik {

class BattleState;
class JsonFields;
class JsonWriter;
struct CompiledMap;
struct MatchResult;

/// The JSON snapshot of a battle state that the server sends: the full form carries the random seed and counter
/// and the hidden environment fields; the public form leaves those out so that a peer cannot foresee draws. Only
/// the terrain cells that differ from the compiled map are written, so a reader needs the same map.
namespace BattleStateCodec {

/// The only format number written and accepted.
inline constexpr int32_t Format = 1;

using CountMap = std::map<std::string, int32_t, std::less<>>;

/// Write(s, true).
[[nodiscard]] std::string Encode(const BattleState& s);
/// Write(s, false).
[[nodiscard]] std::string EncodePublic(const BattleState& s);
[[nodiscard]] std::string Write(const BattleState& s, bool includeRng);
/// Reads either form against the map it was written for (none: empty terrain, no map environment). Throws
/// FormatError with the JSON reader's message, a fixed message, or the first problem found. Seats, the current
/// seat and the team arrays are checked against the tanks.
[[nodiscard]] std::shared_ptr<BattleState> Decode(std::string_view json, std::shared_ptr<const CompiledMap> map);

/// Decimal digits.
[[nodiscard]] std::string U64(uint64_t value);
/// Empty or absent gives 0; anything but decimal digits within 64 bits throws FormatError
/// "Expected an unsigned 64-bit decimal string".
[[nodiscard]] uint64_t ParseU64(const std::optional<std::string>& text);

/// null for none, else an array.
void WriteInts(JsonWriter& w, const std::vector<int32_t>* values);
/// An optional array; each element that is not a 32-bit integer reads as 0 and is reported.
[[nodiscard]] std::optional<std::vector<int32_t>> ReadInts(JsonFields& f, const JsonObject* o, std::string_view key);
/// One member per entry, in the map's order, negative counts included.
void WriteCounts(JsonWriter& w, const CountMap& counts);
/// Clears into, then takes every member whose value is a 32-bit integer; others are reported and skipped.
void ReadCounts(JsonFields& f, const JsonObject* o, CountMap& into);

/// True only for a member holding the literal true; never reports.
[[nodiscard]] bool Bool(const JsonObject* o, std::string_view key);
/// The raw member or nullptr (also for no object).
[[nodiscard]] const JsonValue* Get(const JsonObject* o, std::string_view key);
/// The value's object, or a shared empty one.
[[nodiscard]] const JsonObject& Obj(const JsonValue* value);
/// A double as is, an integer converted, anything else 0.
[[nodiscard]] double Double(const JsonValue* value);

/// The match result object; none for no object. Problems go to f.
[[nodiscard]] std::shared_ptr<MatchResult> ReadResult(JsonFields& f, const JsonObject* o);

}  // namespace BattleStateCodec
}  // namespace tarvik
