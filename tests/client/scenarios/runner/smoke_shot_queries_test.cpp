/*
 * Checks the static queries that count effects in a ResolveResult and score how close a shot came.
 * Effect and Result build the input by hand, so no battle is resolved. A lower score is better: 0
 * means the wanted effect occurred.
 */
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "client/scenarios/smoke_runner.h"
#include "core/battle/resolver/resolve_result.h"

namespace tarvik::test {
namespace {

EffectEvent Effect(std::string kind, int seat, std::optional<CellKey> cell, std::optional<std::string> stage = {},
                   std::optional<std::string> detail = {}) {
    EffectEvent e;
    e.Kind = std::move(kind);
    e.Seat = seat;
    e.Cell = cell;
    e.Stage = std::move(stage);
    e.Detail = std::move(detail);
    return e;
}

// Keeps the effects in the order given, which matters because WxNear scores the first one that
// qualifies.
ResolveResult Result(std::initializer_list<EffectEvent> effects) {
    ResolveResult r;
    r.Accepted = true;
    r.Event = std::make_shared<ActionResolved>();
    for (const EffectEvent& e : effects) {
        r.Event->OrderedEffects.push_back(e);
    }
    return r;
}

TEST(SmokeShotQueriesTest, CountFiltersOnKindStageDetailAndSeat) {
    const ResolveResult r = Result({
        Effect("Fired", 0, CellKey{0, 0, 1}),
        Effect("CellRemoved", 1, CellKey{2, 0, 1}, std::nullopt, "drilled"),
        Effect("CellRemoved", 1, CellKey{2, 0, 0}),
        Effect("FireSpread", -1, CellKey{3, 0, 1}, "world"),
    });
    using SR = SmokeRunner;
    // An empty optional leaves that filter out, and AnySeat also matches the world effect with
    // seat -1, so all four count.
    EXPECT_EQ(SR::WxCount(&r, std::nullopt, std::nullopt, std::nullopt, SR::AnySeat), 4);
    EXPECT_EQ(SR::WxCount(nullptr, std::nullopt, std::nullopt, std::nullopt, SR::AnySeat), 0);
    EXPECT_EQ(SR::WxCount(&r, "CellRemoved", std::nullopt, std::nullopt, 1), 2);
    EXPECT_EQ(SR::WxCount(&r, "CellRemoved", std::nullopt, "drilled", SR::AnySeat), 1);
    EXPECT_EQ(SR::WxCount(&r, "CellRemoved", std::nullopt, std::nullopt, 0), 0);
    EXPECT_EQ(SR::WxCount(&r, std::nullopt, "world", std::nullopt, SR::AnySeat), 1);
    EXPECT_TRUE(SR::WxHas(r, "CellRemoved", SR::AnySeat, "drilled"));
    EXPECT_FALSE(SR::WxHas(r, "Tunneled", SR::AnySeat, std::nullopt));
}

TEST(SmokeShotQueriesTest, NearScoresTheFirstLandedEffectOfTheCommand) {
    const CellKey target{0, 0, 2};
    // Only the shot's own start, a passed turn, world-stage and cell-less effects: nothing landed.
    const ResolveResult none = Result({Effect("Fired", 0, CellKey{5, 0, 2}), Effect("TurnPassed", 0, target),
                                       Effect("Exploded", -1, target, "world"), Effect("Exploded", 0, std::nullopt)});
    // 999 is the score when nothing landed; WxHit adds 100 for the missing effect, which gives
    // 1099.
    EXPECT_EQ(SmokeRunner::WxNear(none, target), 999);
    EXPECT_EQ(SmokeRunner::WxHit(none, "TankDamaged", 1, std::nullopt, target), 1099);

    // The first qualifying effect counts, not the nearest: 3 hexes and 1 layer off.
    const ResolveResult far = Result({Effect("Exploded", 0, CellKey{3, 0, 1}), Effect("TankDamaged", 1, target)});
    // Ten points per hex and one per layer: 3 * 10 + 1 = 31. The second effect lies exactly on the
    // target but comes too late to count.
    EXPECT_EQ(SmokeRunner::WxNear(far, target), 31);
    EXPECT_EQ(SmokeRunner::WxHit(far, "TankDamaged", 1, std::nullopt, target), 0);
    // The damage belongs to seat 1, so asking for seat 2 is a miss: 100 + 31 = 131. The detail
    // "direct" below fails to match in the same way.
    EXPECT_EQ(SmokeRunner::WxHit(far, "TankDamaged", 2, std::nullopt, target), 131);
    EXPECT_EQ(SmokeRunner::WxHit(far, "TankDamaged", SmokeRunner::AnySeat, "direct", target), 131);
}

}  // namespace
}  // namespace tarvik::test
