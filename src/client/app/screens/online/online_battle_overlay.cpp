/*
 * Draws what lies over an online match (status strip with reconnect banner, a blocking or
 * take-over prompt, the match menu) and a separate full-screen page for connecting. Conditions are
 * read afresh from the match client and the battle view; the overlay itself remembers whether the
 * menu is open, whether a forfeit is armed, the choice to just watch, and the strip's built text.
 * In a frame, Shield comes before the match's own controls and disables them when the menu or a
 * prompt covers them, and Draw comes after and enables input again for the overlay. HandleKeys
 * follows the same precedence as Draw, menu before prompt, and returns true when the keys must not
 * reach the battle. Menu and prompt have separate focus rings.
 */
#include "client/app/screens/online/online_battle_overlay.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "client/app/battle/battle_controller.h"
#include "client/app/battle/hud_model.h"
#include "client/app/chat/chat_texts.h"
#include "client/app/hud/battle_hud.h"
#include "client/app/hud/overlays.h"
#include "client/app/hud/seat_list.h"
#include "client/app/hud/turn_timer_view.h"
#include "client/app/hud/weapon_picker.h"
#include "client/app/screens/online/i_online_battle_view.h"
#include "client/app/screens/online/i_online_screen_host.h"
#include "client/match/session/battle_session.h"
#include "client/services/online/chat/chat_client.h"
#include "client/services/online/match/match_model.h"
#include "client/services/online/match/online_match_client.h"
#include "client/services/online/realtime/realtime_channel.h"
#include "client/ui/input/key_bindings.h"
#include "client/ui/kit/gui_text.h"
#include "client/ui/kit/literal_text.h"
#include "client/ui/kit/text_fit.h"
#include "client/ui/kit/text_wrap.h"
#include "client/ui/kit/ui_skin.h"
#include "client/ui/loc/loc.h"
#include "core/battle/state/battle_state.h"
#include "core/contracts/game_command.h"
#include "host/gui/gui.h"

