#pragma once

#include <memory>

namespace tarvik {

class JsonView;
struct ActionResolved;
struct CellChange;
struct ChargeSnapshot;
struct EffectEvent;
struct HazardSnapshot;
struct MatchResult;
struct TankSnapshot;
struct WorldInfo;

/// Reads the server's resolved-action event (the "action" of an "ActionResolved" batch) into the same record the
/// local battle engine produces, under the member names of the contract's own event writer. Lenient: a bad or
/// missing member takes its default, a list that is not an array adds nothing, and nothing ever throws.
namespace ActionResolvedReader {

/// A new record; null unless v is an object.
[[nodiscard]] std::shared_ptr<ActionResolved> Read(const JsonView& v);

/// The overlay, fire and object changes, the world and the "env" text, into `a`.
void ReadEnv(const JsonView& v, ActionResolved& a);
/// The "battle" bookkeeping object into `a`; the turn defaults to a's TurnNo.
void ReadBookkeeping(const JsonView& b, ActionResolved& a);
[[nodiscard]] WorldInfo World(const JsonView& v);
[[nodiscard]] EffectEvent Effect(const JsonView& v);
[[nodiscard]] CellChange CellChangeOf(const JsonView& v);
[[nodiscard]] TankSnapshot Tank(const JsonView& v);
[[nodiscard]] HazardSnapshot Hazard(const JsonView& v);
[[nodiscard]] ChargeSnapshot Charge(const JsonView& v);
/// The battle state codec's result reading; problems in it are ignored. Null unless v is an object.
[[nodiscard]] std::shared_ptr<MatchResult> Result(const JsonView& v);

}  // namespace ActionResolvedReader
}  // namespace tarvik
