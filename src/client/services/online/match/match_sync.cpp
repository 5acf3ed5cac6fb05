/*
 * Turns the JSON root of a sync answer into a MatchSync, filling the header, seats, batches and
 * snapshot in one pass with a fallback for each missing scalar. It does not judge the result: a
 * missing headVersion becomes 0 here, whereas MatchProtocol::ValidateSync reads the raw JSON with
 * -1 and so can refuse it.
 */
#include "client/services/online/match/match_sync.h"

#include "client/net/json_view.h"

namespace tarvik {

bool MatchSync::Active() const {
    return Status == "active";
}

bool MatchSync::IsSnapshot() const {
    // The format text alone is not enough: SnapshotView::From returns null when "snapshot" is not
    // an object.
    return Format == "snapshot" && Snapshot != nullptr;
}

MatchSync MatchSync::From(const JsonView& v) {
    MatchSync sync;
    sync.MatchId = v["matchId"].Str(std::nullopt);
    sync.RoomId = v["roomId"].Str(std::nullopt);
    sync.MapVersionId = v["mapVersionId"].Str(std::nullopt);
    sync.RulesetId = v["rulesetId"].Str(std::nullopt);
    sync.Status = v["status"].Str(std::nullopt);
    sync.HeadVersion = v["headVersion"].Long(0);
    sync.ServerNow = WireJson::Time(v["serverNow"]);
    sync.StateHash = v["stateHash"].Str(std::nullopt);
    sync.Phase = v["phase"].Str(std::nullopt);
    sync.RoundNo = WireJson::Int(v["roundNo"], 1);
    sync.TurnNo = WireJson::Int(v["turnNo"], 1);
    sync.InputOpenAt = WireJson::Time(v["inputOpenAt"]);
    sync.DeadlineAt = WireJson::Time(v["deadlineAt"]);
    sync.Format = v["format"].Str(std::nullopt);
    sync.ChatSeq = v["chatSeq"].Long(0);
    for (JsonView seat : v["seats"].Items()) {
        sync.Seats.push_back(SeatInfo::From(seat));
    }
    for (JsonView batch : v["events"].Items()) {
        sync.Events.push_back(MatchBatch::From(batch));
    }
    sync.Snapshot = SnapshotView::From(v["snapshot"]);
    return sync;
}

}  // namespace tarvik
