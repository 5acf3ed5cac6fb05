/*
 * Draws the online lobby in immediate mode and turns presses and typed text into calls on the
 * shared lobby session or the screen host. A pass first collects text from an open phone keyboard,
 * then draws the controls between the navigator's begin and end, and finally places the initial
 * focus from indices noted while drawing. What a pass shows is read from the session again, while
 * built strings are kept by slot and key so that steady frames do not rebuild them. Text entry
 * runs inline, through a browser dialog or through a phone keyboard, and all three end in the same
 * setter. Keys are handled apart from drawing and rely on which field the last drawn pass found
 * focused.
 */
#include "client/app/screens/online/online_lobby_screen.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include <fmt/format.h>

#include "client/app/audio/sound_corner.h"
#include "client/app/screens/online/i_online_screen_host.h"
#include "client/app/screens/online/online_lobby_screen_ids.h"
#include "client/app/screens/online/online_lobby_screen_texts.h"
#include "client/app/screens/online/online_screen.h"
#include "client/app/screens/online/update_banner.h"
#include "client/match/match_config.h"
#include "client/net/web_bridge.h"
#include "client/services/online/online_presence.h"
#include "client/services/online/online_session.h"
#include "client/services/online/rooms/lobby_session.h"
#include "client/services/texts/texts.h"
#include "client/ui/input/key_bindings.h"
#include "client/ui/kit/gui_text.h"
#include "client/ui/kit/literal_text.h"
#include "client/ui/kit/text_fit.h"
#include "client/ui/kit/text_wrap.h"
#include "client/ui/kit/ui_skin.h"
#include "client/ui/loc/loc.h"
#include "core/math/rounding.h"
#include "core/text/text_case.h"
#include "core/text/utf16.h"
#include "host/app/time.h"
#include "host/gui/gui.h"
#include "host/system/phone_services.h"
#include "host/system/platform.h"

