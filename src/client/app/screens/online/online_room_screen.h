#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "client/ui/kit/menu_nav.h"
#include "client/ui/loc/loc_message_serial.h"
#include "host/gui/rect.h"

namespace tarvik {

struct GuiStyle;
class IOnlineScreenHost;
class LobbySession;
class ScreenTexts;
class TextKey;
struct RoomSeatView;
struct RoomView;

/// The room the player sits in while the lobby session is in its room phase: the leave button, the room's title
/// and settings, the invite code with a copy button, the seats (nickname, ready state, team, rank emblem, showcase
/// medal) and a column of actions (ready, team, host start) with a hint of what the room waits for, the lobby's
/// status line and the presence counts. The application draws the room chat below the actions. Virtual units.
/// Main thread.
class OnlineRoomScreen {
public:
    /// Screens lower than this count as short for the chat placement.
    static constexpr float ShortScreenHeight = 640.0f;
    /// The leave button, virtual units.
    static constexpr Rect LeaveRect{8, 8, 130, 44};
    /// How long the copy button reads "copied", unscaled seconds.
    static constexpr float CopiedSeconds = 2.0f;

    OnlineRoomScreen(IOnlineScreenHost& app, std::shared_ptr<LobbySession> lobby);
    ~OnlineRoomScreen();
    OnlineRoomScreen(const OnlineRoomScreen&) = delete;
    OnlineRoomScreen& operator=(const OnlineRoomScreen&) = delete;

    /// The bottom of the actions column, where the room chat's top goes: 326 on short screens, else 386.
    [[nodiscard]] static float ActionsBottom(bool shortScreen);
    /// The next draw treats the room as newly entered (the focus goes to the ready button).
    void ResetFocus();
    /// Cancel leaves the room, R toggles ready, else the focus ring's keys.
    void HandleKeys();
    /// Flips the player's ready flag; nothing in a room that starts by itself when full or without a seat.
    void ToggleReady();
    /// The host may start: a waiting room that does not start by itself, with at least MinSeats seats, all ready.
    [[nodiscard]] bool CanStart() const;
    /// Seats a room needs to start: the smaller of its map's minimum players and its maximum; 2 when its map is
    /// not among the ready lobby maps.
    [[nodiscard]] int MinSeats(const RoomView& room) const;
    /// Leaves the room; back to the lobby at once when the sign-in was lost, since the server would refuse.
    void Leave();
    /// Nothing while the lobby has no room.
    void Draw();

    /// Set by the application once the room chat sits below the actions.
    bool ChatBelowActions = false;

    /// The title line's settings: map, mode, players, rounds, weather, turn time, spawns, test arsenal.
    [[nodiscard]] std::string Settings(const RoomView& room) const;
    /// The text of one seat row (taken or empty).
    [[nodiscard]] std::string SeatText(const RoomView& room, int seat) const;
    /// The first seat record with that seat number; none when it is empty.
    [[nodiscard]] static const RoomSeatView* SeatAt(const RoomView& room, int seat);
    /// The hint under the actions.
    [[nodiscard]] std::string Hint(const RoomView& room) const;
    /// The footer's status line as last drawn, wrapped: the running operation's label or the lobby's status.
    [[nodiscard]] const std::string& StatusLine() const;

    // Read by tests.
    [[nodiscard]] MenuNav& Nav() { return _nav; }
    [[nodiscard]] int SeatPage() const { return _seatPage; }
    void SetSeatPage(int page) { _seatPage = page; }

private:
    void DrawCode(float w);
    void DrawSeats(const RoomView& room, float x, float y, float w, float h);
    void DrawSeat(const RoomView& room, int seat, float x, float top, float w, float rowHeight);
    void DrawActions(const RoomView& room, float x, float y, float w);
    void DrawAutoStart(const RoomView& room, float x, float y, float w);
    void TeamStepper(const RoomView& room, const RoomSeatView& mine, float x, float y, float w);
    [[nodiscard]] std::string Title(const RoomView& room, bool tall) const;
    [[nodiscard]] static int TakenSeats(const RoomView& room);
    [[nodiscard]] TextKey TitleKey(const RoomView& room, bool tall) const;
    [[nodiscard]] TextKey SeatKey(const RoomView& room, int seat) const;
    void RefreshPresence();
    /// The style of a showcase medal's tier figure.
    [[nodiscard]] const GuiStyle& MedalText();

    std::shared_ptr<LobbySession> _lobby;
    MenuNav _nav;
    std::optional<std::string> _focusRoom;
    bool _focusReady = false;
    bool _couldStart = false;
    double _copiedUntil = 0.0;
    int _seatPage = 0;
    /// The texts drawn frame after frame, built again only when what they show changes.
    std::unique_ptr<ScreenTexts> _texts;
    /// Tells the status line's kept text when the lobby's status or busy label changes.
    LocMessageSerial _statusShown;
    /// The presence counts' label, read again every second.
    std::string _presence;
    double _presenceAt = -1;
    std::shared_ptr<const GuiStyle> _medalText;
    std::uint64_t _medalSkin = 0;
};

}  // namespace tarvik
