/*
 * Draws the waiting room of an online match and passes the player's choices to the shared
 * LobbySession, which holds the room, the seats and the status. Draw works on one held copy of the
 * room: header, invite code, seat list on the left, actions on the right, status line at the foot.
 * Most texts are kept by slot and made again when their key changes, so a text function and its
 * key have to read the same data. HandleKeys works on the focus ring that Draw fills between Begin
 * and End. Rooms that start by themselves when full get a progress text instead of the ready and
 * start buttons.
 */
#include "client/app/screens/online/online_room_screen.h"

#include <algorithm>
#include <cmath>

#include "client/app/archive/art/archive_art.h"
#include "client/app/audio/sound_corner.h"
#include "client/app/chat/clipboard.h"
#include "client/app/screens/online/online_lobby_screen.h"
#include "client/app/screens/online/online_lobby_screen_ids.h"
#include "client/app/screens/online/online_lobby_screen_texts.h"
#include "client/app/screens/online/online_screen.h"
#include "client/app/screens/online/update_banner.h"
#include "client/services/online/online_presence.h"
#include "client/services/online/online_session.h"
#include "client/services/online/rooms/lobby_session.h"
#include "client/ui/input/game_input.h"
#include "client/ui/input/key_bindings.h"
#include "client/ui/kit/gui_text.h"
#include "client/ui/kit/literal_text.h"
#include "client/ui/kit/seat_colors.h"
#include "client/ui/kit/text_fit.h"
#include "client/ui/kit/text_wrap.h"
#include "client/ui/kit/ui_skin.h"
#include "client/ui/loc/loc.h"
#include "core/text/text_case.h"
#include "host/app/time.h"
#include "host/gui/gui.h"

