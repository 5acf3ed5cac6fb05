#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "client/services/online/rooms/create_room_options.h"
#include "client/services/online/rooms/lobby_map.h"
#include "client/services/online/rooms/match_history_row.h"
#include "client/services/online/rooms/public_room_view.h"
#include "client/services/online/rooms/room_api.h"
#include "client/services/online/rooms/room_view.h"
#include "client/ui/loc/loc_message.h"
#include "host/app/event.h"
#include "host/async/cancel.h"
#include "host/async/task.h"

namespace tarvik {

class ApiError;
class OnlineSession;
class RequestFailure;

/// Where the player is in the lobby.
enum class LobbyPhase : std::int32_t {
    /// No room: the public list, create and join.
    Lobby = 0,
    /// Seated in LobbySession::Room.
    Room = 1,
};

/// The online lobby and the room the player sits in, for one signed-in account session: the road from the
/// account to a running online match. The player's operations (resume, history, create, join, ready, team, start,
/// leave) run one at a time with a busy label and end with a status text; a request while one runs is dropped.
/// Beside them the room is polled every 2 s and the public list every 5 s, each with at most one request in flight.
/// MatchReady is raised once per match id that is to be entered. The lobby state lives on the server; nothing is
/// stored on the device. Screens read the fields every frame and call the operations, none of which waits.
/// Made only through Create: operations and polls keep the session alive while they run. Main thread.
class LobbySession final : public std::enable_shared_from_this<LobbySession> {
    struct Passkey {};

public:
    [[nodiscard]] static std::shared_ptr<LobbySession> Create(std::shared_ptr<OnlineSession> session);
    LobbySession(Passkey, std::shared_ptr<OnlineSession> session);
    LobbySession(const LobbySession&) = delete;
    LobbySession& operator=(const LobbySession&) = delete;

    /// Seconds between room polls.
    static constexpr double PollSeconds = 2.0;
    /// Seconds between public-list polls.
    static constexpr double ListPollSeconds = 5.0;
    /// Rows of match history asked for.
    static constexpr int HistoryLimit = 10;
    /// Characters of a normalised invite code.
    static constexpr std::size_t InviteCodeLength = 8;

    // Read by the screens; written only by the session.
    /// The last public room list received.
    std::vector<PublicRoomView> PublicRooms;
    /// The last public-list poll succeeded.
    bool PublicRoomsAvailable = false;
    /// The signed-in account session this lobby belongs to.
    const std::shared_ptr<OnlineSession> Session;
    /// The room endpoints on the account's REST client.
    const RoomApi Rooms;
    LobbyPhase Phase = LobbyPhase::Lobby;
    /// The current room; none in the lobby phase. Every room view applied is a new object, so a holder can tell
    /// whether the room changed by comparing pointers.
    std::shared_ptr<const RoomView> Room;
    /// The invite code of the current room when this player created it.
    std::optional<std::string> InviteCode;
    /// The lobby maps of the last opening. Entries are shared, so a screen may keep one across a reload.
    std::vector<std::shared_ptr<const LobbyMap>> Maps;
    /// The player's recent matches, newest first as the server orders them.
    std::vector<MatchHistoryRow> History;
    /// An operation is running.
    bool Busy = false;
    /// The label of the running operation; the last one's afterwards. Put into words when shown.
    LocMessage BusyLabel;
    /// The status line: the last result, notice or failure, put into words when shown.
    LocMessage Status;
    /// Room poll answers applied since construction.
    int RoomPolls = 0;
    /// The account's running match when the lobby was last opened (the lobby's rejoin button); none for none.
    std::optional<std::string> ActiveMatchId;

    /// Raised with the match id and whether it resumes an earlier match, once per id until BackToLobby.
    /// Raised synchronously inside the operation or poll that found the id.
    [[nodiscard]] Event<std::string, bool>& MatchReady() { return _matchReady; }

    /// The signed-in account's user id; none without a profile. Valid until the profile changes.
    [[nodiscard]] const std::optional<std::string>& MyUserId() const;
    /// The player's seat in the room; null outside a room or without a seat. Lives as long as Room.
    [[nodiscard]] const RoomSeatView* MySeat() const;
    /// The player hosts the current room (user ids compared ignoring case); false outside a room.
    [[nodiscard]] bool IsHost() const;

