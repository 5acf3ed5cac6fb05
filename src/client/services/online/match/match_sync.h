#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "client/services/online/match/match_sync_protocol.h"
#include "client/services/online/match/match_sync_records.h"
#include "client/services/online/wire/utc_time.h"

namespace tarvik {

class JsonView;

/// The server's account of one match at its head version: the header, the seats, and either the batches after
/// the version the client asked after or a complete snapshot. Read only after MatchProtocol::ValidateSync passed.
struct MatchSync {
    std::optional<std::string> MatchId;
    std::optional<std::string> RoomId;
    std::optional<std::string> MapVersionId;
    std::optional<std::string> RulesetId;
    /// "active" while the match runs.
    std::optional<std::string> Status;
    std::int64_t HeadVersion = 0;
    std::optional<UtcTime> ServerNow;
    std::optional<std::string> StateHash;
    std::optional<std::string> Phase;
    std::int32_t RoundNo = 1;
    std::int32_t TurnNo = 1;
    std::optional<UtcTime> InputOpenAt;
    std::optional<UtcTime> DeadlineAt;
    /// "events" or "snapshot".
    std::optional<std::string> Format;
    /// The match chat's latest sequence number.
    std::int64_t ChatSeq = 0;
    std::vector<SeatInfo> Seats;
    std::vector<MatchBatch> Events;
    std::shared_ptr<const SnapshotView> Snapshot;

    /// Status is exactly "active".
    [[nodiscard]] bool Active() const;
    /// Format is exactly "snapshot" and a snapshot was read.
    [[nodiscard]] bool IsSnapshot() const;

    /// Reads the response root. Throws FormatError only when an embedded battle nests too deep to write back.
    [[nodiscard]] static MatchSync From(const JsonView& v);
};

}  // namespace tarvik
