#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "client/match/client_rules.h"
#include "client/match/maps/map_catalog.h"
#include "client/services/online/match/match_sync.h"
#include "core/battle/codec/battle_state_codec.h"
#include "core/battle/codec/state_hasher.h"
#include "core/battle/resolver/local_battle.h"
#include "core/battle/state/battle_state.h"
#include "core/contracts/action_resolved.h"
#include "core/contracts/game_command.h"
#include "core/rules/ruleset.h"

namespace tarvik::test {

/// The server's side of a two-seat battle on a real map, resolved with the core's own rules, and the sync records
/// a server would send about it.
class ServerBattle {
public:
    explicit ServerBattle(uint64_t seed = 7) {
        Map = MapCatalog::Compile(MapCatalog::Find("three-islands").get());
        Rules = ClientRules::For(Map.get(), true);
        Battle = std::make_unique<LocalBattle>(Map, Rules, seed, 0);
    }

    [[nodiscard]] const std::shared_ptr<BattleState>& State() const { return Battle->State(); }
    [[nodiscard]] int64_t Head() const { return State()->Version; }

    /// The current seat passes; the server's record of it.
    std::shared_ptr<const ActionResolved> Pass() {
        PassCommand pass(State()->CurrentSeat);
        ResolveResult result = Battle->Submit(pass);
        EXPECT_TRUE(result.Accepted);
        return Battle->History().back();
    }

    /// A snapshot sync of the current state.
    [[nodiscard]] MatchSync Snapshot() const {
        MatchSync s;
        s.MatchId = "m-1";
        s.MapVersionId = "v-1";
        s.Status = "active";
        s.HeadVersion = Head();
        s.StateHash = StateHasher::Compute(*State());
        s.Phase = "aim";
        s.Format = "snapshot";
        auto snap = std::make_shared<SnapshotView>();
        snap->Version = Head();
        snap->Phase = "aim";
        snap->BattleJson = BattleStateCodec::EncodePublic(*State());
        s.Snapshot = snap;
        return s;
    }

    /// The batch of an action at the current head.
    [[nodiscard]] MatchBatch Event(std::shared_ptr<const ActionResolved> action) const {
        MatchBatch b;
        b.Version = Head();
        b.Kind = "ActionResolved";
        b.Phase = "aim";
        b.CurrentSeat = State()->CurrentSeat;
        b.StateHash = StateHasher::Compute(*State());
        b.Action = std::move(action);
        return b;
    }

    /// A batch without an action (a time-out, a shop action) at a version.
    [[nodiscard]] static MatchBatch News(int64_t version, std::string kind) {
        MatchBatch b;
        b.Version = version;
        b.Kind = std::move(kind);
        return b;
    }

    std::shared_ptr<const CompiledMap> Map;
    std::shared_ptr<Ruleset> Rules;
    std::unique_ptr<LocalBattle> Battle;
};

}  // namespace tarvik::test