namespace tarvik {

namespace {

// The alpha below one lets what lies under the lobby show through.
constexpr Color Backdrop{0.03f, 0.06f, 0.12f, 0.86f};
constexpr std::string_view BusyOpen = "<color=#ffd24d>";
constexpr std::string_view ColorClose = "</color>";
// Distance from one room row to the next: a 44 unit button and a gap of 4. The page size is worked
// out from it too.
constexpr float RoomRow = 48.0f;
constexpr float HistoryRow = 28.0f;
constexpr float CompactJoin = 126.0f;
// The rejoin button starts 94 below the top of the box and is 48 high, so it ends at 142 and fits
// into 150.
constexpr float CompactJoinWithRejoin = 150.0f;

// What sets one text field apart from the others, so that the drawing and entry code can be
// shared.
struct EntryTraits {
    // Doubles as the GUI's focus name of the field, so it must be unique and must not be empty: an
    // empty name means no focus.
    std::string_view Name;
    std::string_view TitleKey;
    // Longest value in UTF-16 units.
    int Limit;
    // Drawn as asterisks, and the web dialog and phone keyboard are asked to hide the text as
    // well.
    bool Masked;
};

// The order must follow the values of InputKind, because TraitsOf uses the value as the index.
constexpr EntryTraits Entries[] = {
    {"InviteCode", "online.input_invite", OnlineLobbyScreen::CodeLimit, false},
    {"CreatePassword", "online.input_create_password", OnlineLobbyScreen::PasswordLimit, true},
    {"JoinPassword", "online.input_join_password", OnlineLobbyScreen::PasswordLimit, true},
};

// There is no range check: a new InputKind needs its own row in the table first.
const EntryTraits& TraitsOf(OnlineLobbyScreen::InputKind kind) {
    return Entries[static_cast<std::size_t>(kind)];
}

// The kept texts of the screen; the create form's slots lie above FormSlots.
enum Slot : std::uint32_t {
    // Each text needs a slot of its own, since a slot holds one text. Two texts sharing a slot in
    // one pass would push each other out.
    SlotBack,
    SlotHeader,
    SlotPresence,
    SlotTabCreate,
    SlotTabFind,
    SlotStatus,
    SlotCancel,
    SlotJoinTitle,
    SlotJoin,
    SlotCodeHint,
    SlotRejoin,
    SlotRoomsTitle,
    SlotRoomsPage,
    SlotRoomsRefresh,
    SlotRoomsNote,
    SlotHistoryTitle,
    SlotHistoryRefresh,
    SlotHistoryEmpty,
    // A base to which the InputKind is added, as with the placeholders below.
    SlotEntry = 0x100,
    SlotPlaceholder = 0x200,
    // A base to which the room's index in the whole list is added. Each room uses a second slot
    // 0x8000 higher, so indices must stay below 0x8000 to keep the two ranges apart and clear of
    // the history rows.
    SlotRoomRows = 0x10000,
    SlotHistoryRows = 0x20000,
};

// The players counts change only with a pulse every few seconds; reading them allocates, so they are read seldom.
constexpr double PresenceRefreshSeconds = 1.0;

// Adding the count before the second remainder makes negative steps work, as % keeps the sign in
// C++: for -1 of 3 pages, -1 + 3 = 2, the last page. The count must be above zero.
int Wrap(int value, int count) {
    return ((value % count) + count) % count;
}

// "MM-dd HH:mm" in the device's zone.
std::string LocalStamp(std::chrono::sys_time<std::chrono::milliseconds> utc) {
    // Integer division rounds toward zero, so a time before 1970 with a fraction needs one second
    // less: -1 ms gives 0 - 1 = -1 s, while -1000 ms gives -1 s without the correction. The zone
    // offset is asked for this very moment, not for now.
    const std::int64_t millis = utc.time_since_epoch().count();
    const auto local = std::chrono::sys_seconds(
        std::chrono::seconds(millis / 1000 - (millis % 1000 < 0 ? 1 : 0) + Time::LocalOffsetSeconds(millis)));
    // Rounding down to the day keeps the rest between 0 and 24 hours, so the clock part is not
    // negative for early dates either.
    const auto day = std::chrono::floor<std::chrono::days>(local);
    const std::chrono::year_month_day date(day);
    const std::chrono::hh_mm_ss clock(local - day);
    return fmt::format("{:02}-{:02} {:02}:{:02}", static_cast<unsigned>(date.month()),
                       static_cast<unsigned>(date.day()), clock.hours().count(), clock.minutes().count());
}

}  // namespace

// The host is kept by reference and must outlive the screen. The lobby session is shared and must
// not be null, as it is used without a check.
OnlineLobbyScreen::OnlineLobbyScreen(IOnlineScreenHost& app, std::shared_ptr<LobbySession> lobby)
    : _testArsenal(MatchConfig::TestArsenalDefault),
      _app(app),
      _lobby(std::move(lobby)),
      _texts(std::make_unique<ScreenTexts>()) {}

OnlineLobbyScreen::~OnlineLobbyScreen() = default;

// No code empties the field. The text is stored as given, whereas typed text passes through
// SetEntryValue, which cuts and upper-cases it.
void OnlineLobbyScreen::SetCode(const std::optional<std::string>& code) {
    _code = code.value_or(std::string());
}

// Asks for the initial focus to be placed again at a later repaint and forgets both passwords. The
// invite code stays.
void OnlineLobbyScreen::ResetFocus() {
    _focusPending = true;
    _joinPassword.clear();
    _createPassword.clear();
}

// An id outside the known list is returned as it is, so no text key is looked up for it.
std::string OnlineLobbyScreen::WeatherLabel(std::string_view id) {
    for (std::string_view known : WeatherIds) {
        if (known == id) {
            return Loc::T("weather.level." + std::string(id));
        }
    }
    return std::string(id);
}

// Any id other than "random" reads as the map's own spawns.
std::string OnlineLobbyScreen::SpawnModeLabel(std::string_view id) {
    return Loc::T(id == "random" ? "mode.spawn_random" : "mode.spawn_map");
}

// --- The screen ---------------------------------------------------------------------------------------------------

void OnlineLobbyScreen::Draw() {
    // Done before anything is drawn, so that text finished on the phone keyboard shows in this
    // same pass.
    PollTextKeyboard();
    // The GUI calls in for input as well as for painting, and the backdrop is needed just for
    // painting. It is sized from the real screen, not in virtual units.
    if (Gui::IsRepaint()) {
        const glm::vec2 screen = Gui::ScreenSize();
        Gui::DrawTexture(Rect{0, 0, screen.x, screen.y}, *UiSkin::Tex(Backdrop));
    }
    const UiStyles& st = UiSkin::Styles();
    const float w = UiSkin::Width();
    const float h = UiSkin::Height();
    const bool compact = h < CompactBelow;
    // Controls get their indices in the order they are drawn from here on, so adding or moving one
    // shifts the indices of those after it.
    _nav.Begin();
    // The host may swap screens, so the press acts once the pass is drawn.
    const bool close =
        _texts->Button(_nav, SlotBack, {}, UiSkin::R(BackRect.X, BackRect.Y, BackRect.Width, BackRect.Height),
                       st.Button, [] { return Loc::T("ui.b.common.back"); });
    RefreshPresence();
    const float left = SoundCorner::HeaderLeft(BackRect);
    // While a request runs, the lobby's controls are disabled. The earlier state is kept in the
    // condition so that a caller who disabled the GUI is not overruled.
    const bool wasEnabled = Gui::Enabled();
    Gui::SetEnabled(wasEnabled && !_lobby->Busy);
    if (compact) {
        DrawCompact(w, h, left);
    } else {
        DrawWide(w, h, left);
    }
    // Restored before the status line, because its Cancel button has to work while the lobby is
    // busy.
    Gui::SetEnabled(wasEnabled);
    DrawStatus(w, h);
    _nav.End();
    // Must follow the drawing, which is what sets the indices of the create and rejoin buttons.
    PlaceInitialFocus(compact);
    if (close) {
        _app.CloseOnlineLobby();
    }
}

// The create form takes the left 55 percent, and the right column stacks the join box, the rooms
// and the history. With w = 1000 the form spans 8 to 550 and the right column 558 to 992. Both
// columns end at h - 70, just above the status line.
void OnlineLobbyScreen::DrawWide(float w, float h, float left) {
    const UiStyles& st = UiSkin::Styles();
    // The pixel size is written into the markup of the text itself, so it belongs to the key:
    // after a change of scale the text must be built again.
    _texts->Label(SlotHeader, HeaderKey().Add(std::int64_t{UiSkin::Px(15)}), UiSkin::V(left, 8, w - 480 - left, 44),
                  st.Label, [&] {
                      return "<b>" + Loc::T("online.lobby") + "</b>  <size=" + std::to_string(UiSkin::Px(15)) + ">" +
                             HeaderText() + "</size>";
                  });
    _texts->Label(SlotPresence, TextKey().Add(_presence), UiSkin::V(w - 470, 8, 450, 44), st.SmallCenter,
                  [&] { return _presence; });
    const float a = std::floor(0.55f * w);
    DrawCreate(8, 60, a - 8, h - 130);
    const float x = a + 8;
    const float cw = w - a - 16;
    DrawJoin(x, 60, cw, 150);
    // The height shared by rooms and history. With h = 720, c is 432 and the rooms get about 294,
    // which leaves about 134 for the history after a gap of 4.
    const float c = h - 288;
    const float d = std::max(145.0f, 0.68f * c);
    DrawPublicRooms(x, 218, cw, d);
    // The rooms keep at least 145, so on a low screen the history gives way: it is drawn only when
    // h is above 478.
    if (c - d > 45) {
        DrawHistory(x, d + 222, cw, c - d - 4);
    }
}

// Too low for both columns, so two tabs choose between the create form and the join box with the
// rooms. Nickname and presence do not both fit either: the header shows the ranking label, if
// there is one, and the presence.
void OnlineLobbyScreen::DrawCompact(float w, float h, float left) {
    const UiStyles& st = UiSkin::Styles();
    const OnlineSession* session = _lobby->Session.get();
    _texts->Label(SlotHeader, HeaderKey().Add(_presence), UiSkin::V(left, 8, w - left - 8, 44), st.SmallCenter, [&] {
        if (session != nullptr && session->Ranking.has_value() && session->Ranking->Me.has_value()) {
            return session->Ranking->Me->Label() + "  " + _presence;
        }
        return _presence;
    });
    // Two tabs, two outer margins of 8 and a gap of 8 fill the width.
    const float tab = (w - 24) / 2;
    if (_texts->Button(_nav, SlotTabCreate, {}, UiSkin::R(8, 60, tab, 44), _compactFind ? st.Button : st.Selected,
                       [] { return Loc::T("ui.b.lobby.create"); })) {
        _compactFind = false;
    }
    if (_texts->Button(_nav, SlotTabFind, {}, UiSkin::R(tab + 16, 60, tab, 44), _compactFind ? st.Selected : st.Button,
                       [] { return Loc::T("online.public_rooms"); })) {
        _compactFind = true;
    }
    // Checked after the tabs, so a press on one already decides what this pass draws below them.
    if (!_compactFind) {
        DrawCompactCreate(8, 110, w - 16, h - 180);
        return;
    }
    // The rejoin button stands below the code fields: the box grows to hold it, and the rooms move down.
    const std::optional<std::string>& active = _lobby->ActiveMatchId;
    const float join = active.has_value() && !active->empty() ? CompactJoinWithRejoin : CompactJoin;
    DrawJoin(8, 110, w - 16, join);
    // The floor of 96 leaves space for one room row, which ends 84 below the top of the box.
    // Otherwise the box ends at h - 70, whatever the height of the join box.
    DrawPublicRooms(8, 118 + join, w - 16, std::max(96.0f, h - 188 - join));
}

// Collects plain values, so checking whether the header changed does not build its text. Parts
// that are absent add nothing.
TextKey OnlineLobbyScreen::HeaderKey() const {
    TextKey key;
    const OnlineSession* session = _lobby->Session.get();
    if (session != nullptr && session->Profile.has_value()) {
        key.Add(session->Profile->Nickname);
    }
    if (session != nullptr && session->Ranking.has_value() && session->Ranking->Me.has_value()) {
        key.Add(session->Ranking->Me->Code);
    }
    return key;
}

// Keeps the presence label for a second at a time. Without a session or presence the label is
// empty.
void OnlineLobbyScreen::RefreshPresence() {
    const double now = Time::UnscaledNow();
    // A negative stamp forces a read. So does a clock that stands before the stamp, as the label
    // would otherwise stay old until the clock caught up.
    if (_presenceAt >= 0 && now >= _presenceAt && now < _presenceAt + PresenceRefreshSeconds) {
        return;
    }
    _presenceAt = now;
    const OnlineSession* session = _lobby->Session.get();
    const OnlinePresence* presence = session != nullptr ? session->Presence.get() : nullptr;
    _presence = presence != nullptr ? presence->Label() : std::string();
}

// The nickname goes through LiteralText because the label around it is written with markup tags. A
// missing profile leaves that part empty.
std::string OnlineLobbyScreen::HeaderText() const {
    const OnlineSession* session = _lobby->Session.get();
    if (session == nullptr) {
        return {};
    }
    std::string text =
        session->Profile.has_value() ? LiteralText::Of(session->Profile->Nickname.value_or("")) : std::string();
    if (session->Ranking.has_value() && session->Ranking->Me.has_value()) {
        text += "  " + session->Ranking->Me->Label();
    }
    return text;
}

// Gives the text as last drawn, colour tags included, so it follows the session only once
// DrawStatus has run.
const std::string& OnlineLobbyScreen::StatusLine() const {
    return _texts->Kept(SlotStatus);
}

void OnlineLobbyScreen::DrawStatus(float w, float h) {
    const UiStyles& st = UiSkin::Styles();
    // Keeps the right end of the line free for the update banner; both the text and the Cancel
    // button move left by it.
    const float f = UpdateBanner::FooterReserve;
    const bool busy = _lobby->Busy;
    const LocMessage& shown = busy ? _lobby->BusyLabel : _lobby->Status;
    // Busy is part of the key because the same message reads differently then: coloured and with
    // dots after it.
    const TextKey key = TextKey().Add(std::int64_t{busy}).Add(_statusShown.Of(shown));
    _texts->Wrapped(SlotStatus, key, UiSkin::V(12, h - 62, w - 180 - f, 50), *st.SmallWrap, [&] {
        return busy ? std::string(BusyOpen) + shown.Text() + "..." + std::string(ColorClose) : shown.Text();
    });
    // The button exists only while busy. Being drawn last, it comes and goes without shifting the
    // indices of other controls.
    if (busy && _texts->Button(_nav, SlotCancel, {}, UiSkin::R(w - 150 - f, h - 60, 130, 44), st.Button,
                               [] { return Loc::T("hud.cancel"); })) {
        _lobby->Cancel();
    }
}

// Waits for a repaint in which the create button has an index, and then acts once per ResetFocus.
void OnlineLobbyScreen::PlaceInitialFocus(bool compact) {
    if (!Gui::IsRepaint() || !_focusPending || _createIndex < 0) {
        return;
    }
    if (compact) {
        // The create button is not on this tab, so the request stays pending until the other tab
        // is shown.
        if (_compactFind) {
            return;
        }
        _nav.SetFocus(_createIndex);
    } else {
        // A match to return to comes before creating a new one. The compact branch ignores the
        // rejoin index, since the join box is not drawn next to the create form and the index may
        // be from an earlier pass.
        _nav.SetFocus(_resumeIndex >= 0 ? _resumeIndex : _createIndex);
    }
    _focusPending = false;
}

// Cancel works in two steps: it first leaves a focused field, and only without one closes the
// lobby. The navigator gets keys only while no field is focused, so typing does not move the
// selection.
void OnlineLobbyScreen::HandleKeys() {
    if (KeyBindings::Down(KeyAction::Cancel)) {
        if (FieldFocused()) {
            Gui::FocusField({});
        } else {
            _app.CloseOnlineLobby();
        }
        return;
    }
    if (!FieldFocused()) {
        _nav.HandleKeys();
        return;
    }
    if (KeyBindings::Down(KeyAction::Confirm)) {
        // The kind was noted by DrawEntry while the field was focused. Both the code and the join
        // password lead to joining.
        if (_editingKind == InputKind::CreatePassword) {
            TryCreate();
        } else {
            TryJoin();
        }
    }
}

// --- Join box -------------------------------------------------------------------------------------------------------

void OnlineLobbyScreen::DrawJoin(float x, float y, float w, float h) {
    const UiStyles& st = UiSkin::Styles();
    Gui::Box(UiSkin::R(x, y, w, h), {}, *st.Panel);
    _texts->Label(SlotJoinTitle, {}, UiSkin::V(x + 10, y + 4, w - 20, 28), st.LabelBold,
                  [] { return Loc::T("online.join_by_code"); });
    // The 150 covers the join button of 112 and the gaps. With w = 434 each field is 142 wide: the
    // code spans 10 to 152, the password 160 to 302 and the button 312 to 424.
    const float fw = (w - 150) / 2;
    // The entry opens before the field is drawn: a field keeps the focus only when it is drawn after getting it.
    if (_focusField) {
        _focusField = false;
        BeginEntry(InputKind::InviteCode);
    }
    DrawEntry(InputKind::InviteCode, Rect{x + 10, y + 38, fw, 48});
    DrawEntry(InputKind::JoinPassword, Rect{x + 18 + fw, y + 38, fw, 48});
    if (_texts->Button(_nav, SlotJoin, {}, UiSkin::R(x + w - 122, y + 38, 112, 48), st.Button,
                       [] { return Loc::T("online.join"); })) {
        TryJoin();
    }
    // Cleared in each pass, so that PlaceInitialFocus does not pick an index left from when there
    // was a match to rejoin.
    _resumeIndex = -1;
    const std::optional<std::string>& active = _lobby->ActiveMatchId;
    if (!active.has_value() || active->empty()) {
        _texts->Wrapped(SlotCodeHint, {}, UiSkin::V(x + 10, y + 96, w - 20, 44), *st.Tiny,
                        [] { return Loc::T("online.code_hint"); });
        return;
    }
    // Read directly before the button is drawn. A control added in between would take this index.
    _resumeIndex = _nav.NextIndex();
    if (_texts->Button(_nav, SlotRejoin, {}, UiSkin::R(x + 10, y + 94, w - 20, 48), st.Big,
                       [] { return Loc::T("online.rejoin"); })) {
        _app.ResumeOnlineMatch(*active);
    }
}

// Checks the length of the normalized code but passes the code on as typed. The password is used
// up by the attempt, so a second try needs it entered again.
void OnlineLobbyScreen::TryJoin() {
    if (Utf16::Length(LobbySession::NormalizeCode(_code)) == LobbySession::InviteCodeLength) {
        std::string password = std::move(_joinPassword);
        // A moved-from string may still hold text, so it is emptied explicitly.
        _joinPassword.clear();
        _lobby->Join(_code, std::move(password));
        return;
    }
    _lobby->Notice(LocMessage::Of("ui.b.lobby.code_needed"));
    // The focus cannot be set here, as the field may already have been drawn in this pass.
    // DrawJoin picks the request up before it next draws the field.
    _focusField = true;
}

// --- Public rooms ---------------------------------------------------------------------------------------------------

void OnlineLobbyScreen::DrawPublicRooms(float x, float y, float w, float h) {
    const UiStyles& st = UiSkin::Styles();
    Gui::Box(UiSkin::R(x, y, w, h), {}, *st.Panel);
    _texts->Label(SlotRoomsTitle, {}, UiSkin::V(x + 10, y + 4, w - 260, 32), st.LabelBold,
                  [] { return Loc::T("online.public_rooms"); });
    const int count = static_cast<int>(_lobby->PublicRooms.size());
    // At least one row, which also keeps the division below from dividing by zero. With h = 294,
    // (294 - 42) / 48 gives 5 rows, and 12 rooms then need (12 + 4) / 5 = 3 pages.
    const int n = std::max(1, static_cast<int>(std::floor((h - 42) / RoomRow)));
    const int pages = std::max(1, (count + n - 1) / n);
    // The list may have become shorter, or the box changed its height, since the page was chosen.
    _roomPage = std::clamp(_roomPage, 0, pages - 1);
    if (_nav.Button(UiSkin::R(x + w - 240, y + 4, 38, 32), "<", *st.Button)) {
        _roomPage = Wrap(_roomPage - 1, pages);
    }
    const TextKey pageKey = TextKey().Add(std::int64_t{_roomPage}).Add(std::int64_t{pages});
    GuiText::Label(UiSkin::V(x + w - 200, y + 4, 56, 32),
                   _texts->Text(SlotRoomsPage, pageKey, [&] { return fmt::format("{}/{}", _roomPage + 1, pages); }),
                   *st.SmallCenter);
    if (_nav.Button(UiSkin::R(x + w - 142, y + 4, 32, 32), ">", *st.Button)) {
        _roomPage = Wrap(_roomPage + 1, pages);
    }
    if (_texts->Button(_nav, SlotRoomsRefresh, {}, UiSkin::R(x + w - 106, y + 4, 98, 32), st.Button,
                       [] { return Loc::T("online.refresh"); })) {
        _lobby->RefreshRooms();
    }
    const Rect note = UiSkin::V(x + 10, y + 44, w - 20, 42);
    // One slot serves both notes, so the key holds which of them applies. An unavailable list is
    // reported as such even when rooms from before are still in it.
    if (!_lobby->PublicRoomsAvailable || count == 0) {
        const bool available = _lobby->PublicRoomsAvailable;
        _texts->Wrapped(SlotRoomsNote, TextKey().Add(std::int64_t{available}), note, *st.SmallWrap,
                        [&] { return Loc::T(available ? "online.rooms_empty" : "online.rooms_unavailable"); });
        return;
    }
    const int first = _roomPage * n;
    const int last = std::min(count, first + n);
    // The rows of a page share the font of the longest one, so that the list reads as one.
    const float textWidth = UiSkin::V(0, 0, w - 16, 0).Width - 12;
    // Built once for the page and copied into each row's key, because a row shows a map title that
    // changes with the list of maps.
    const TextKey maps = MapsKey();
    TextFit::StylePtr rowStyle = st.Button;
    // First round: fits each row alone, just to find the smallest font that the page needs.
    for (int i = first; i < last; ++i) {
        const ScreenTexts::Shown& shrunk =
            _texts->Shrink(SlotRoomRows + static_cast<std::uint32_t>(i), RoomKey(i, maps), st.Button, textWidth,
                           [&] { return PublicRoomLine(i); });
        if (shrunk.Style->PixelSize() < rowStyle->PixelSize()) {
            rowStyle = shrunk.Style;
        }
    }
    // Second round: draws the rows in that font. It must follow the whole first round, since the
    // last row may be the longest.
    for (int i = first; i < last; ++i) {
        const Rect r = UiSkin::R(x + 8, y + 40 + RoomRow * static_cast<float>(i - first), w - 16, 44);
        // Fitted again in the page's shared style; the slot above the row's own keeps that.
        const std::uint32_t slot = SlotRoomRows + 0x8000 + static_cast<std::uint32_t>(i);
        const ScreenTexts::Shown& shown =
            _texts->Fit(slot, RoomKey(i, maps), rowStyle, textWidth, [&] { return PublicRoomLine(i); });
        if (_nav.Button(r, shown.Text, *shown.Style)) {
            // The list may be replaced by the call, so the id is copied first.
            std::optional<std::string> id = _lobby->PublicRooms[static_cast<std::size_t>(i)].RoomId;
            _lobby->JoinPublic(std::move(id));
            // The bounds of this loop were taken from the old list and may no longer fit.
            return;
        }
    }
}

// Covers the map data that titles come from, so rows drawn with a fallback title are rebuilt once
// their map arrives. Empty entries are skipped, as in MapTitle.
TextKey OnlineLobbyScreen::MapsKey() const {
    TextKey key;
    for (const std::shared_ptr<const LobbyMap>& map : _lobby->Maps) {
        if (map != nullptr) {
            key.Add(map->Info.VersionId).Add(map->Info.Slug).Add(map->Info.Title);
        }
    }
    return key;
}

// Takes the key by value and extends the copy, so one maps key can start the keys of all rows. A
// field newly shown by PublicRoomLine must be added here, or the row keeps its old text.
TextKey OnlineLobbyScreen::RoomKey(int index, TextKey key) const {
    const PublicRoomView& room = _lobby->PublicRooms[static_cast<std::size_t>(index)];
    return key.Add(room.HostNickname)
        .Add(room.MapVersionId)
        .Add(room.Mode)
        .Add(std::int64_t{room.PlayerCount})
        .Add(std::int64_t{room.MaxPlayers});
}

// A mode other than "Teams" is shown as free-for-all. The host's nickname is player text and goes
// through LiteralText before it joins the line.
std::string OnlineLobbyScreen::PublicRoomLine(int index) const {
    const PublicRoomView& room = _lobby->PublicRooms[static_cast<std::size_t>(index)];
    const std::string mode = Loc::T(room.Mode == "Teams" ? "ui.b.common.teams" : "ui.b.common.ffa_short");
    return LiteralText::Of(room.HostNickname) + " · " + MapTitle(room.MapVersionId) + " · " + mode + "  " +
           std::to_string(room.PlayerCount) + "/" + std::to_string(room.MaxPlayers);
}

// --- History --------------------------------------------------------------------------------------------------------

void OnlineLobbyScreen::DrawHistory(float x, float y, float w, float h) {
    const UiStyles& st = UiSkin::Styles();
    Gui::Box(UiSkin::R(x, y, w, h), {}, *st.Panel);
    _texts->Label(SlotHistoryTitle, {}, UiSkin::V(x + 10, y + 4, w - 140, 28), st.LabelBold,
                  [] { return Loc::T("online.recent"); });
    if (_texts->Button(_nav, SlotHistoryRefresh, {}, UiSkin::R(x + w - 120, y + 4, 110, 36), st.Button,
                       [] { return Loc::T("online.refresh"); })) {
        _lobby->RefreshHistory();
    }
    float line = y + 46;
    if (_lobby->History.empty()) {
        _texts->Label(SlotHistoryEmpty, {}, UiSkin::V(x + 10, line, w - 20, 26), st.Small,
                      [] { return Loc::T("ui.b.lobby.history_empty"); });
        return;
    }
    const TextKey maps = MapsKey();
    // Slots go by position, not by match. When a new match pushes the rows down, their keys differ
    // and the texts are rebuilt.
    std::uint32_t slot = SlotHistoryRows;
    for (const MatchHistoryRow& row : _lobby->History) {
        // Only whole rows are drawn. With h = 134 they start at 46, 74 and 102; a fourth would end
        // at 158 and is left out.
        if (line + HistoryRow > y + h) {
            break;
        }
        TextKey key = maps;
        // The zone offset is part of the key because the stamp is in local time: if the device's
        // zone changes, the text must too.
        key.Add(std::int64_t{row.EndedAt.has_value() ? row.EndedAt->time_since_epoch().count() : -1})
            .Add(std::int64_t{
                row.EndedAt.has_value() ? Time::LocalOffsetSeconds(row.EndedAt->time_since_epoch().count()) : 0})
            .Add(row.Outcome)
            .Add(std::int64_t{row.Forfeited})
            .Add(std::int64_t{row.Placement})
            .Add(row.Mode)
            .Add(std::int64_t{row.Players})
            .Add(std::int64_t{row.RoundLimit})
            .Add(row.MapVersionId)
            .Add(row.Points);
        _texts->Label(slot++, key, UiSkin::V(x + 10, line, w - 20, 26), st.Small, [&] { return HistoryLine(row); });
        line += HistoryRow;
    }
}

std::string OnlineLobbyScreen::HistoryLine(const MatchHistoryRow& row) const {
    std::string text = row.EndedAt.has_value() ? LocalStamp(*row.EndedAt) : std::string();
    text += "  ";
    // Anything but "win" or "draw", an absent outcome included, takes the last branch and reads as
    // a loss.
    const std::string_view outcome = row.Outcome.has_value() ? std::string_view(*row.Outcome) : std::string_view();
    if (outcome == "win") {
        text += "<color=#7CFC7C>" + Loc::T("ui.b.common.win") + "</color>";
    } else if (outcome == "draw") {
        text += Loc::T("ui.b.common.draw");
    } else {
        text += "<color=#ff9a8a>" + Loc::T("ui.b.common.loss") + "</color>";
    }
    if (row.Forfeited) {
        text += " (" + Loc::T("hud.forfeit") + ")";
    }
    text += " · " + Texts::Place(row.Placement);
    const bool teams = row.Mode.has_value() && *row.Mode == "Teams";
    text += " · " + Loc::F("ui.b.lobby.history_mode", row.Players,
                           Loc::T(teams ? "ui.b.common.teams" : "ui.b.common.ffa_short"));
    if (row.RoundLimit >= 2) {
        text += Loc::T("ui.b.common.three_rounds_tag");
    }
    text += " · " + MapTitle(row.MapVersionId);
    // Points are shown in hundredths, rounded as a single-precision value with halves to even.
    const float hundredths = static_cast<float>(row.Points * 100.0);
    // Halves go to the even neighbour: 0.125 points are 12.5 hundredths and show as 12, while
    // 0.375 are 37.5 and show as 38.
    const float rounded = RoundHalfEven(hundredths);
    // Converting a float outside the range of int is undefined, so the value is held within two
    // billion either way, and a value that is not finite shows as 0.
    const int points = std::isfinite(rounded) ? static_cast<int>(std::clamp(rounded, -2.0e9f, 2.0e9f)) : 0;
    text += " · " + Loc::F("ui.b.common.points", points);
    return text;
}

// While no listed map has this version, a fallback text with a shortened id is returned.
std::string OnlineLobbyScreen::MapTitle(const std::optional<std::string>& versionId) const {
    for (const std::shared_ptr<const LobbyMap>& map : _lobby->Maps) {
        if (map != nullptr && LobbyIds::Same(map->Info.VersionId, versionId)) {
            return map->Title();
        }
    }
    return Loc::F("ui.b.lobby.map_fallback", OnlineScreen::Short(versionId));
}

// --- Text entry -----------------------------------------------------------------------------------------------------

bool OnlineLobbyScreen::PopupTextInput() {
    switch (Platform::Kind()) {
        case PlatformKind::Web:
            return true;
        case PlatformKind::Android:
            return Platform::Phone() != nullptr && Platform::Phone()->TouchKeyboardSupported();
        default:
            return false;
    }
}

std::string_view OnlineLobbyScreen::EntryName(InputKind kind) {
    return TraitsOf(kind).Name;
}

std::string OnlineLobbyScreen::EntryTitle(InputKind kind) {
    return Loc::T(TraitsOf(kind).TitleKey);
}

int OnlineLobbyScreen::EntryLimit(InputKind kind) {
    return TraitsOf(kind).Limit;
}

// Returns a reference to the member itself, so it shows the new text after a SetEntryValue call.
const std::string& OnlineLobbyScreen::EntryValue(InputKind kind) const {
    switch (kind) {
        case InputKind::CreatePassword:
            return _createPassword;
        case InputKind::JoinPassword:
            return _joinPassword;
        default:
            return _code;
    }
}

// The one place where entered text is stored, whichever way it came. The limit is applied here
// again, so it does not depend on the dialog or keyboard keeping to it. No text empties the value.
void OnlineLobbyScreen::SetEntryValue(InputKind kind, const std::optional<std::string>& text) {
    std::string value(Utf16::Cut(text.value_or(std::string()), static_cast<std::size_t>(EntryLimit(kind))));
    switch (kind) {
        case InputKind::CreatePassword:
            _createPassword = std::move(value);
            break;
        case InputKind::JoinPassword:
            _joinPassword = std::move(value);
            break;
        default:
            // Codes are kept in upper case; passwords keep their case.
            _code = TextCase::UpperInvariant(value);
            break;
    }
}

// Counts only this screen's entry fields, so a focused field with another name does not hold back
// the lobby's keys.
bool OnlineLobbyScreen::FieldFocused() const {
    const std::string_view focused = Gui::FocusedField();
    if (focused.empty()) {
        return false;
    }
    return std::any_of(std::begin(Entries), std::end(Entries),
                       [&](const EntryTraits& entry) { return entry.Name == focused; });
}

// Works on a copy, so the shared skin stays unchanged. The copy is made again when the scale moves
// by more than 0.0001, because its font size is in pixels; a reference from an earlier call may
// then be gone.
const GuiStyle& OnlineLobbyScreen::Field() {
    const float scale = UiSkin::Scale();
    if (_field == nullptr || std::abs(_fieldScale - scale) > 1e-4f) {
        auto style = std::make_shared<GuiStyle>(UiSkin::Skin()->TextField);
        style->FontSize = UiSkin::Px(24);
        style->Alignment = TextAnchor::MiddleCenter;
        style->Normal.TextColor = Color::White();
        style->Focused.TextColor = Color::White();
        _field = std::move(style);
        _fieldScale = scale;
    }
    return *_field;
}

void OnlineLobbyScreen::DrawEntry(InputKind kind, const Rect& virtualRect) {
    const UiStyles& st = UiSkin::Styles();
    const EntryTraits& entry = TraitsOf(kind);
    const Rect r = UiSkin::R(virtualRect.X, virtualRect.Y, virtualRect.Width, virtualRect.Height);
    const std::string& value = EntryValue(kind);
    if (PopupTextInput()) {
        const ScreenTexts::Shown& shown = _texts->Shrink(
            SlotEntry + static_cast<std::uint32_t>(kind), TextKey().Add(value), st.Button, r.Width - 12, [&] {
                if (value.empty()) {
                    return EntryTitle(kind);
                }
                // One asterisk per UTF-16 unit, so a character outside the basic plane shows as
                // two.
                return entry.Masked ? std::string(Utf16::Length(value), '*') : value;
            });
        if (_nav.Button(r, shown.Text, *shown.Style)) {
            BeginEntry(kind);
        }
        return;
    }
    // Focused before the field is drawn: a field keeps the focus only when it is drawn after getting it.
    if (_nav.Slot(r)) {
        Gui::FocusField(entry.Name);
    }
    // One buffer for every field, so that a steady frame copies into memory it already has.
    _edit.assign(value);
    const bool changed = entry.Masked ? Gui::PasswordField(r, _edit, entry.Name, entry.Limit, Field())
                                      : Gui::TextField(r, _edit, entry.Name, entry.Limit, Field());
    if (changed) {
        // Stored through the setter, so a code typed in lower case appears in upper case from the
        // next draw on.
        SetEntryValue(kind, _edit);
    }
    // Asked after the field is drawn, since a click on it may have just moved the focus.
    // HandleKeys uses the noted kind to choose between creating and joining.
    const bool focused = Gui::FocusedField() == entry.Name;
    if (focused) {
        _editingKind = kind;
    }
    if (EntryValue(kind).empty() && !focused) {
        _texts->Label(SlotPlaceholder + static_cast<std::uint32_t>(kind), {}, r, st.SmallCenter,
                      [&] { return EntryTitle(kind); });
    }
}

// Opens the browser dialog or the phone keyboard where there is one, and otherwise focuses the
// inline field. The first two deliver their text later, so the value is unchanged on return.
void OnlineLobbyScreen::BeginEntry(InputKind kind) {
    const EntryTraits& entry = TraitsOf(kind);
    const std::string& value = EntryValue(kind);
    if (Platform::Kind() == PlatformKind::Web) {
        // The dialog can outlast the screen. The weak pointer expires together with the screen's
        // flag, and checking it first keeps the callback from using a destroyed object.
        std::weak_ptr<bool> alive = _alive;
        WebBridge::OpenText(EntryTitle(kind), value, entry.Limit, entry.Masked, Loc::T("online.input_ok"),
                            Loc::T("hud.cancel"), [this, alive, kind](std::string text) {
                                if (!alive.expired()) {
                                    SetEntryValue(kind, std::move(text));
                                }
                            });
        return;
    }
    PhoneServices* phone = Platform::Kind() == PlatformKind::Android ? Platform::Phone() : nullptr;
    if (phone != nullptr && phone->TouchKeyboardSupported()) {
        TouchKeyboardRequest request;
        request.Text = value;
        request.Placeholder = EntryTitle(kind);
        request.CharacterLimit = entry.Limit;
        request.AutoCorrect = false;
        request.Multiline = false;
        request.Secure = entry.Masked;
        // Remembered because the keyboard's result carries no kind; PollTextKeyboard stores the
        // text under this one.
        _keyboardKind = kind;
        _textKeyboard = phone->OpenKeyboard(request);
        return;
    }
    // Takes effect only if the field is drawn afterwards, which is why DrawJoin calls this before
    // its fields.
    Gui::FocusField(entry.Name);
}

// Takes over the text once the keyboard reports it as done. Cancelling or losing focus drops the
// keyboard and leaves the old value, and in any other state it stays open for the next pass.
void OnlineLobbyScreen::PollTextKeyboard() {
    if (_textKeyboard == nullptr) {
        return;
    }
    switch (_textKeyboard->State()) {
        case TouchKeyboard::Status::Done:
            SetEntryValue(_keyboardKind, _textKeyboard->Text());
            _textKeyboard.reset();
            break;
        case TouchKeyboard::Status::Canceled:
        case TouchKeyboard::Status::LostFocus:
            _textKeyboard.reset();
            break;
        default:
            break;
    }
}

}  // namespace tarvik
