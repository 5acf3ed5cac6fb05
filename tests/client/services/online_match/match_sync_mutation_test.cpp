#include "client/net/json_view.h"
#include "client/services/online/match/match_model.h"
#include "client/services/online/match/match_sync.h"
#include "client/services/online/match/match_sync_protocol.h"
#include "core/contracts/errors.h"
#include "host/app/log.h"
#include "match_stand_in.h"
#include "support/mutation.h"

namespace tarvik {
namespace {

// Any sync answer, however broken, reaches the replica as a format error or as a state: never as a crash, an
// index out of range or a hang. The seeds are what the stand-in match sends: a snapshot, and the batches of three
// turns after version 1.
TEST(ReaderMutationTest, MatchSyncAppliedToTheReplica) {
    test::MatchStandIn match;
    std::string snapshot = match.SyncJson(0);
    for (int i = 0; i < 3; ++i) {
        match.OpponentPasses();
    }
    std::vector<std::string> seeds{snapshot, match.SyncJson(1)};
    std::shared_ptr<const CompiledMap> map = match.Server.Map;

    testing::MutationTarget target = testing::ReaderTarget<FormatError>(
        "MatchSyncAppliedToTheReplica", seeds, [map, snapshot](std::string_view text) {
            JsonView joined = JsonView::Parse(std::string(snapshot));
            MatchModel model(map);
            model.ApplySnapshot(MatchSync::From(joined));
            // Asked after version 1, as a client that joined at the snapshot; a snapshot answers any request.
            JsonView answer = JsonView::Parse(std::string(text));
            MatchProtocol::ValidateSync(answer, "match-1", 1);
            MatchSync sync = MatchSync::From(answer);
            if (sync.IsSnapshot()) {
                model.ApplySnapshot(sync);
            } else {
                (void)model.ApplyEvents(sync.Events);
            }
            (void)model.IsForfeited(model.Battle != nullptr ? model.Battle->CurrentSeat : 0);
        });
    Log::SetEcho(false);  // every mutated hash is warned about
    testing::RunMutations(target);
    Log::SetEcho(true);
}

}  // namespace
}  // namespace tarvik
