#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "client/services/online/rooms/create_room_options.h"
#include "client/services/online/rooms/match_history_row.h"
#include "client/services/online/rooms/public_room_view.h"
#include "client/services/online/rooms/room_entry.h"
#include "client/services/online/rooms/room_view.h"
#include "host/async/cancel.h"
#include "host/async/task.h"

namespace tarvik {

class ApiClient;
class JsonView;

/// The game server's room endpoints under "/api/v1/": the public list, create, join, read, ready, team, leave and
/// start of a room, the account's active room or match, and its recent matches. Each call goes once through the
/// REST client (retried ones repeat transient failures there); its failures (ApiException, a FormatError of a
/// record reader, the cancellation) reach the caller. Room ids go into paths as escaped segments. Holds no state
/// but the client; calls in flight keep the client alive. Main thread.
class RoomApi {
public:
    explicit RoomApi(std::shared_ptr<ApiClient> api);

    /// The client every call goes through.
    [[nodiscard]] const std::shared_ptr<ApiClient>& Client() const { return _api; }

    /// POST /rooms with the key as "Idempotency-Key" (retried): the room, its invite code and the host's seat.
    [[nodiscard]] Task<RoomEntry> CreateAsync(CreateRoomOptions options, std::string idempotencyKey,
                                              CancelToken ct) const;
    /// POST /rooms/join by invite code; the password goes only when neither absent nor empty.
    [[nodiscard]] Task<RoomEntry> JoinAsync(std::string code, std::optional<std::string> password,
                                            CancelToken ct) const;
    [[nodiscard]] Task<RoomEntry> JoinAsync(std::string code, CancelToken ct) const;
    /// POST /rooms/{id}/join, for a room of the public list.
    [[nodiscard]] Task<RoomEntry> JoinPublicAsync(std::string roomId, CancelToken ct) const;
    /// GET /rooms; throws FormatError "Incomplete room list" without a "rooms" array.
    [[nodiscard]] Task<std::vector<PublicRoomView>> PublicRoomsAsync(CancelToken ct) const;
    /// GET /rooms/{id}; a room that no longer exists fails with status 404.
    [[nodiscard]] Task<RoomView> GetAsync(std::string roomId, CancelToken ct) const;
    /// PUT /rooms/{id}/ready (retried): the room's new view.
    [[nodiscard]] Task<RoomView> ReadyAsync(std::string_view roomId, bool ready, CancelToken ct) const;
    /// PUT /rooms/{id}/team (retried): the room's new view.
    [[nodiscard]] Task<RoomView> TeamAsync(std::string_view roomId, int team, CancelToken ct) const;
    /// POST /rooms/{id}/leave (retried); the answer is not read.
    [[nodiscard]] Task<> LeaveAsync(std::string roomId, CancelToken ct) const;
    /// POST /rooms/{id}/start (retried): the match id; throws FormatError "Missing match id" without one.
    [[nodiscard]] Task<std::string> StartAsync(std::string roomId, CancelToken ct) const;
    /// GET /me (retried): the account's active room and match.
    [[nodiscard]] Task<ActiveState> ActiveAsync(CancelToken ct) const;
    /// GET /me/matches?limit=N: at most `limit` finished matches in the server's order; none without a list.
    [[nodiscard]] Task<std::vector<MatchHistoryRow>> HistoryAsync(int limit, CancelToken ct, bool retryTransient) const;

    /// The capability flags that a join sends, in order, each as true.
    static constexpr const char* JoinCapabilities[] = {
        "supportsBurial",          "supportsDrillOnly",     "supportsDisasterInteractions",
        "supportsTidalWave",       "supportsLandslideFlow", "supportsThreeCellShells",
        "supportsFireTrail",       "supportsDeepCavity",    "supportsMoleBurrow",
        "supportsDisasterBalance", "supportsShieldShell",   "supportsProjectileWind",
    };
    /// A create sends only the flags from this index of JoinCapabilities on.
    static constexpr int FirstCreateCapability = 4;

    /// The active state of a "/me" answer: the first non-empty id of the user object, else of the answer.
    [[nodiscard]] static ActiveState ActiveFrom(const JsonView& answer);
    /// The rooms of a list answer; throws FormatError "Incomplete room list" without a "rooms" array.
    [[nodiscard]] static std::vector<PublicRoomView> PublicRoomsFrom(const JsonView& answer);
    /// The rows of a history answer; none without a "matches" array.
    [[nodiscard]] static std::vector<MatchHistoryRow> HistoryFrom(const JsonView& answer);
    /// The room, invite code and seat of a create or join answer; throws as RoomView::From.
    [[nodiscard]] static RoomEntry EntryFrom(const JsonView& answer, bool created);
    /// The match id of a start answer; throws FormatError "Missing match id" when absent or empty.
    [[nodiscard]] static std::string MatchIdFrom(const JsonView& answer);

private:
    /// Puts a change of the player's seat and reads the room it answers with.
    [[nodiscard]] Task<RoomView> PutSeatAsync(std::string path, std::string body, CancelToken ct) const;

    std::shared_ptr<ApiClient> _api;
};

}  // namespace tarvik
