/*
 * Pins down when SmokeRunner::EnvDamageHit reports that the environment hurt a given seat by a
 * given amount. WorldPhase builds one accepted result with two damage effects. The first test asks
 * about it with matching and nearly matching values, and the second takes away what a result needs
 * before its effects count.
 */
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "client/scenarios/smoke_runner.h"
#include "core/battle/resolver/resolve_result.h"
#include "core/contracts/action_resolved.h"
#include "core/contracts/effect_event.h"

namespace tarvik::test {
namespace {

EffectEvent Effect(std::string kind, int seat, std::optional<std::string> detail, int amount) {
    EffectEvent e;
    e.Kind = std::move(kind);
    e.Seat = seat;
    e.Detail = std::move(detail);
    e.Amount = amount;
    return e;
}

// An accepted pass whose world phase burnt seat 1 for 8 and hurt seat 0 by lightning.
ResolveResult WorldPhase() {
    ResolveResult result;
    result.Accepted = true;
    result.Event = std::make_shared<ActionResolved>();
    // A harmless effect comes first, so the search has to look past the start of the list.
    result.Event->OrderedEffects.push_back(Effect("TurnPassed", 0, std::nullopt, 0));
    result.Event->OrderedEffects.push_back(Effect("TankDamaged", 0, "lightning", 25));
    result.Event->OrderedEffects.push_back(Effect("TankDamaged", 1, "burn", 8));
    return result;
}

TEST(SmokeEnvDamageHit, MatchesSeatKindAndExactAmount) {
    const ResolveResult result = WorldPhase();
    struct Case {
        int Seat;
        const char* Kind;
        int Amount;
        bool Hit;
    };
    // Each row that expects false differs from a recorded effect in one value only: amount, seat
    // or kind.
    const Case cases[] = {
        {1, "burn", 8, true},   {0, "lightning", 25, true},
        {1, "burn", 4, false},  // halved by a shield: not the rules' amount
        {0, "burn", 8, false},  {1, "lightning", 25, false},
        {1, "drown", 8, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SmokeRunner::EnvDamageHit(&result, c.Seat, c.Kind, c.Amount), c.Hit)
            << c.Seat << " " << c.Kind << " " << c.Amount;
    }
}

TEST(SmokeEnvDamageHit, NoneForMissingOrRejectedResults) {
    EXPECT_FALSE(SmokeRunner::EnvDamageHit(nullptr, 1, "burn", 8));
    // The matching burn stays in the record, so only the cleared flag can turn the answer to
    // false.
    ResolveResult rejected = WorldPhase();
    rejected.Accepted = false;
    EXPECT_FALSE(SmokeRunner::EnvDamageHit(&rejected, 1, "burn", 8));
    // Accepted, but Event is never assigned.
    ResolveResult noRecord;
    noRecord.Accepted = true;
    EXPECT_FALSE(SmokeRunner::EnvDamageHit(&noRecord, 1, "burn", 8));
}

}  // namespace
}  // namespace tarvik::test