    /// Finds and re-enters the account's active room, or with `autoResume` its active match; otherwise starts the
    /// public list. Then loads the lobby maps and the history.
    void Open(bool autoResume);
    /// Reloads the match history.
    void RefreshHistory();
    /// Creates a room and enters it. Repeating a failed creation with the same options reuses its idempotency key.
    /// Nothing while busy; without a ruleset id only a status text.
    void Create(CreateRoomOptions options);
    /// Joins by invite code (normalised; a code that is not 8 characters gives a notice). The password may be none.
    void Join(const std::string& code, std::optional<std::string> password);
    /// Joins a room of the public list; nothing for an empty id.
    void JoinPublic(std::optional<std::string> roomId);
    /// Sets the player's ready flag; nothing outside a room.
    void SetReady(bool ready);
    /// Chooses the player's team; nothing outside a room.
    void SetTeam(int team);
    /// The host starts the room's match; nothing outside a room.
    void Start();
    /// Gives up the seat and returns to the lobby; nothing outside a room. When the sign-in is lost (401) the
    /// session returns to the lobby all the same, with the failure in the status line.
    void Leave();
    /// Returns to the lobby phase with the status text (none gives an empty one); the public list is polled at once.
    void BackToLobby(std::optional<LocMessage> status);
    /// Cancels every running operation and poll; later ones use a new cancellation. The lobby state stays.
    void Cancel();
    /// The per-frame poll timer; does nothing but compare times unless a poll is due.
    void Update();
    /// Makes the public-list poll due at once.
    void RefreshRooms();
    /// Shows a short notice in the status line unless busy (none gives an empty one).
    void Notice(std::optional<LocMessage> text);

    /// The code trimmed, upper-cased without regard to culture, without any "-" or " ".
    [[nodiscard]] static std::string NormalizeCode(std::string_view code);
    /// The player's text of a lobby failure: a lobby text for the codes the lobby knows, else the REST client's.
    [[nodiscard]] static std::string Describe(const ApiError& error);
    /// The same text kept as its key, for a status line that must follow the language.
    [[nodiscard]] static LocMessage Message(const ApiError& error);

private:
    /// The busy runner: runs `work` with the current cancellation unless an operation runs already, and ends with
    /// the operation's failure text when it fails. `work` must not be a coroutine lambda with captures.
    void Run(LocMessage label, std::function<Task<>(CancelToken)> work);

    using RoomCallWork = std::function<Task<RoomView>(CancelToken)>;

    void RoomCall(LocMessage label, RoomCallWork call);
    void EnterRoom(RoomView room, std::optional<std::string> code);
    void Apply(std::shared_ptr<const RoomView> room);
    void PollFailed(const RequestFailure& failure, const CancelToken& t, const RoomView* polled);
    void ListPollFailed(const RequestFailure& failure, const CancelToken& t);
    void Announce(std::string matchId, bool resumed);
    [[nodiscard]] CancelToken Token() const { return _cts->Token(); }

    static Task<> RunCore(std::shared_ptr<LobbySession> self, LocMessage label,
                          std::function<Task<>(CancelToken)> work);
    /// The status line of an operation that failed.
    [[nodiscard]] static LocMessage FailedStatus(const LocMessage& label, const RequestFailure& failure);
    static Task<> OpenCore(std::shared_ptr<LobbySession> self, bool autoResume, CancelToken ct);
    static Task<std::vector<MatchHistoryRow>> LoadHistoryAsync(std::shared_ptr<LobbySession> self, CancelToken ct);
    static Task<> HistoryCore(std::shared_ptr<LobbySession> self, CancelToken ct);
    static Task<> CreateCore(std::shared_ptr<LobbySession> self, CreateRoomOptions options, std::string key,
                             CancelToken ct);
    static Task<> JoinCore(std::shared_ptr<LobbySession> self, std::string code, std::optional<std::string> password,
                           CancelToken ct);
    static Task<> JoinPublicCore(std::shared_ptr<LobbySession> self, std::string roomId, CancelToken ct);
    static Task<> RoomCallCore(std::shared_ptr<LobbySession> self, RoomCallWork call, CancelToken ct);
    static Task<> StartCore(std::shared_ptr<LobbySession> self, std::string roomId, CancelToken ct);
    static Task<> LeaveCore(std::shared_ptr<LobbySession> self, std::string roomId, CancelToken ct);
    static Task<> Poll(std::shared_ptr<LobbySession> self);
    static Task<> PollRooms(std::shared_ptr<LobbySession> self);
    void StartListPoll();

    double _listPollAt = 0.0;
    bool _listPolling = false;
    std::unique_ptr<CancelSource> _cts;
    std::optional<CreateRoomOptions> _lastCreate;
    std::optional<std::string> _createKey;
    double _pollAt = 0.0;
    bool _polling = false;
    std::optional<std::string> _announcedMatch;
    Event<std::string, bool> _matchReady;
};

}  // namespace tarvik
