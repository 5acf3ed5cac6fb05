/*
 * Draws the online hub and turns its button presses into calls on the shared account session,
 * whose profile, busy flag and status the next pass reads back. An open archive or ranking screen
 * takes over both `Draw` and `HandleKeys`, the archive first. Otherwise the header row, the
 * account panel, the map list and the status line are laid out between one `_nav.Begin` and
 * `_nav.End`, so their buttons share one focus ring. The header, storage and status texts and two
 * styles are kept between passes and rebuilt when the language version, the shown message or the
 * UI scale changes.
 */
#include "client/app/screens/online/online_screen.h"

#include <algorithm>

#include "client/app/archive/archive_screen.h"
#include "client/app/archive/art/archive_art.h"
#include "client/app/screens/online/i_online_screen_host.h"
#include "client/app/screens/online/official_map_list.h"
#include "client/app/screens/online/ranking_screen.h"
#include "client/app/screens/online/update_banner.h"
#include "client/net/dev_password_login.h"
#include "client/net/server_config.h"
#include "client/services/archive/archive_snapshot.h"
#include "client/services/online/online_session.h"
#include "client/services/online/player_profile.h"
#include "client/services/online/player_rank.h"
#include "client/services/online/ranking_board.h"
#include "client/ui/input/key_bindings.h"
#include "client/ui/kit/gui_text.h"
#include "client/ui/kit/literal_text.h"
#include "client/ui/kit/text_fit.h"
#include "client/ui/kit/text_wrap.h"
#include "client/ui/kit/ui_skin.h"
#include "client/ui/loc/loc.h"
#include "core/text/utf16.h"
#include "host/gui/gui.h"
#include "host/math/math.h"