namespace tarvik {

namespace {

constexpr Color Backdrop{0.03f, 0.06f, 0.12f, 0.90f};
// Rows shrink from 52 as seats are added. Below 40 the list is split into pages, whose rows are 44
// high again.
constexpr float SeatRowMax = 52.0f;
constexpr float PagedRow = 44.0f;
constexpr float PagedBelow = 40.0f;
constexpr Color MedalGold{0.95f, 0.72f, 0.20f, 1.0f};
constexpr Color MedalSilver{0.80f, 0.83f, 0.88f, 1.0f};
constexpr Color MedalBronze{0.80f, 0.50f, 0.30f, 1.0f};
constexpr Color MedalFigure{0.08f, 0.08f, 0.10f, 1.0f};

// Brings an index back into 0 to count - 1 from either side: with count 3, -1 gives 2 and 3 gives
// 0. The count must not be 0, as it divides.
int Wrap(int value, int count) {
    return ((value % count) + count) % count;
}

// The kept texts of the screen.
enum Slot : std::uint32_t {
    SlotLeave,
    SlotTitle,
    SlotStatus,
    SlotPresence,
    SlotCodeHidden,
    SlotCodeCaption,
    SlotCode,
    SlotCopy,
    SlotSeatsPage,
    SlotTeam,
    SlotProgress,
    SlotAutoHint,
    SlotReady,
    SlotStart,
    SlotHint,
    // Seat n uses slot SlotSeats + n, so the seats take an open range above the fixed slots. A new
    // fixed slot goes before this one.
    SlotSeats = 0x10000,
};

// The players counts change only with a pulse every few seconds; reading them allocates, so they are read seldom.
constexpr double PresenceRefreshSeconds = 1.0;

// Tier 1 and anything below it, 0 included, are bronze.
Color MedalColour(int tier) {
    if (tier >= 3) {
        return MedalGold;
    }
    return tier == 2 ? MedalSilver : MedalBronze;
}

}  // namespace

OnlineRoomScreen::OnlineRoomScreen(IOnlineScreenHost& /*app*/, std::shared_ptr<LobbySession> lobby)
    : _lobby(std::move(lobby)), _texts(std::make_unique<ScreenTexts>()) {}

OnlineRoomScreen::~OnlineRoomScreen() = default;

// Where the column drawn by DrawActions ends. It starts at 132, and the hint runs from 194 to 254
// below that, which gives 386. On a short screen the hint is dropped and the column ends where it
// would have begun, at 132 + 194 = 326. These figures have to move together with that layout.
float OnlineRoomScreen::ActionsBottom(bool shortScreen) {
    return shortScreen ? 326.0f : 386.0f;
}

// Forgetting the room makes the next Draw treat it as newly entered, which puts the focus on the
// ready button again.
void OnlineRoomScreen::ResetFocus() {
    _focusRoom.reset();
}

void OnlineRoomScreen::HandleKeys() {
    if (KeyBindings::Down(KeyAction::Cancel)) {
        Leave();
    } else if (GameInput::Down(Key::R)) {
        ToggleReady();
    } else {
        _nav.HandleKeys();
    }
}

void OnlineRoomScreen::ToggleReady() {
    const std::shared_ptr<const RoomView> room = _lobby->Room;
    // The R key gets here without passing through the button, so the cases in which the button is
    // missing or disabled for want of a seat are checked again.
    if (room == nullptr || room->AutoStartWhenFull) {
        return;
    }
    const RoomSeatView* mine = _lobby->MySeat();
    if (mine == nullptr) {
        return;
    }
    _lobby->SetReady(!mine->Ready);
}

void OnlineRoomScreen::Leave() {
    // With the sign-in lost the server refuses the leave; the seat is gone for this player anyway, and the lobby
    // is the way back to signing in.
    const OnlineSession* session = _lobby->Session.get();
    // While a request is running, or without a room, even a signed-out player takes the ordinary
    // Leave below. Without a session there is no status to carry along, and an empty message goes
    // to the lobby.
    if (_lobby->Room != nullptr && !_lobby->Busy && (session == nullptr || !session->SignedIn())) {
        _lobby->BackToLobby(session != nullptr ? session->Status : LocMessage());
        return;
    }
    _lobby->Leave();
}

// Seats lists the taken seats only; an empty one simply has no entry.
int OnlineRoomScreen::TakenSeats(const RoomView& room) {
    return static_cast<int>(room.Seats.size());
}

int OnlineRoomScreen::MinSeats(const RoomView& room) const {
    for (const std::shared_ptr<const LobbyMap>& map : _lobby->Maps) {
        if (map != nullptr && map->Ready() && LobbyIds::Same(map->Info.VersionId, room.MapVersionId)) {
            // Capped by the room's size, so a map made for at least 4 does not block a room of 3.
            // A map that is unknown or not ready yet gives the default of 2 below.
            return std::min(map->MinPlayers(), room.MaxPlayers);
        }
    }
    return 2;
}

// The start button is enabled by this test, and its change from false to true moves the focus
// there. Everyone being ready is not enough: one ready player in a room that needs 2 cannot start.
bool OnlineRoomScreen::CanStart() const {
    const std::shared_ptr<const RoomView> room = _lobby->Room;
    return room != nullptr && !room->AutoStartWhenFull && _lobby->IsHost() && room->Waiting() &&
           TakenSeats(*room) >= MinSeats(*room) && room->AllReady();
}

// Looks the seat up by its number, as positions in the list say nothing while seats are empty. The
// pointer leads into the room's own list, so it must not outlive that room.
const RoomSeatView* OnlineRoomScreen::SeatAt(const RoomView& room, int seat) {
    for (const RoomSeatView& s : room.Seats) {
        if (s.Seat == seat) {
            return &s;
        }
    }
    return nullptr;
}

// --- Texts ----------------------------------------------------------------------------------------------------------

std::string OnlineRoomScreen::Settings(const RoomView& room) const {
    std::optional<std::string> mapName;
    for (const std::shared_ptr<const LobbyMap>& map : _lobby->Maps) {
        // Unlike MinSeats, this accepts a map that is not ready, since its title is all that is
        // needed. Until the map is in the list, a short form of its id stands in.
        if (map != nullptr && LobbyIds::Same(map->Info.VersionId, room.MapVersionId)) {
            mapName = map->Title();
        }
    }
    if (!mapName.has_value()) {
        mapName = OnlineScreen::Short(room.MapVersionId);
    }
    const std::string mode = room.Teams() ? Loc::F("ui.b.room.teams_mode", room.TeamCount) : Loc::T("mode.ffa");
    const std::string rounds = Loc::T(room.RoundLimit > 1 ? "ui.b.room.three_rounds" : "mode.one_round");
    const std::string weather =
        room.Weather == "off" ? std::string()
                              : " · " + Loc::F("ui.b.lobby.weather", OnlineLobbyScreen::WeatherLabel(room.Weather));
    // A turn time of 0 or less is shown as 30 seconds.
    const int turn = room.TurnSeconds <= 0 ? 30 : room.TurnSeconds;
    const std::string arsenal = room.TestArsenal ? " · " + Loc::T("mode.all_shells_test") : std::string();
    return "<size=" + std::to_string(UiSkin::Px(15)) + ">" + *mapName + " · " + mode + " · " +
           Loc::F("ui.b.room.max_players", room.MaxPlayers) + " · " + rounds + weather + " · " +
           Loc::F("ui.b.room.turn", turn) + " · " +
           Loc::F("ui.b.lobby.spawns", OnlineLobbyScreen::SpawnModeLabel(room.SpawnMode)) + arsenal + "</size>";
}

// A low screen has no space for the settings, so the header shows the kind of room and, when the
// ranking is known, the player's own rank. Whatever this or Settings reads has to be in TitleKey
// as well.
std::string OnlineRoomScreen::Title(const RoomView& room, bool tall) const {
    std::string kind = Loc::T(room.PublicRoom ? "online.room_public" : "online.room_private");
    if (tall) {
        return "<b>" + kind + "</b>  " + Settings(room);
    }
    const OnlineSession* session = _lobby->Session.get();
    if (session != nullptr && session->Ranking.has_value() && session->Ranking->Me.has_value()) {
        return kind + "  " + session->Ranking->Me->Label();
    }
    return kind;
}

std::string OnlineRoomScreen::SeatText(const RoomView& room, int seat) const {
    const RoomSeatView* s = SeatAt(room, seat);
    // Seats count from 0 inside and from 1 on screen, so seat 0 reads as number 1.
    if (s == nullptr) {
        return "<color=#8aa0b8>" + Loc::F("ui.b.room.seat_empty", seat + 1) + "</color>";
    }
    std::string text = Loc::F("ui.b.room.seat_no", seat + 1) + " · ";
    // Nicknames are the players' own: any markup in them is shown as typed.
    const std::string name = LiteralText::Of(s->Nickname);
    if (LobbyIds::Same(s->UserId, _lobby->MyUserId())) {
        text += "<b>" + name + " " + Loc::T("ui.b.room.me_tag") + "</b>";
    } else {
        text += name;
    }
    if (s->IsHost) {
        text += "  " + Loc::T("online.host_tag");
    }
    if (room.Teams() && s->Team >= 0) {
        text += "  · " + std::string(SeatColors::TeamName(s->Team));
    }
    // In a room that starts by itself ToggleReady does nothing, so a ready mark would mean nothing
    // there.
    if (!room.AutoStartWhenFull) {
        text += s->Ready ? "  <color=#7CFC7C>" + Loc::T("hud.ready") + "</color>"
                         : "  <color=#ffd24d>" + Loc::T("online.waiting") + "</color>";
    }
    return text;
}

// Hands out the text Draw last kept under SlotStatus; it does not look at the lobby's present
// status.
const std::string& OnlineRoomScreen::StatusLine() const {
    return _texts->Kept(SlotStatus);
}

// The order matters: guests are told to wait for the host whatever the numbers, then missing
// players come before missing readiness. The four values used here make up the key in DrawActions.
std::string OnlineRoomScreen::Hint(const RoomView& room) const {
    if (!_lobby->IsHost()) {
        return Loc::T("ui.b.room.host_will_start");
    }
    const int taken = TakenSeats(room);
    const int needed = MinSeats(room);
    if (taken < needed) {
        return Loc::F("ui.b.room.waiting_players", taken, needed);
    }
    return Loc::T(room.AllReady() ? "ui.b.room.all_ready" : "ui.b.room.ready_to_start");
}

// --- Drawing --------------------------------------------------------------------------------------------------------

void OnlineRoomScreen::Draw() {
    // A copy: a call below may replace the lobby's room.
    const std::shared_ptr<const RoomView> room = _lobby->Room;
    if (room == nullptr) {
        return;
    }
    // On entering another room the focus is due on the ready button, and _couldStart is cleared so
    // that a room which can start at once still counts as having just become startable.
    if (!_focusRoom.has_value() || *_focusRoom != room->RoomId) {
        _focusRoom = room->RoomId;
        _focusReady = true;
        _couldStart = false;
    }
    // The backdrop covers the raw screen size, not the virtual units used below, and is painted in
    // the repaint pass only.
    if (Gui::IsRepaint()) {
        const glm::vec2 screen = Gui::ScreenSize();
        Gui::DrawTexture(Rect{0, 0, screen.x, screen.y}, *UiSkin::Tex(Backdrop));
    }
    const UiStyles& st = UiSkin::Styles();
    const float w = UiSkin::Width();
    const float h = UiSkin::Height();
    _nav.Begin();
    const bool wasEnabled = Gui::Enabled();
    // Only the leave button is drawn under this state. It is restored straight after, as
    // DrawActions takes the present state as its own starting point.
    Gui::SetEnabled(wasEnabled && !_lobby->Busy);
    const bool leave =
        _texts->Button(_nav, SlotLeave, {}, UiSkin::R(LeaveRect.X, LeaveRect.Y, LeaveRect.Width, LeaveRect.Height),
                       st.Button, [] { return Loc::T("online.leave"); });
    Gui::SetEnabled(wasEnabled);
    const float left = SoundCorner::HeaderLeft(LeaveRect);
    const bool tall = h >= 600;
    _texts->Label(SlotTitle, TitleKey(*room, tall), UiSkin::V(left, 8, w - 10 - left, 44), st.Label,
                  [&] { return Title(*room, tall); });
    DrawCode(w);
    // The two columns share the width with margins and a gap of 16. At w = 1280 the seats run from
    // 16 to 784 and the actions from 800 to 1264. The seat panel ends 88 above the bottom, clear
    // of the status line at h - 62.
    DrawSeats(*room, 16, 132, 0.6f * w, h - 220);
    DrawActions(*room, 0.6f * w + 32, 132, 0.4f * w - 48);
    _nav.End();
    const float f = UpdateBanner::FooterReserve;
    // Read after the actions are drawn, because their buttons call into the lobby and may have
    // changed it in this very frame.
    const bool busy = _lobby->Busy;
    const LocMessage& shown = busy ? _lobby->BusyLabel : _lobby->Status;
    // The busy flag is part of the key because the same message looks different while busy: yellow
    // and with dots.
    const TextKey statusKey = TextKey().Add(std::int64_t{busy}).Add(_statusShown.Of(shown));
    _texts->Wrapped(SlotStatus, statusKey, UiSkin::V(16, h - 62, w - 480 - f, 50), *st.SmallWrap,
                    [&] { return busy ? "<color=#ffd24d>" + shown.Text() + "...</color>" : shown.Text(); });
    RefreshPresence();
    _texts->Label(SlotPresence, TextKey().Add(_presence), UiSkin::V(w - 465 - f, h - 62, 450, 50), st.SmallCenter,
                  [&] { return _presence; });
    // Left until everything is drawn and the ring is closed, since leaving can take the room away
    // from the lobby.
    if (leave) {
        Leave();
    }
}

void OnlineRoomScreen::RefreshPresence() {
    const double now = Time::UnscaledNow();
    // A reading at 10.0 is kept until 11.0. A negative time stands for no reading yet, and a clock
    // that has gone back leads to a new reading instead of a long wait.
    if (_presenceAt >= 0 && now >= _presenceAt && now < _presenceAt + PresenceRefreshSeconds) {
        return;
    }
    _presenceAt = now;
    const OnlineSession* session = _lobby->Session.get();
    const OnlinePresence* presence = session != nullptr ? session->Presence.get() : nullptr;
    _presence = presence != nullptr ? presence->Label() : std::string();
}

TextKey OnlineRoomScreen::TitleKey(const RoomView& room, bool tall) const {
    TextKey key;
    // All maps go in, not just the room's own, so the title changes from the short id to the name
    // once the map turns up in the list.
    for (const std::shared_ptr<const LobbyMap>& map : _lobby->Maps) {
        if (map != nullptr) {
            key.Add(map->Info.VersionId).Add(map->Info.Slug).Add(map->Info.Title);
        }
    }
    const OnlineSession* session = _lobby->Session.get();
    if (session != nullptr && session->Ranking.has_value() && session->Ranking->Me.has_value()) {
        key.Add(session->Ranking->Me->Code);
    }
    // The pixel size is written into the text as a size tag, so a change of scale has to make the
    // title anew.
    return key.Add(std::int64_t{tall})
        .Add(std::int64_t{UiSkin::Px(15)})
        .Add(std::int64_t{room.PublicRoom})
        .Add(room.MapVersionId)
        .Add(room.Mode)
        .Add(std::int64_t{room.TeamCount})
        .Add(std::int64_t{room.MaxPlayers})
        .Add(std::int64_t{room.RoundLimit})
        .Add(room.Weather)
        .Add(std::int64_t{room.TurnSeconds})
        .Add(room.SpawnMode)
        .Add(std::int64_t{room.TestArsenal});
}

void OnlineRoomScreen::DrawCode(float w) {
    const UiStyles& st = UiSkin::Styles();
    Gui::Box(UiSkin::R(16, 60, w - 32, 62), {}, *st.Panel);
    const std::optional<std::string>& code = _lobby->InviteCode;
    // Without a code there is nothing to copy, so the button is left out as well and takes no
    // place in the focus ring.
    if (!code.has_value() || code->empty()) {
        _texts->Label(SlotCodeHidden, {}, UiSkin::V(28, 60, w - 60, 62), st.Small,
                      [] { return Loc::T("ui.b.room.code_hidden"); });
        return;
    }
    const auto caption = [] { return Loc::T("online.invite_code"); };
    if (UiSkin::Height() < 600) {
        _texts->Label(SlotCodeCaption, {}, UiSkin::V(28, 60, 118, 62), st.Label, caption);
        // The width of w - 340 from 150 ends at w - 190, exactly where the copy button begins. On
        // very narrow canvases it stays at 60 at least.
        _texts->Label(SlotCode, TextKey().Add(*code), UiSkin::V(150, 60, std::max(60.0f, w - 340), 62), st.LabelBold,
                      [&] { return *code; });
    } else {
        _texts->Label(SlotCodeCaption, {}, UiSkin::V(28, 60, 220, 62), st.Label, caption);
        const TextKey key = TextKey().Add(*code).Add(std::int64_t{UiSkin::Px(34)});
        GuiText::Label(
            UiSkin::V(200, 60, 360, 62),
            _texts->Text(SlotCode, key,
                         [&] { return "<size=" + std::to_string(UiSkin::Px(34)) + "><b>" + *code + "</b></size>"; }),
            *st.Label);
    }
    const double now = Time::UnscaledNow();
    // Taken before the button is drawn, so the changed label appears from the next frame on.
    // Another press starts the period again.
    const bool copied = now < _copiedUntil;
    if (_texts->Button(_nav, SlotCopy, TextKey().Add(std::int64_t{copied}), UiSkin::R(w - 190, 68, 160, 46), st.Button,
                       [&] { return Loc::T(copied ? "online.copied" : "online.copy"); })) {
        // The bare code goes to the clipboard, without the size and bold tags it may be drawn
        // with.
        Clipboard::Copy(*code);
        _copiedUntil = now + CopiedSeconds;
        _lobby->Notice(LocMessage::Of("ui.b.room.code_copied"));
    }
}

void OnlineRoomScreen::DrawSeats(const RoomView& room, float x, float y, float w, float h) {
    const UiStyles& st = UiSkin::Styles();
    Gui::Box(UiSkin::R(x, y, w, h), {}, *st.Panel);
    // A room of no seats draws none (and must not size a page by them).
    const int seats = std::max(0, room.MaxPlayers);
    // Counting at least 2 seats avoids a division by zero in a room of none. With h = 500, 8 seats
    // would get 61 each and are held to 52, while 16 seats would get 30.5 and are paged.
    const float c = std::min(SeatRowMax, (h - 12) / static_cast<float>(std::max(2, seats)));
    const bool paged = c < PagedBelow;
    // The 52 leaves space for the padding and the page stepper. With h = 500 that is 448 / 44, so
    // 10 rows a page, and 16 seats need (16 + 9) / 10 = 2 pages.
    const int perPage = paged ? std::max(1, static_cast<int>(std::floor((h - 52) / PagedRow))) : std::max(1, seats);
    const float e = paged ? PagedRow : c;
    const int pages = std::max(1, (seats + perPage - 1) / perPage);
    // The room or the panel may have changed since the last frame, so the kept page is brought
    // back into range before it is used.
    _seatPage = std::clamp(_seatPage, 0, pages - 1);
    const int first = paged ? _seatPage * perPage : 0;
    const int last = std::min(seats, first + perPage);
    for (int n = first; n < last; ++n) {
        DrawSeat(room, n, x, y + 6 + e * static_cast<float>(n - first), w, e);
    }
    if (paged) {
        const Rect r = UiSkin::R(x + 8, y + h - 42, w - 16, 36);
        const TextKey key = TextKey().Add(std::int64_t{_seatPage}).Add(std::int64_t{pages});
        const ScreenTexts::Shown& label = _texts->Shrink(SlotSeatsPage, key, st.SmallCenter, r.Width * 0.5f, [&] {
            return Loc::F("online.seats_page", _seatPage + 1, pages);
        });
        const int step = _nav.Stepper(r, label.Text, *label.Style);
        // The rows above are already drawn, so the new page shows from the next frame. Stepping
        // back from the first page leads to the last.
        _seatPage = Wrap(_seatPage + step + pages, pages);
    }
}

void OnlineRoomScreen::DrawSeat(const RoomView& room, int seat, float x, float top, float w, float rowHeight) {
    const UiStyles& st = UiSkin::Styles();
    // The text's left edge moves right past what is drawn before it: with x = 16 it starts at 28,
    // at 60 after an emblem and at 86 after a medal as well. Its right edge stays 12 inside the
    // panel.
    float v = x + 12;
    // The emblem and the medal sit on the middle of the text, however tall the rows are.
    const float middle = top + (rowHeight - 4) / 2;
    if (const RoomSeatView* s = SeatAt(room, seat)) {
        if (!s->RankCode.empty()) {
            ArchiveArt::Draw(UiSkin::V(v, middle - 13, 26, 26), s->RankCode);
            v = x + 44;
        }
        if (!s->ShowcaseMedal.empty()) {
            UiSkin::Fill(UiSkin::V(v, middle - 10, 20, 20), MedalColour(s->ShowcaseMedalTier));
            GuiText::Label(UiSkin::V(v, middle - 9, 20, 18), std::to_string(s->ShowcaseMedalTier), MedalText());
            v += 26;
        }
    }
    _texts->Label(SlotSeats + static_cast<std::uint32_t>(seat), SeatKey(room, seat),
                  UiSkin::V(v, top, x + w - 12 - v, rowHeight - 4), st.Label, [&] { return SeatText(room, seat); });
}

const GuiStyle& OnlineRoomScreen::MedalText() {
    // Dark figures: the skin's light text does not read on the gold and silver squares.
    const std::uint64_t skin = UiSkin::Generation();
    // The changed copy of the skin's style is kept and made again only when the skin's generation
    // differs, so the shared style itself stays untouched.
    if (_medalText == nullptr || _medalSkin != skin) {
        auto style = std::make_shared<GuiStyle>(*UiSkin::Styles().TinyCenter);
        style->Normal.TextColor = MedalFigure;
        _medalText = std::move(style);
        _medalSkin = skin;
    }
    return *_medalText;
}

// Holds what SeatText reads. Both user ids are in it because their match decides on the bold name
// and the tag. Rank and medal are left out, as DrawSeat draws them directly in each frame.
TextKey OnlineRoomScreen::SeatKey(const RoomView& room, int seat) const {
    TextKey key =
        TextKey().Add(std::int64_t{seat}).Add(std::int64_t{room.Teams()}).Add(std::int64_t{room.AutoStartWhenFull});
    const RoomSeatView* s = SeatAt(room, seat);
    if (s == nullptr) {
        return key;
    }
    return key.Add(s->Nickname)
        .Add(s->UserId)
        .Add(_lobby->MyUserId())
        .Add(std::int64_t{s->IsHost})
        .Add(std::int64_t{s->Team})
        .Add(std::int64_t{s->Ready});
}

void OnlineRoomScreen::TeamStepper(const RoomView& room, const RoomSeatView& mine, float x, float y, float w) {
    const UiStyles& st = UiSkin::Styles();
    const int team = std::max(0, mine.Team);
    const std::string& label = _texts->Text(SlotTeam, TextKey().Add(std::int64_t{team}),
                                            [&] { return Loc::F("ui.b.room.team", SeatColors::TeamName(team)); });
    const bool wasEnabled = Gui::Enabled();
    // A room that names no teams offers none to step through.
    Gui::SetEnabled(wasEnabled && room.TeamCount > 0);
    const int step = _nav.Stepper(UiSkin::R(x, y, w, 50), label, *st.SmallCenter);
    // The enabled state must be read before it is restored on the next line; by then it also
    // carries the caller's own disabling while the lobby is busy.
    const bool acted = Gui::Enabled() && step != 0;
    Gui::SetEnabled(wasEnabled);
    if (acted) {
        // With 3 teams, a step of +1 from team 2 leads to 0, and -1 from team 0 leads to 2.
        _lobby->SetTeam(Wrap(team + step, room.TeamCount));
    }
}

void OnlineRoomScreen::DrawAutoStart(const RoomView& room, float x, float y, float w) {
    const UiStyles& st = UiSkin::Styles();
    const int taken = TakenSeats(room);
    _texts->Label(SlotProgress, TextKey().Add(std::int64_t{taken}).Add(std::int64_t{room.MaxPlayers}),
                  UiSkin::V(x, y, w, 52), st.LabelBold,
                  [&] { return Loc::F("online.auto_start_progress", taken, room.MaxPlayers); });
    const bool teams = room.Teams();
    _texts->Wrapped(SlotAutoHint, TextKey().Add(std::int64_t{teams}), UiSkin::V(x, y + 54, w, 60), *st.SmallWrap,
                    [&] { return Loc::T(teams ? "online.auto_start_teams_hint" : "online.auto_start_hint"); });
    const RoomSeatView* mine = _lobby->MySeat();
    if (room.Teams() && mine != nullptr) {
        const bool wasEnabled = Gui::Enabled();
        Gui::SetEnabled(wasEnabled && !_lobby->Busy);
        // TeamStepper puts back the state it found, which is the one set here, so the outer state
        // has to be restored separately.
        TeamStepper(room, *mine, x, y + 126, w);
        Gui::SetEnabled(wasEnabled);
    }
}

void OnlineRoomScreen::DrawActions(const RoomView& room, float x, float y, float w) {
    if (room.AutoStartWhenFull) {
        DrawAutoStart(room, x, y, w);
        return;
    }
    const UiStyles& st = UiSkin::Styles();
    const bool wasEnabled = Gui::Enabled();
    const bool idle = wasEnabled && !_lobby->Busy;
    const RoomSeatView* mine = _lobby->MySeat();
    if (_focusReady) {
        // NextIndex is the place the next control will take in the ring, so this has to stand
        // directly before the ready button, with no other control between.
        _nav.SetFocus(_nav.NextIndex());
        _focusReady = false;
    }
    Gui::SetEnabled(idle && mine != nullptr);
    const bool isReady = mine != nullptr && mine->Ready;
    const bool toggle = _texts->Button(_nav, SlotReady, TextKey().Add(std::int64_t{isReady}), UiSkin::R(x, y, w, 56),
                                       st.Big, [&] { return Loc::T(isReady ? "online.unready" : "online.ready"); });
    Gui::SetEnabled(idle);
    // This can reach SetTeam and change the lobby, so mine is not read after it; CanStart below
    // asks the lobby afresh.
    if (mine != nullptr && room.Teams()) {
        TeamStepper(room, *mine, x, y + 66, w);
    }
    const bool canStart = CanStart();
    // The focus jumps to the start button only in the frame in which starting becomes possible.
    // Doing so in every frame would keep the player from moving the focus elsewhere.
    if (canStart && !_couldStart) {
        _nav.SetFocus(_nav.NextIndex());
    }
    _couldStart = canStart;
    Gui::SetEnabled(idle && canStart);
    const bool host = _lobby->IsHost();
    const bool begin =
        _texts->Button(_nav, SlotStart, TextKey().Add(std::int64_t{host}), UiSkin::R(x, y + 126, w, 60), st.Big,
                       [&] { return Loc::T(host ? "online.start_match" : "online.host_starts"); });
    Gui::SetEnabled(wasEnabled);
    // On a short screen with the chat below, the hint gives up its space; ActionsBottom counts on
    // this.
    if (!(ChatBelowActions && UiSkin::Height() < ShortScreenHeight)) {
        const TextKey key = TextKey()
                                .Add(std::int64_t{host})
                                .Add(std::int64_t{TakenSeats(room)})
                                .Add(std::int64_t{MinSeats(room)})
                                .Add(std::int64_t{room.AllReady()});
        _texts->Wrapped(SlotHint, key, UiSkin::V(x, y + 194, w, 60), *st.SmallWrap, [&] { return Hint(room); });
    }
    // Both presses are acted on once the column is drawn and the enabled state is back, so no
    // control is drawn from a lobby changed by them.
    if (toggle) {
        ToggleReady();
    }
    if (begin) {
        _lobby->Start();
    }
}

}  // namespace tarvik
