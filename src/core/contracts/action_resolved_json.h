#pragma once

#include <string>

namespace tarvik {

class JsonWriter;
struct ActionResolved;
struct EffectEvent;
struct MatchResult;
struct TankSnapshot;
struct WorldInfo;

/// The JSON text of a resolved action as the server sends it: keys, their order, the omitted keys and the
/// number forms are contract. The client reads this form; it writes it only as the reference for its reader.
namespace ActionResolvedJson {

[[nodiscard]] std::string Write(const ActionResolved& action);
/// One effect object.
void WriteEffect(JsonWriter& writer, const EffectEvent& event);
/// One tank object.
void WriteTank(JsonWriter& writer, const TankSnapshot& tank);
/// The "hazards" and "charges" keys, each only when its list is not empty.
void WritePersistent(JsonWriter& writer, const ActionResolved& action);
/// The "battle" key and its bookkeeping object.
void WriteBookkeeping(JsonWriter& writer, const ActionResolved& action);
/// The result object, or null for no result; also the "result" of the battle state JSON.
void WriteResult(JsonWriter& writer, const MatchResult* result);

}  // namespace ActionResolvedJson

/// The environment keys of a resolved action's JSON.
namespace ActionResolvedEnvJson {

/// "changedOverlays", "changedFire", "changedObjects" (each only when not empty), "world" (when a world phase
/// ran) and "env" (when the battle has an environment).
void Write(JsonWriter& writer, const ActionResolved& action);
/// The "world" key and its object.
void WriteWorld(JsonWriter& writer, const WorldInfo& world);

}  // namespace ActionResolvedEnvJson
}  // namespace tarvik