namespace tarvik {

namespace {

constexpr Color StripColor{0.0f, 0.0f, 0.0f, 0.5f};
constexpr Color BannerColor{0.55f, 0.25f, 0.05f, 0.90f};
constexpr Color ConnectingColor{0.03f, 0.06f, 0.12f, 1.0f};
constexpr float StripWidth = 262.0f;
// Distance from the screen's right edge to the strip's left side: with a width of 262 it leaves a
// margin of 8. StripBounds also uses it as the step to the left.
constexpr float StripRight = 270.0f;
constexpr float LineHeight = 20.0f;
constexpr float BannerHeight = 46.0f;
constexpr int RedSeconds = 10;
// The modulus StepMode wraps by, giving values 0 to 2. It has to match the number of ChatMode
// values, counted from 0.
constexpr int ChatModes = 3;
constexpr float MenuButtonWidth = 320.0f;

// A button of a focus ring that takes input only while `enabled`.
bool NavButton(MenuNav& nav, const Rect& r, std::string_view label, const GuiStyle& style, bool enabled = true) {
    // Enabled state is narrowed for this one button and then restored. The result is masked too,
    // so a press on a disabled button has no effect, as with the take-over button while a claim is
    // running.
    const bool was = Gui::Enabled();
    Gui::SetEnabled(was && enabled);
    const bool pressed = nav.Button(r, label, style);
    Gui::SetEnabled(was);
    return pressed && enabled && was;
}

// Seconds left in whole seconds, rounded up; 0 for the past.
int WholeSeconds(double seconds) {
    // Rounds up so that the clock shows 0 only when time is out: 4.2 gives 5, -3 gives 0. The
    // limit is applied before the cast because converting a double beyond int's range is
    // undefined. NaN would come out as 0, so callers test for it first.
    const double up = std::max(0.0, std::ceil(seconds));
    return up >= static_cast<double>(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max()
                                                                      : static_cast<int>(up);
}

void Fill(const Rect& r, Color c) {
    Gui::DrawTexture(r, *UiSkin::Tex(c));
}

}  // namespace

OnlineBattleOverlay::OnlineBattleOverlay(IOnlineScreenHost& app, IOnlineBattleView& ob) : _app(app), _ob(ob) {}

OnlineMatchClient& OnlineBattleOverlay::Client() const {
    return _ob.Client();
}

// States that the player cannot clear from inside the match: the prompt then offers nothing but
// the way to the lobby.
bool OnlineBattleOverlay::Blocked() const {
    const OnlineMatchClient& c = _ob.Client();
    return c.UpgradeRequired || c.LoginLost || c.FatalError.has_value();
}

// The choice holds only while ClaimPrompts still equals the value stored by WatchOnly. Chosen at
// 2, it lapses when the client reaches 3, and the prompt appears again without anything having to
// reset _spectateChosen.
bool OnlineBattleOverlay::WatchingOnly() const {
    const OnlineMatchClient& c = _ob.Client();
    return _spectateChosen && _spectatePrompt == c.ClaimPrompts && c.NeedsClaim && c.Active();
}

// A blocked client prompts whether or not the match is active; the take-over question needs an
// active match and no standing choice to watch.
bool OnlineBattleOverlay::Prompting() const {
    const OnlineMatchClient& c = _ob.Client();
    return Blocked() || (c.NeedsClaim && c.Active() && !WatchingOnly());
}

// Either sign is enough: the client's link is reconnecting, or a realtime channel exists and is
// retrying.
bool OnlineBattleOverlay::ReconnectBanner() const {
    const OnlineMatchClient& c = _ob.Client();
    const bool retrying = c.Realtime() != nullptr && c.Realtime()->State() == ChannelState::Retrying;
    return c.Link == LinkState::Reconnecting || retrying;
}

bool OnlineBattleOverlay::Covering() const {
    return _menuOpen || Prompting();
}

void OnlineBattleOverlay::OpenMenu() {
    // Disarms a forfeit left half confirmed when the menu was last closed, so one press after
    // reopening cannot give up the match.
    _confirmSurrender = false;
    _menuOpen = true;
}

// Tries menu, watching and prompt in that order, and the first that applies decides. An open menu
// or prompt takes all keys, even those that do nothing in it.
bool OnlineBattleOverlay::HandleKeys() {
    if (_menuOpen) {
        if (KeyBindings::Down(KeyAction::Cancel)) {
            _menuOpen = false;
        } else {
            _menu.HandleKeys();
        }
        return true;
    }
    // While watching there is no prompt, so Confirm alone is taken, as the keyboard's way to the
    // claim button under the strip. Other keys fall through and return false.
    if (WatchingOnly() && !Blocked() && KeyBindings::Down(KeyAction::Confirm)) {
        _ob.Client().ClaimControl();
        return true;
    }
    if (!Prompting()) {
        return false;
    }
    // Cancel does not dismiss a prompt; it opens the menu on top of it. Closing the menu shows the
    // prompt again if its cause remains.
    if (KeyBindings::Down(KeyAction::Cancel)) {
        OpenMenu();
    } else {
        _prompt.HandleKeys();
    }
    return true;
}

// Call before the content under the overlay is drawn. It leaves the GUI disabled, and the matching
// enable is in Draw, so the two belong to the same frame.
void OnlineBattleOverlay::Shield() {
    if (Covering()) {
        Gui::SetEnabled(false);
    }
}

void OnlineBattleOverlay::Draw(bool statusStrip) {
    // Taken before DrawStatus, whose claim button can act on the client, so it reflects the state
    // at the start of the overlay's drawing.
    const bool covering = Covering();
    if (statusStrip) {
        DrawStatus();
    }
    // Counts frames in which the reconnect condition holds, even if the strip was not asked for or
    // gave way to the weapon list.
    if (ReconnectBanner()) {
        ++_reconnectBannerFrames;
    }
    // What lay under the menu or the prompt was drawn disabled (Shield); the overlay's own controls take input.
    if (covering) {
        Gui::SetEnabled(true);
    }
    if (_menuOpen) {
        DrawMenu();
    } else if (Prompting()) {
        DrawPrompt();
    }
}

// The state the player sees, which may differ from the model's. An existing controller decides
// alone: if it shows no state the result is null and the session is not asked. The pointer is
// borrowed from its owner, so it is for use at once and not for keeping.
const BattleState* OnlineBattleOverlay::ShownState() const {
    if (const BattleController* controller = _ob.Controller()) {
        return controller->Shown().get();
    }
    if (const BattleSession* session = _ob.Session()) {
        return session->State().get();
    }
    return nullptr;
}

// Only the success of the query matters here; the two times are discarded. When it is true the
// strip leaves out its own clock.
bool OnlineBattleOverlay::HudTurnTimer() const {
    const BattleController* controller = _ob.Controller();
    if (controller == nullptr) {
        return false;
    }
    float left = 0.0f;
    float total = 0.0f;
    return controller->TryGetTurnTime(left, total);
}

// Builds the turn and clock lines; both stay empty without a battle, and DrawStatus then shows the
// link line alone.
OnlineBattleOverlay::StatusLines OnlineBattleOverlay::MatchModelInfo() const {
    StatusLines lines;
    const MatchModel* model = _ob.Model();
    if (model == nullptr || model->Battle == nullptr) {
        return lines;
    }
    const BattleState* shown = ShownState();
    const BattleState& state = shown != nullptr ? *shown : *model->Battle;
    const BattleController* controller = _ob.Controller();
    const bool replaying = controller != nullptr && controller->Hud().IsReplaying();
    // The order matters: while the view lags behind or replays, the line says so even if the model
    // has already ended, so the result is not given away before it is shown.
    if (!_ob.CaughtUp() || replaying) {
        lines.Turn = Loc::T("ui.b.overlay.replaying");
    } else if (model->IsEnded()) {
        lines.Turn = Loc::T("hud.match_over");
    } else if (model->IsShop()) {
        lines.Turn = Loc::T("match.shop");
    } else if (state.CurrentSeat == _ob.MySeat()) {
        lines.Turn = "<b>" + Loc::T("hud.my_turn") + "</b>";
    } else {
        lines.Turn = Loc::F("ui.b.overlay.seat_turn", LiteralText::Of(_ob.SeatName(state.CurrentSeat)));
    }
    // Wraps whichever line was chosen above, and the sending note is then added behind the wrapped
    // text.
    if (_ob.Spectating()) {
        lines.Turn = Loc::F("ui.b.overlay.spectating_forfeit", lines.Turn);
    }
    if (_ob.Client().Pending != nullptr) {
        lines.Turn += Loc::T("ui.b.overlay.sending");
    }
    const double seconds = _ob.DeadlineSeconds();
    // NaN stands for no deadline and leaves the clock empty. With one, 10.2 seconds shows 11 in
    // the normal colour and 10.0 shows 10 in red.
    if (!std::isnan(seconds) && !model->IsEnded()) {
        const double up = std::max(0.0, std::ceil(seconds));
        const int n = up >= static_cast<double>(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max()
                                                                                 : static_cast<int>(up);
        lines.Clock = Loc::F("hud.time_left", n);
        if (n <= RedSeconds) {
            lines.Clock = "<color=#ff9090>" + lines.Clock + "</color>";
        }
    }
    return lines;
}

// A cheap summary of what the strip says, compared each frame in place of building the text. Its
// branches must stay in step with MatchModelInfo: a condition added there needs a value here, or
// the old text stays on screen.
OnlineBattleOverlay::StripKey OnlineBattleOverlay::StripKeyNow(bool hudTimer) const {
    const OnlineMatchClient& c = _ob.Client();
    StripKey key;
    key.Link = static_cast<int>(c.Link);
    // Makes the strip rebuild when the localisation's version changes, though nothing in the match
    // did.
    key.Loc = Loc::Version();
    key.Pending = c.Pending != nullptr;
    key.Spectating = _ob.Spectating();
    const MatchModel* model = _ob.Model();
    if (model == nullptr || model->Battle == nullptr) {
        return key;
    }
    const BattleState* shown = ShownState();
    key.Seat = (shown != nullptr ? *shown : *model->Battle).CurrentSeat;
    const BattleController* controller = _ob.Controller();
    if (!_ob.CaughtUp() || (controller != nullptr && controller->Hud().IsReplaying())) {
        // Numbers 1 to 5 stand for the branches of MatchModelInfo in the same order: replaying,
        // ended, shop, own turn, another seat's turn.
        key.Turn = 1;
    } else if (model->IsEnded()) {
        key.Turn = 2;
    } else if (model->IsShop()) {
        key.Turn = 3;
    } else {
        key.Turn = key.Seat == _ob.MySeat() ? 4 : 5;
    }
    const double seconds = _ob.DeadlineSeconds();
    // Whole seconds keep the key equal between ticks: 9.8 and 9.1 both give 10, so the text is
    // rebuilt about once a second. With the HUD's timer running the clock stays out of the key and
    // causes no rebuilds.
    if (!hudTimer && !std::isnan(seconds) && !model->IsEnded()) {
        key.Clock = WholeSeconds(seconds);
    }
    return key;
}

void OnlineBattleOverlay::DrawStatus() {
    const OnlineMatchClient& c = _ob.Client();
    const bool hudTimer = HudTurnTimer();
    // The strip is drawn in every frame of the match: its text is made again only when what it says changed.
    const StripKey key = StripKeyNow(hudTimer);
    // _stripBuilt forces the first build, when the stored key could happen to equal the current
    // one.
    if (!_stripBuilt || !(key == _stripKey)) {
        _stripBuilt = true;
        _stripKey = key;
        StatusLines info = MatchModelInfo();
        if (hudTimer) {
            info.Clock.clear();
        }
        switch (c.Link) {
            case LinkState::Live:
                _stripText = "<color=#7CFC7C>●</color> " + Loc::T("online.live");
                break;
            case LinkState::Polling:
                _stripText = "<color=#ffd24d>●</color> " + Loc::T("online.unstable");
                break;
            default:
                _stripText = "<color=#ff9090>●</color> " + Loc::T("online.connecting");
                break;
        }
        // The line count must be settled before StripBounds is called, since it sets the strip's
        // height: three lines give 8 + 3 * 20 = 68.
        _stripLines = 1;
        if (!info.Turn.empty()) {
            _stripText += "\n" + info.Turn;
            ++_stripLines;
        }
        if (!info.Clock.empty()) {
            _stripText += "\n" + info.Clock;
            ++_stripLines;
        }
    }
    const std::string& text = _stripText;
    const Rect place = StripBounds();
    float x = place.X;
    float y = place.Y;
    const float height = place.Height;
    // The weapon list is modal: the strip does not lie over it, and shows again when the list closes.
    BattleHud* hud = _app.Hud();
    if (hud != nullptr && hud->Picker().Open) {
        // The whole column is tested, not just the strip: 68 high with a banner is 68 + 4 + 46 =
        // 118. On an overlap the return also leaves out the banner and the claim button below.
        const float column = height + (ReconnectBanner() ? 4.0f + BannerHeight : 0.0f);
        if (Rect{x, y, StripWidth, column}.Overlaps(WeaponPicker::Bounds(UiSkin::Width(), UiSkin::Height()))) {
            return;
        }
    }
    const UiStyles& styles = UiSkin::Styles();
    // The strip takes no touches, but the tanks' tags and the battle's messages keep off it as off the HUD's panels.
    const Rect strip = UiSkin::Cover(x, y, StripWidth, height);
    Fill(strip, StripColor);
    GuiText::Label(strip, text, *styles.TinyCenter);
    y += height + 4.0f;
    if (ReconnectBanner()) {
        const Rect banner = UiSkin::Cover(x, y, StripWidth, BannerHeight);
        Fill(banner, BannerColor);
        // Two short lines fit the banner; a long text is wrapped rather than run past its edges.
        TextWrap::Label(banner, Loc::T(c.Pending != nullptr ? "ui.b.overlay.lost_pending" : "ui.b.overlay.lost"),
                        *styles.TinyCenter);
        // The banner's 46 plus a gap of 4, so the claim button starts below it; without a banner
        // the button moves up.
        y += 50.0f;
    }
    if (WatchingOnly() && !Blocked()) {
        const bool claiming = c.Claiming();
        const std::string label = Loc::T(claiming ? "ui.b.overlay.claiming" : "ui.b.overlay.watching_claim");
        const Rect r = UiSkin::R(x, y, StripWidth, 40.0f);
        TextFit::StylePtr fitted;
        const std::string shown = TextFit::Fit(styles.Button, label, r.Width, fitted);
        // This button stands outside the focus rings. A press while a claim is already running is
        // ignored, so it sends no second one.
        if (GuiText::Button(r, shown, *fitted) && !claiming) {
            _ob.Client().ClaimControl();
        }
    }
}

// Gives the strip's place in UI units, using the line count of the last built text.
Rect OnlineBattleOverlay::StripBounds() const {
    const float w = UiSkin::Width();
    const float h = UiSkin::Height();
    const float height = 8.0f + LineHeight * static_cast<float>(_stripLines);
    // The right-hand column, under the seat list. Without a state to measure, the list is taken as
    // a header and one row.
    float x = w - StripRight;
    const BattleState* state = ShownState();
    if (state == nullptr && _ob.Model() != nullptr) {
        state = _ob.Model()->Battle.get();
    }
    const float y =
        (state != nullptr ? SeatList::Height(*state) : SeatList::HeaderHeight + SeatList::RowHeight) + 14.0f;
    BattleHud* hud = _app.Hud();
    // When the strip would lie over the HUD's turn timer it moves one column to the left, but not
    // past 8: on a width of 1280 it goes from 1010 to 740, on 500 from 230 to 8.
    if (HudTurnTimer() && hud != nullptr && !hud->Picker().Open &&
        Rect{x, y, StripWidth, height}.Overlaps(TurnTimerView::Bounds(w, h))) {
        x = std::max(8.0f, x - StripRight);
    }
    return {x, y, StripWidth, height};
}

// Fills the whole screen and uses the prompt's focus ring for its buttons.
void OnlineBattleOverlay::DrawConnecting() {
    const OnlineMatchClient& c = _ob.Client();
    const UiStyles& styles = UiSkin::Styles();
    const glm::vec2 screen = Gui::ScreenSize();
    Fill({0.0f, 0.0f, screen.x, screen.y}, ConnectingColor);
    const Rect p = Overlays::CenterPanel(520.0f, 220.0f);
    const bool blocked = Blocked();
    // A retry is offered after at least one failed sync, and not for a blocked client, where
    // trying again is no choice on this page.
    const bool retrying = !blocked && c.Link == LinkState::Reconnecting && c.SyncFailures() >= 1;
    std::string text;
    // A fatal error's own text comes first here, while DrawPrompt puts the upgrade and login cases
    // before it. Otherwise the message depends on whether the map is there yet.
    if (c.FatalError.has_value()) {
        text = *c.FatalError;
    } else if (c.UpgradeRequired) {
        text = Loc::T("error.client_outdated");
    } else if (c.LoginLost) {
        text = Loc::T("error.session_expired");
    } else if (retrying) {
        text = Loc::F("online.retrying", c.SyncFailures());
    } else {
        text = Loc::T(c.Map != nullptr ? "ui.b.overlay.syncing" : "ui.b.overlay.loading_match");
    }
    GuiText::Label(UiSkin::V(p.X, p.Y + 0.12f * p.Height, p.Width, 0.45f * p.Height),
                   "<b>" + Loc::T("ui.b.overlay.connect_title") + "</b>\n" + text, *styles.Center);
    const float w = UiSkin::Width();
    // The bottom of a centred panel 220 high, less 70: on a height of 720 that is 470 - 70 = 400,
    // and a button of 50 ends 20 above the panel's edge.
    const float b = (UiSkin::Height() + 220.0f) / 2.0f - 70.0f;
    _prompt.Begin();
    bool retry = false;
    bool leave = false;
    if (retrying) {
        // Retry is drawn first and so comes first in the ring, though it stands on the right. The
        // pair is symmetrical about the middle with 16 units between.
        retry = NavButton(_prompt, UiSkin::R(w / 2.0f + 8.0f, b, 220.0f, 50.0f), Loc::T("ui.b.overlay.retry_now"),
                          *styles.Button);
        leave = NavButton(_prompt, UiSkin::R(w / 2.0f - 228.0f, b, 220.0f, 50.0f), Loc::T("online.to_lobby"),
                          *styles.Button);
    } else {
        leave = NavButton(_prompt, UiSkin::R((w - 220.0f) / 2.0f, b, 220.0f, 50.0f), Loc::T("online.to_lobby"),
                          *styles.Button);
    }
    _prompt.End();
    // Presses are collected while the ring is open and carried out after End, so no action runs in
    // the middle of a pass.
    if (retry) {
        _ob.Client().RetryNow();
    }
    if (leave) {
        _app.LeaveOnlineMatch();
    }
}

// The texts and the buttons are chosen by the same conditions: the last branch, control on another
// device, is reached when the client is not blocked.
void OnlineBattleOverlay::DrawPrompt() {
    const OnlineMatchClient& c = _ob.Client();
    const UiStyles& styles = UiSkin::Styles();
    const Rect p = Overlays::CenterPanel(560.0f, 230.0f);
    std::string title;
    std::string body;
    if (c.UpgradeRequired) {
        title = Loc::T("update.required");
        body = Loc::T("ui.b.overlay.upgrade_body");
    } else if (c.LoginLost) {
        title = Loc::T("ui.b.overlay.login_lost");
        body = Loc::T("ui.b.overlay.login_lost_body");
    } else if (c.FatalError.has_value()) {
        title = Loc::T("ui.b.overlay.match_error");
        body = *c.FatalError;
    } else {
        title = Loc::T("online.other_device");
        body = Loc::T("online.other_device_body");
    }
    GuiText::Label(UiSkin::V(p.X + 16.0f, p.Y + 10.0f, p.Width - 32.0f, 0.55f * p.Height),
                   "<b>" + title + "</b>\n" + body, *styles.SmallWrap);
    const float w = UiSkin::Width();
    // Same reckoning as on the connecting page, for a panel of 230: a height of 720 gives 475 - 70
    // = 405.
    const float b = (UiSkin::Height() + 230.0f) / 2.0f - 70.0f;
    _prompt.Begin();
    bool leave = false;
    bool claim = false;
    bool watch = false;
    if (Blocked()) {
        leave =
            NavButton(_prompt, UiSkin::R(w / 2.0f - 110.0f, b, 220.0f, 52.0f), Loc::T("online.to_lobby"), *styles.Big);
    } else {
        const bool claiming = c.Claiming();
        const Rect takeRect = UiSkin::R(w / 2.0f - 228.0f, b, 220.0f, 52.0f);
        // Shared by both buttons: the first must be drawn before the second call to Fit puts its
        // own style in here.
        TextFit::StylePtr fitted;
        const std::string take = TextFit::Fit(
            styles.Big, Loc::T(claiming ? "ui.b.overlay.claiming" : "online.take_over"), takeRect.Width, fitted);
        // Disabled while a claim is running, with a label that says so; just watching remains
        // possible meanwhile.
        claim = NavButton(_prompt, takeRect, take, *fitted, !claiming);
        const Rect watchRect = UiSkin::R(w / 2.0f + 8.0f, b, 220.0f, 52.0f);
        const std::string watchText = TextFit::Fit(styles.Button, Loc::T("online.just_watch"), watchRect.Width, fitted);
        watch = NavButton(_prompt, watchRect, watchText, *fitted);
    }
    _prompt.End();
    if (claim) {
        _ob.Client().ClaimControl();
    } else if (watch) {
        WatchOnly();
    }
    if (leave) {
        _app.LeaveOnlineMatch();
    }
}

// Draws the menu and acts on at most one press, after all its controls are in the ring.
void OnlineBattleOverlay::DrawMenu() {
    const OnlineMatchClient& c = _ob.Client();
    const UiStyles& styles = UiSkin::Styles();
    Overlays::Backdrop();
    const float w = UiSkin::Width();
    // The backdrop hides the whole match: nothing under it takes a touch in the next frame either.
    (void)UiSkin::R(0.0f, 0.0f, w, UiSkin::Height());
    const Rect p = Overlays::CenterPanel(420.0f, 446.0f);
    GuiText::Label(UiSkin::V(p.X, p.Y + 6.0f, p.Width, 36.0f), "<b>" + Loc::T("ui.b.overlay.menu_title") + "</b>",
                   *styles.Center);
    const float x = (w - MenuButtonWidth) / 2.0f;
    // Top of the button column. Rows follow at offsets 56, 110, 164, 218 and 272, and the note
    // ends at 326 + 64 = 390, or 436 from the panel's top, inside its 446. Another row needs a
    // higher panel.
    const float a = p.Y + 46.0f;
    _menu.Begin();
    const bool resume = NavButton(_menu, UiSkin::R(x, a, MenuButtonWidth, 50.0f), Loc::T("hud.resume"), *styles.Big);
    const bool guide =
        NavButton(_menu, UiSkin::R(x, a + 56.0f, MenuButtonWidth, 48.0f), Loc::T("settings.controls"), *styles.Button);
    const bool display =
        NavButton(_menu, UiSkin::R(x, a + 110.0f, MenuButtonWidth, 48.0f), Loc::T("settings.display"), *styles.Button);
    // Must stay between Begin and End, because its stepper joins the menu's ring, here between
    // display and forfeit.
    DrawChatMode(x, a + 164.0f, MenuButtonWidth);
    // Forfeiting needs an active match in which this device has control and still plays, and no
    // command waiting for its answer.
    const bool canForfeit = c.Active() && !_ob.Spectating() && !c.NeedsClaim && c.Pending == nullptr;
    const Rect forfeitRect = UiSkin::R(x, a + 218.0f, MenuButtonWidth, 48.0f);
    const std::string forfeitText = Loc::T(_confirmSurrender ? "online.forfeit_confirm" : "hud.forfeit");
    const bool forfeit = NavButton(_menu, forfeitRect, forfeitText,
                                   *TextFit::Style(styles.Button, forfeitText, forfeitRect.Width), canForfeit);
    const bool canQuit = _app.CanQuit();
    // With a quit button the row is split into 156 + 8 + 156 = 320, the full width; otherwise
    // leaving takes the whole row and has a longer label key.
    const float q = canQuit ? 156.0f : MenuButtonWidth;
    const Rect leaveRect = UiSkin::R(x, a + 272.0f, q, 48.0f);
    const std::string leaveText = Loc::T(canQuit ? "online.to_lobby" : "online.to_lobby_keep");
    const bool leave =
        NavButton(_menu, leaveRect, leaveText, *TextFit::Style(styles.Button, leaveText, leaveRect.Width));
    bool quit = false;
    if (canQuit) {
        const Rect quitRect = UiSkin::R(x + q + 8.0f, a + 272.0f, q, 48.0f);
        const std::string quitText = Loc::T("update.quit");
        quit = NavButton(_menu, quitRect, quitText, *TextFit::Style(styles.Button, quitText, quitRect.Width));
    }
    _menu.End();
    GuiText::Label(UiSkin::V(p.X + 24.0f, a + 326.0f, p.Width - 48.0f, 64.0f), Loc::T("online.leave_note"),
                   *styles.SmallWrap);
    // The guide and the display settings close the menu before they open. Forfeit leaves that to
    // Surrender, which keeps the menu up after the first press.
    if (resume) {
        _menuOpen = false;
    } else if (guide) {
        _menuOpen = false;
        _app.OpenGuide();
    } else if (display) {
        _menuOpen = false;
        _app.OpenDisplaySettings();
    } else if (forfeit) {
        Surrender();
    } else if (leave) {
        _app.LeaveOnlineMatch();
    } else if (quit) {
        _app.QuitGame();
    }
}

void OnlineBattleOverlay::DrawChatMode(float x, float y, float w) {
    const UiStyles& styles = UiSkin::Styles();
    ChatClient* chat = _app.Chat();
    // Without a chat client the stepper still takes its place, showing All and disabled, so the
    // menu's layout does not change.
    const ChatMode mode = chat != nullptr ? chat->Mode : ChatMode::All;
    const bool was = Gui::Enabled();
    Gui::SetEnabled(was && chat != nullptr);
    const int step = _menu.Stepper(UiSkin::R(x, y, w, 48.0f),
                                   Loc::F("ui.b.overlay.chat_mode", ChatTexts::ModeLabel(mode)), *styles.SmallCenter);
    Gui::SetEnabled(was);
    if (step != 0 && chat != nullptr) {
        chat->SetMode(StepMode(mode, step));
    }
}

ChatMode OnlineBattleOverlay::StepMode(ChatMode mode, int d) {
    // The remainder in C++ keeps the sign, so stepping back needs a correction: from 0 with -1 it
    // is -1, which becomes 2. Forward from 2 gives 3 % 3 = 0.
    const int next = (static_cast<int>(mode) + d) % ChatModes;
    return static_cast<ChatMode>(next < 0 ? next + ChatModes : next);
}

// Records which prompt was answered along with the answer; WatchingOnly compares the two. Nothing
// is sent to the client.
void OnlineBattleOverlay::WatchOnly() {
    _spectateChosen = true;
    _spectatePrompt = _ob.Client().ClaimPrompts;
}

void OnlineBattleOverlay::Surrender() {
    // The first press arms the forfeit and changes the button's label, with the menu left open.
    // The second disarms it, closes the menu and submits the command for the player's own seat.
    if (!_confirmSurrender) {
        _confirmSurrender = true;
        return;
    }
    _confirmSurrender = false;
    _menuOpen = false;
    _ob.Client().Submit(SurrenderCommand(_ob.MySeat()));
}

}  // namespace tarvik