namespace tarvik {

namespace {

constexpr Color BackdropColor{0.03f, 0.06f, 0.12f, 0.80f};
constexpr float Margin = 20.0f;
constexpr float TopRow = 12.0f;
constexpr float TopRowHeight = 44.0f;
constexpr float RankingLeft = 184.0f;
// Ends the signed-in header at 20 + 160 = 180, just left of the ranking button at 184; change
// these values together.
constexpr float SignedInHeaderWidth = 160.0f;
constexpr float RankingMax = 180.0f;
constexpr float ArchiveButtonWidth = 120.0f;
/// Screens this narrow have no room for the archive button.
constexpr float ArchiveFromWidth = 620.0f;
constexpr float BackWidth = 130.0f;
constexpr float PanelTop = 70.0f;
/// Space the header row and the status line take from the panels' height.
constexpr float PanelChrome = 140.0f;
constexpr float AccountMax = 380.0f;
// The share applies up to a width of 1000, where 0.38 * 1000 reaches the 380 cap.
constexpr float AccountShare = 0.38f;
/// Account panels at least this high show the roles, the session and the storage line.
constexpr float TallAccount = 380.0f;
constexpr float ChangeWidth = 90.0f;
constexpr float StatusRise = 60.0f;
constexpr int FieldFontPx = 20;
constexpr int ShortIdLength = 8;

// A button that draws and takes input only while `enabled`; true when pressed.
bool NavButton(MenuNav& nav, const Rect& r, std::string_view label, const GuiStyle& style, bool enabled = true) {
    // Combines the flag with the outer state, so a button inside a disabled block stays disabled
    // even with `enabled` true. The outer state is put back afterwards for the controls that
    // follow.
    const bool was = Gui::Enabled();
    Gui::SetEnabled(was && enabled);
    const bool pressed = nav.Button(r, label, style);
    Gui::SetEnabled(was);
    return pressed && enabled && was;
}

}  // namespace

// The other members are built from the member `_session`, not from the parameter, which is already
// moved from. This relies on `_session` being declared before them in the class.
OnlineScreen::OnlineScreen(IOnlineScreenHost& app, std::shared_ptr<OnlineSession> session)
    : _session(std::move(session)),
      _maps(std::make_unique<OnlineMapList>(app, _session)),
      _ranking(std::make_unique<RankingScreen>(_session)),
      _archive(std::make_unique<ArchiveScreen>(_session)) {
    _nav.LeftRightMoves = true;
}

// Defined here because the header only forward-declares the classes held by `unique_ptr`, and
// destroying them needs their full definitions.
OnlineScreen::~OnlineScreen() = default;

// Focus index 0 is the first button `DrawButtons` adds: the ranking button when signed in, else
// the one back to the title.
void OnlineScreen::Show() {
    _visible = true;
    _nav.SetFocus(0);
    _session->OnScreenOpened();
}

// Closes the two inner screens as well, since an open one takes precedence in `Draw` and
// `HandleKeys` and would cover the hub at the next `Show`.
void OnlineScreen::Hide() {
    _visible = false;
    _ranking->Hide();
    _archive->Hide();
    Gui::FocusField({});
}

// The inner screens are tested in the same order as in `Draw`, so the keys go to the screen that
// is visible.
void OnlineScreen::HandleKeys() {
    if (_archive->Visible()) {
        _archive->HandleKeys();
        return;
    }
    if (_ranking->Visible()) {
        _ranking->HandleKeys();
        return;
    }
    const bool typing = !Gui::FocusedField().empty();
    if (KeyBindings::Down(KeyAction::Cancel)) {
        // While the nickname is being edited, the first Cancel only leaves the field; a second one
        // hides the hub.
        if (typing) {
            Gui::FocusField({});
        } else {
            Hide();
        }
        return;
    }
    // The focus ring gets no keys during text entry, so typing a nickname can't also move the
    // focus or press a button.
    if (!typing) {
        _nav.HandleKeys();
    }
}

void OnlineScreen::Draw() {
    if (_archive->Visible()) {
        _archive->Draw();
        return;
    }
    if (_ranking->Visible()) {
        _ranking->Draw();
        return;
    }
    const float w = UiSkin::Width();
    const float h = UiSkin::Height();
    const UiStyles& styles = UiSkin::Styles();
    Gui::DrawTexture(UiSkin::R(0.0f, 0.0f, w, h), *UiSkin::Tex(BackdropColor));
    // Signed out there is no ranking button, so the header may run from 20 to w - 180, which stays
    // 30 units left of the back button.
    const float headerWidth = _session->SignedIn() ? SignedInHeaderWidth : w - 200.0f;
    {
        const Rect r = UiSkin::R(Margin, TopRow, headerWidth, TopRowHeight);
        TextFit::StylePtr fitted;
        const std::string shown = TextFit::Fit(styles.Label, Header(), r.Width, fitted);
        GuiText::Label(r, shown, *fitted);
    }
    _nav.Begin();
    DrawButtons(w);
    const float a = std::min(AccountMax, AccountShare * w);
    DrawAccount(Rect{Margin, PanelTop, a, h - PanelChrome});
    // The list fills what the account panel leaves, with a margin on each side. At w = 1280 the
    // account panel is 380 wide, so the list starts at 420, is 840 wide and ends at 1260. Both
    // panels end at h - 70, 10 units above the status line.
    _maps->Draw(Rect{a + 2.0f * Margin, PanelTop, w - a - 3.0f * Margin, h - PanelChrome}, _nav);
    DrawStatus(w, h);
    _nav.End();
}

// Presses are only noted while the row is drawn and acted on at the end, so opening a screen or
// hiding the hub doesn't change state halfway through the row.
void OnlineScreen::DrawButtons(float w) {
    const UiStyles& styles = UiSkin::Styles();
    bool openRanking = false;
    bool openArchive = false;
    if (_session->SignedIn()) {
        // On narrow screens the button shrinks to stay clear of the back button at w - 150. At w =
        // 500 it is 146 wide and ends at 330, 20 units before 350; from w = 534 on it has its full
        // 180.
        const float rw = std::min(RankingMax, w - 354.0f);
        const std::string label = RankingLabel();
        const Rect r = UiSkin::R(RankingLeft, TopRow, rw, TopRowHeight);
        TextFit::StylePtr fitted;
        const std::string shown = TextFit::Fit(styles.Button, label, r.Width, fitted);
        openRanking = NavButton(_nav, r, shown, *fitted);
        if (w > ArchiveFromWidth) {
            openArchive = NavButton(_nav, UiSkin::R(RankingLeft + rw + 8.0f, TopRow, ArchiveButtonWidth, TopRowHeight),
                                    Loc::T("archive.title"), *styles.Button);
        }
    }
    const bool back =
        NavButton(_nav, UiSkin::R(w - 150.0f, TopRow, BackWidth, TopRowHeight), Loc::T("hud.to_title"), *styles.Button);
    if (openRanking) {
        _ranking->Show();
    }
    if (openArchive) {
        _archive->Show();
    }
    if (back) {
        Hide();
    }
}

// A board that is loaded but has no entry for the player still gives the plain title.
std::string OnlineScreen::RankingLabel() const {
    const std::optional<RankingBoard>& board = _session->Ranking;
    return board.has_value() && board->Me.has_value() ? Loc::F("rank.button_grade", board->Me->Label())
                                                      : Loc::T("rank.title");
}

void OnlineScreen::DrawAccount(const Rect& a) {
    const UiStyles& styles = UiSkin::Styles();
    Gui::Box(UiSkin::R(a.X, a.Y, a.Width, a.Height), {}, *styles.Panel);
    const float x = a.X + 12.0f;
    const float w = a.Width - 24.0f;
    GuiText::Label(UiSkin::R(x, a.Y + 10.0f, w, 30.0f), "<b>" + Loc::T("online.account") + "</b>", *styles.Label);
    const bool was = Gui::Enabled();
    // Locks the account controls while an operation runs, so a second one can't be started from
    // this panel. The previous state is restored before the storage line is drawn.
    Gui::SetEnabled(was && !_session->Busy);
    // The running top edge of the next row; the two drawing methods take it by reference and
    // advance it as they add rows.
    float r = a.Y + 46.0f;
    if (_session->Profile.has_value()) {
        DrawSignedIn(x, r, w, a.Height);
    } else {
        DrawSignedOut(x, r, w);
    }
    Gui::SetEnabled(was);
    if (a.Height >= TallAccount) {
        TextWrap::Label(UiSkin::R(x, a.Y + a.Height - 50.0f, w, 44.0f), Storage(), Wrap());
    }
}

void OnlineScreen::DrawSignedIn(float x, float& r, float w, float h) {
    const UiStyles& styles = UiSkin::Styles();
    const PlayerProfile& profile = *_session->Profile;
    // Copies the profile's nickname into the edit field once per user id. Without this test each
    // pass would overwrite what the player is typing. A different id seeds it again, and the extra
    // flag lets a missing id count as already seeded.
    if (!_nicknameSeeded || _nicknameFor != profile.UserId) {
        _nicknameSeeded = true;
        _nicknameFor = profile.UserId;
        _nickname = profile.Nickname.value_or("");
    }
    {
        const Rect line = UiSkin::R(x, r, w, 28.0f);
        TextFit::StylePtr fitted;
        const std::string text =
            Loc::F("ui.b.online.nickname", LiteralText::Of(profile.Nickname.value_or(std::string())));
        const std::string shown = TextFit::Fit(styles.Label, text, line.Width, fitted);
        GuiText::Label(line, shown, *fitted);
    }
    r += 32.0f;
    // This row exists only once the archive is loaded; the rows below it then move down by 34.
    if (_session->Archive.has_value()) {
        ArchiveArt::Draw(UiSkin::V(x, r, 28.0f, 28.0f), _session->Archive->RankCode);
        GuiText::Label(UiSkin::R(x + 34.0f, r + 2.0f, w - 34.0f, 24.0f),
                       Loc::F("archive.career_level", _session->Archive->Level), *styles.Small);
        r += 34.0f;
    }
    // The field is drawn straight through `Gui`, not through `_nav`, so it is no stop of the focus
    // ring. It ends 6 units before the change button.
    Gui::TextField(UiSkin::R(x, r, w - ChangeWidth - 6.0f, 44.0f), _nickname, NicknameField, NicknameMax, Field());
    const bool change =
        NavButton(_nav, UiSkin::R(x + w - ChangeWidth, r, ChangeWidth, 44.0f), Loc::T("online.change"), *styles.Button);
    r += 52.0f;
    // `h` is the height of the account panel, not of the screen: the panel is 140 lower than the
    // screen, so these lines appear from a screen height of 520.
    if (h >= TallAccount) {
        std::string roles;
        for (const std::string& role : profile.Roles) {
            roles += (roles.empty() ? "" : ", ") + role;
        }
        const Rect rolesRect = UiSkin::R(x, r, w, 24.0f);
        TextFit::StylePtr fitted;
        std::string shown =
            TextFit::Fit(styles.Small, Loc::F("ui.b.online.roles", LiteralText::Of(roles)), rolesRect.Width, fitted);
        GuiText::Label(rolesRect, shown, *fitted);
        const Rect sessionRect = UiSkin::R(x, r + 26.0f, w, 24.0f);
        shown = TextFit::Fit(styles.Small,
                             Loc::F("ui.b.online.session", LiteralText::Of(Short(profile.GameSessionId)),
                                    LiteralText::Of(Short(profile.UserId))),
                             sessionRect.Width, fitted);
        GuiText::Label(sessionRect, shown, *fitted);
        r += 60.0f;
    }
    const bool signOut = NavButton(_nav, UiSkin::R(x, r, w, 50.0f), Loc::T("online.sign_out"), *styles.Button);
    const bool signOutAll =
        NavButton(_nav, UiSkin::R(x, r + 58.0f, w, 50.0f), Loc::T("online.sign_out_all"), *styles.Button);
    // The session calls come after the last use of `profile`, which refers into the session's
    // optional and would dangle if a call cleared it.
    if (change) {
        _session->SaveNickname(_nickname);
    }
    if (signOut) {
        _session->Logout(false);
    } else if (signOutAll) {
        _session->Logout(true);
    }
}

void OnlineScreen::DrawSignedOut(float x, float& r, float w) {
    const UiStyles& styles = UiSkin::Styles();
    TextWrap::Label(UiSkin::R(x, r, w, 52.0f), Loc::T("online.sign_in_hint"), Wrap());
    r += 58.0f;
    bool reconnect = false;
    // With a retry on offer the reconnect button takes the first slot and sign-in moves down by
    // 58; otherwise sign-in stands there itself.
    if (_session->CanRetryResume) {
        reconnect = NavButton(_nav, UiSkin::R(x, r, w, 50.0f), Loc::T("online.reconnect"), *styles.Button);
        r += 58.0f;
    }
    const bool signIn = NavButton(_nav, UiSkin::R(x, r, w, 60.0f), Loc::T("online.sign_in"), *styles.Big);
    if (reconnect) {
        _session->RetryResume();
    } else if (signIn) {
        _session->Login(false);
    }
}

void OnlineScreen::DrawStatus(float w, float h) {
    const UiStyles& styles = UiSkin::Styles();
    const float reserve = UpdateBanner::FooterReserve;
    TextWrap::Label(UiSkin::R(Margin, h - StatusRise, w - 180.0f - reserve, 44.0f), StatusLine(), Wrap());
    // The cancel button is added to the ring only while an operation runs. It is drawn outside the
    // block that `DrawAccount` disables, so it still takes input while the account controls are
    // locked. The text to its left ends 10 units before it.
    if (_session->Busy && NavButton(_nav, UiSkin::R(w - 150.0f - reserve, h - StatusRise, BackWidth, 44.0f),
                                    Loc::T("hud.cancel"), *styles.Button)) {
        _session->Cancel();
    }
}

// Rebuilds the line when the language version, the busy state or the source message differs from
// the last build, else returns the kept string. The reference points at a member whose text the
// next rebuild replaces, so copy it to keep it.
const std::string& OnlineScreen::StatusLine() {
    const bool busy = _session->Busy;
    const LocMessage& from = busy ? _session->BusyLabel : _session->Status;
    if (_statusLoc != Loc::Version() || _statusBusy != busy || !(_statusFrom == from)) {
        _statusLoc = Loc::Version();
        _statusBusy = busy;
        _statusFrom = from;
        // The status carries the server's words and the player's nickname: shown as written, never as markup.
        _statusLine =
            busy ? "<color=#ffd24d>" + LiteralText::Of(from.Text()) + "...</color>" : LiteralText::Of(from.Text());
    }
    return _statusLine;
}

// Shares `_textLoc` with `Storage`: a language change noticed here also drops the storage text,
// because after this call the version no longer shows that it is stale.
const std::string& OnlineScreen::Header() {
    if (!_header.has_value() || _textLoc != Loc::Version()) {
        _textLoc = Loc::Version();
        _storage.reset();
        std::string header = "<b>" + Loc::T("online.online_play") + "</b>";
        if (DevPasswordLogin::DevFeatures()) {
            const ServerConfig& config = ServerConfig::Current();
            // Environment and address go through `LiteralText` because the surrounding string
            // contains markup.
            header += "  <size=" + std::to_string(UiSkin::Px(15.0f)) + ">" + LiteralText::Of(config.environment) +
                      " · " + LiteralText::Of(config.ApiBase()) + "</size>";
        }
        _header = std::move(header);
    }
    return *_header;
}

// Calls `Header` only for its side effect of clearing `_storage` after a language change; without
// it this text could stay in the old language.
const std::string& OnlineScreen::Storage() {
    (void)Header();
    if (!_storage.has_value()) {
        std::string storage = Loc::T("ui.b.online.storage");
        if (DevPasswordLogin::DevFeatures()) {
            storage += " (" + _session->TokenProtection() + ")";
        }
        _storage = std::move(storage);
    }
    return *_storage;
}

void OnlineScreen::EnsureStyles() {
    const float scale = UiSkin::Scale();
    // The pixel font size depends on the UI scale, so both styles are rebuilt when it changes.
    if (_field != nullptr && _wrap != nullptr && Math::Approximately(scale, _fieldScale)) {
        return;
    }
    _fieldScale = scale;
    // Works on copies, so the shared skin styles keep their own size, colours and wrapping.
    auto field = std::make_shared<GuiStyle>(UiSkin::Skin()->TextField);
    field->FontSize = UiSkin::Px(static_cast<float>(FieldFontPx));
    field->Alignment = TextAnchor::MiddleLeft;
    field->Normal.TextColor = Color::White();
    field->Focused.TextColor = Color::White();
    _field = std::move(field);
    auto wrap = std::make_shared<GuiStyle>(*UiSkin::Styles().Small);
    wrap->WordWrap = true;
    _wrap = std::move(wrap);
}

// The reference stays valid until a scale change makes `EnsureStyles` replace the style; fetch it
// again for each pass.
const GuiStyle& OnlineScreen::Field() {
    EnsureStyles();
    return *_field;
}

const GuiStyle& OnlineScreen::Wrap() {
    EnsureStyles();
    return *_wrap;
}

// A missing id and an empty one both give "-", the empty one through the overload below.
std::string OnlineScreen::Short(const std::optional<std::string>& id) {
    return id.has_value() ? Short(std::string_view(*id)) : std::string("-");
}

std::string OnlineScreen::Short(std::string_view id) {
    if (id.empty()) {
        return "-";
    }
    // Length and cut both count UTF-16 units rather than bytes. An id of exactly 8 comes back
    // whole, while "a1b2c3d4e5" becomes "a1b2c3d4".
    if (Utf16::Length(id) <= static_cast<std::size_t>(ShortIdLength)) {
        return std::string(id);
    }
    return std::string(Utf16::Cut(id, ShortIdLength));
}

}  // namespace tarvik
