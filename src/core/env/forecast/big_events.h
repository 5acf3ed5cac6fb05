#pragma once

#include <memory>

namespace tarvik {

class DeterministicRng;
class EffectContext;
struct ForecastItem;

/// The two big events of a battle, a flood warning and a quake, rolled during the forecast step.
namespace BigEvents {

/// May announce one big event: counts the cooldown down, or, once the weather may bring damage, rolls within the
/// mode's cap, concurrency and chance.
void Roll(EffectContext& ctx, DeterministicRng& rng, bool damaging);
/// Places the epicentre of an announced quake; in chaos mode, after a quake struck, may announce an aftershock.
/// struck is the quake that struck in this world phase, or null.
void AnnounceEpicentre(EffectContext& ctx, DeterministicRng& rng, const std::shared_ptr<ForecastItem>& struck);

}  // namespace BigEvents
}  // namespace tarvik
