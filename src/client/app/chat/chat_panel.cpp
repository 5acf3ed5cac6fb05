/*
 * Draws a chat box from the bottom of the screen upward and turns keys and presses into changes of
 * its layers. Draw places the bar first, then the input row, the status line and the message
 * lines, each taking its height off a running y. HandleKeys runs apart from drawing and relies on
 * the frame number Draw stamps: a panel not drawn lately closes its layers and takes no keys. The
 * panel drawn last is also held in one static pointer, through which the static typing queries
 * answer without an instance. Messages, the unread count and the right to send come from the chat
 * client.
 */
#include "client/app/chat/chat_panel.h"

#include <algorithm>

#include "client/app/chat/chat_line_format.h"
#include "client/app/chat/chat_texts.h"
#include "client/app/chat/date_pattern.h"
#include "client/app/screens/controls_guide.h"
#include "client/services/online/chat/chat_client.h"
#include "client/services/online/chat/chat_errors.h"
#include "client/services/online/chat/chat_input_check.h"
#include "client/services/online/chat/chat_quick_presets.h"
#include "client/ui/input/game_input.h"
#include "client/ui/kit/text_fit.h"
#include "client/ui/kit/ui_skin.h"
#include "client/ui/loc/loc.h"
#include "host/app/time.h"
#include "host/gui/gui.h"
#include "host/input/input.h"
#include "host/system/phone_services.h"
#include "host/system/platform.h"
#include "host/system/touch_keyboard.h"

namespace tarvik {

namespace {

constexpr float ToggleWidth = 116.0f;
constexpr float InputButtonWidth = 64.0f;
constexpr float QuickButtonWidth = 104.0f;
constexpr float ChannelButtonWidth = 60.0f;
constexpr float StatusHeight = 22.0f;
/// The automatic width: this share of the screen, within the limits.
constexpr float AutoWidthShare = 0.34f;
constexpr float MinAutoWidth = 300.0f;
constexpr float MaxAutoWidth = 440.0f;
/// The expanded history takes at most this share of the screen's height.
constexpr float HistoryHeightShare = 0.45f;
constexpr Color StatusBack{0.35f, 0.18f, 0.05f, 0.85f};
/// Above this many characters the status line counts them.
constexpr int CountFrom = 100;
// Counts from 100 up all read "99+" and share one cache key in ToggleLabel.
constexpr int UnreadCap = 100;
/// The typing state outlives the last drawing by this many frames.
constexpr std::int64_t TypingFrames = 2;
// Compared with <, while TypingFrames is compared with <=, so both cover the frame of the drawing
// and the two after it.
constexpr std::int64_t ShownFrames = 3;

// The panel drawn last, not owned; null until a first Draw. Returned by reference so that Draw and
// the destructor can assign it.
ChatPanel*& Current() {
    static ChatPanel* current = nullptr;
    return current;
}

/// Room kept between a bar button's label and its edges, in virtual pixels.
constexpr float LabelMargin = 8.0f;

/// A bar button's style, shrunk so that its label keeps clear of the button's edges.
TextFit::StylePtr BarLabelStyle(const TextFit::StylePtr& style, const std::string& label, const Rect& r) {
    // The margin is scaled like the rectangle and taken once from the whole width, so a centred
    // label keeps about half of it on each side.
    return TextFit::Style(style, label, r.Width - static_cast<float>(UiSkin::Px(LabelMargin)));
}

}  // namespace

float ChatPanel::Now() {
    return static_cast<float>(Time::UnscaledNow());
}

std::int64_t ChatPanel::Frame() {
    return Time::FrameCount();
}

// ---- Life -------------------------------------------------------------------------------------------------

ChatPanel::ChatPanel(std::shared_ptr<ChatClient> chat) : _chat(std::move(chat)) {
    // The handler captures this, so the subscription must not outlive the panel. As a member
    // declared after _chat, it is destroyed before the panel lets go of the client.
    _sendFailedSub = _chat->SendFailed().Subscribe([this](const std::string& text) { OnSendFailed(text); });
    // The probe captures no panel and goes through the static pointer, so it may still be called
    // after this panel is gone; without a current panel it answers false.
    GameInput::SetTypingProbe([] { return ChatPanel::IsTyping(); });
}

ChatPanel::~ChatPanel() {
    // Another panel may have been drawn since, and its registration must survive this one's end.
    if (Current() == this) {
        Current() = nullptr;
    }
}

float ChatPanel::PanelWidth() const {
    if (Width > 0.0f) {
        return Width;
    }
    // On a UI 1000 units wide this gives 340; 800 would give 272 and is raised to 300, 1600 would
    // give 544 and is cut to 440. A width set by the shell is not clamped.
    return std::clamp(AutoWidthShare * UiSkin::Width(), MinAutoWidth, MaxAutoWidth);
}

bool ChatPanel::Usable() const {
    return Visible && _chat->Active() && _chat->Mode != ChatMode::Off;
}

// Stricter than Usable: in a mode that is neither Off nor All the panel still appears with quick
// chat, but without text input.
bool ChatPanel::TextAllowed() const {
    return TextInputSupported() && _chat->Mode == ChatMode::All && _chat->CanSend();
}

bool ChatPanel::Shown() const {
    return Frame() - _drawnFrame < ShownFrames;
}

bool ChatPanel::RecentlyDrawn() const {
    return Frame() - _drawnFrame <= TypingFrames;
}

bool ChatPanel::Typing() const {
    // _focusPending covers the time between asking for focus and getting it; without it, keys
    // pressed in that gap would reach the game.
    return InputOpen && (_fieldFocused || _focusPending || _kb != nullptr);
}

bool ChatPanel::TextInputSupported() {
    return Platform::Kind() != PlatformKind::Web;
}

bool ChatPanel::UseTouchKeyboard() {
    const PhoneServices* phone = Platform::Phone();
    return Platform::Kind() == PlatformKind::Android && phone != nullptr && phone->TouchKeyboardSupported();
}

bool ChatPanel::IsTyping() {
    const ChatPanel* panel = Current();
    // The frame check matters when a panel stops being drawn with its input open: its state would
    // otherwise go on silencing the game's keys.
    return panel != nullptr && panel->RecentlyDrawn() && panel->Typing();
}

bool ChatPanel::CapturesKeys() {
    if (IsTyping()) {
        return true;
    }
    const ChatPanel* panel = Current();
    return panel != nullptr && panel->RecentlyDrawn() && (panel->_quick.Open || panel->_menu.Open());
}

// ---- Drawing ----------------------------------------------------------------------------------------------

void ChatPanel::Draw() {
    // Stamped before the Usable test, so the stamp says only that Draw was called; HandleKeys
    // tests Usable on its own.
    _drawnFrame = Frame();
    Current() = this;
    if (!Usable()) {
        _fieldFocused = false;
        return;
    }
    ChatLineFormat::Ensure();
    // An open history or input counts as reading, so messages that arrived since the last pass are
    // cleared from the badge too.
    if (Expanded || InputOpen) {
        _chat->Store.Unread = 0;
    }
    if (InputOpen) {
        FieldKeys();
    }
    // ShowMenu took the focus away from the field; it is asked back once the menu has closed,
    // unless the input was closed meanwhile.
    if (_refocusAfterMenu && !_menu.Open()) {
        _refocusAfterMenu = false;
        if (InputOpen) {
            _focusPending = true;
        }
    }
    // Forgets a press whose button is already up. Waiting for a repaint leaves _pressed intact for
    // the pass that handles the release.
    if (_pressed && Gui::IsRepaint() && !Input::PointerHeld(PointerButton::Left)) {
        _pressed.reset();
    }

    const float w = PanelWidth();
    const float x = Left;
    // y grows downward. With a UI height of 720, Bottom 8 and the bar 38 high, the bar starts at
    // 674.
    const float y0 = UiSkin::Height() - Bottom - BarHeight;
    // A press on the quick bar or the menu must not reach the lines drawn under them.
    const glm::vec2 pointer = Gui::PointerPosition();
    // Takes the same position and width as the _quick.Draw call below; if they differed, the
    // masked area would not match the bar on screen.
    const Rect quick = QuickChatBar::Bounds(x, y0 - Gap, w);
    _pointerOnLayer =
        _menu.Open() || (_quick.Open && UiSkin::V(quick.X, quick.Y, quick.Width, quick.Height).Contains(pointer));
    DrawBar(x, y0, w);

    float y = y0 - Gap;
    if (InputOpen) {
        if (TextAllowed()) {
            DrawInput(x, y - InputHeight, w);
            y = y - InputHeight - Gap;
        } else {
            // The right to send text can end while the field is open; the input then closes and
            // its row goes to the lines.
            CloseInput();
        }
    }
    if (const std::optional<std::string> status = StatusText()) {
        // The 22-unit box has 2 units of air on both sides, 26 in all: from y 670 it spans 646 to
        // 668 and the lines end at 644.
        y -= StatusHeight + 2.0f;
        Gui::DrawTexture(UiSkin::V(x, y, w, StatusHeight), *UiSkin::Tex(StatusBack));
        Gui::Label(UiSkin::V(x + 8.0f, y + 2.0f, w - 16.0f, 20.0f), *status, ChatLineFormat::Meta());
        y -= 2.0f;
    }
    {
        // The quick bar and the menu are drawn after the lines, so the lines would take their presses first:
        // under them, the lines see the pointer's events as already used.
        GuiEvent& event = Gui::Event();
        // Only pointer events are hidden; layout and repaint passes go through, so the lines under
        // a layer are still drawn.
        const bool masked = _pointerOnLayer && (event.IsMouse() || event.Type == GuiEventType::Wheel);
        const GuiEventType type = event.Type;
        if (masked) {
            event.Type = GuiEventType::Used;
        }
        if (Expanded) {
            // With a height of 720 the share gives 324, cut further when less room is left below
            // Top. Under MinHistory nothing is drawn and y stays, so DrawnTop marks what lies
            // below.
            const float h = std::min(HistoryHeightShare * UiSkin::Height(), y - Top);
            if (h >= MinHistory) {
                y -= h;
                DrawHistory(x, y, w, h);
            }
        } else {
            y = DrawRecent(x, y, w);
        }
        // Gives the event back to the quick bar and the menu drawn next, which could not see the
        // press otherwise.
        if (masked && event.Type == GuiEventType::Used) {
            event.Type = type;
        }
    }
    DrawnTop = y;

    if (_quick.Open) {
        const int slot =
            _quick.Draw(x, y0 - Gap, w, TeamChannel && _chat->TeamAvailable(), ControlsGuide::PreferTouch());
        if (slot >= 0) {
            SendPreset(slot);
        }
    }
    if (_menu.Open()) {
        _menu.Draw(*_chat);
    }
    // Carried out only at the end of a repaint, so that what submitting changes does not alter the
    // controls halfway through a pass.
    if (_submitPending && Gui::IsRepaint()) {
        _submitPending = false;
        Submit();
    }
}

const ChatPanel::Texts& ChatPanel::Words() {
    if (_words.Loc != Loc::Version()) {
        _words.Loc = Loc::Version();
        _words.Input = ChatTexts::Input();
        _words.Quick = ChatTexts::Quick();
        _words.All = ChatTexts::All();
        _words.Team = ChatTexts::Team();
        _words.Send = ChatTexts::Send();
        _words.Hint = ChatTexts::KeyHint();
        _words.HintNoTeam = ChatTexts::KeyHintNoTeam();
        _words.HintWeb = ChatTexts::KeyHintWeb();
        // Must be set before the two texts below, which are built from it.
        _words.Empty = ChatTexts::Empty() + "\n";
        _words.EmptyWeb = _words.Empty + ChatTexts::WebQuickOnly();
        _words.EmptyKeys = _words.Empty + ChatTexts::NameHint();
        for (int team = 0; team < 2; ++team) {
            for (int touch = 0; touch < 2; ++touch) {
                _words.Placeholder[team][touch] = ChatTexts::Placeholder(team == 1, touch == 1);
            }
        }
    }
    return _words;
}

const std::string& ChatPanel::ToggleLabel(int unread) {
    // Packs the capped count and the expanded flag into one number: 5 unread gives 10 collapsed
    // and 11 expanded, while 100 and 250 both give 200 collapsed.
    const int key = std::min(unread, UnreadCap) * 2 + (Expanded ? 1 : 0);
    if (key == _toggleKey && Loc::Version() == _toggleLoc) {
        return _toggleText;
    }
    _toggleKey = key;
    _toggleLoc = Loc::Version();
    _toggleText = ChatTexts::Title() + (Expanded ? " ▼" : " ▲");
    if (unread > 0) {
        _toggleText += " ●";
        _toggleText += unread >= UnreadCap ? std::string("99+") : std::to_string(unread);
    }
    return _toggleText;
}

void ChatPanel::MeasureToggle(const std::string& text, const GuiStyle& style, const Rect& rect) {
    // Measuring is limited to repaints in which the text or the size differs from the last
    // measurement; otherwise the earlier result stands.
    if (!Gui::IsRepaint() || (text == _fitText && rect.Width == _fitW && rect.Height == _fitH)) {
        return;
    }
    _fitText = text;
    _fitW = rect.Width;
    _fitH = rect.Height;
    // Half a pixel of tolerance absorbs rounding. A wrapping style passes the width test outright,
    // because its overflow shows up as extra height.
    const bool tallEnough = style.CalcHeight(text, rect.Width) <= rect.Height + 0.5f;
    const bool wideEnough = style.WordWrap || style.CalcSize(text).x <= rect.Width + 0.5f;
    _toggleFits = tallEnough && wideEnough;
}

void ChatPanel::DrawBar(float x, float y, float w) {
    const UiStyles& styles = UiSkin::Styles();
    const int unread = !Expanded && _chat->Store.Unread > 0 ? _chat->Store.Unread : 0;
    // Called for its effect: it refreshes _toggleText, which the style, the measurement and the
    // button below all read.
    ToggleLabel(unread);
    const Rect toggle = UiSkin::R(x, y, ToggleWidth, BarHeight);
    const TextFit::StylePtr toggleStyle =
        TextFit::Style(unread > 0 ? styles.Selected : styles.Button, _toggleText, toggle.Width);
    MeasureToggle(_toggleText, *toggleStyle, toggle);
    if (Gui::Button(toggle, _toggleText, *toggleStyle)) {
        SetExpanded(!Expanded);
    }

    float a = x + ToggleWidth + Gap;
    // When this button is left out, a does not advance and the following buttons move left into
    // its place.
    if (!InputOpen && TextAllowed()) {
        const Rect r = UiSkin::R(a, y, InputButtonWidth, BarHeight);
        const std::string& label = Words().Input;
        if (Gui::Button(r, label, *BarLabelStyle(styles.Button, label, r))) {
            OpenInput(TeamChannel);
        }
        a += InputButtonWidth + Gap;
    }

    {
        const Rect r = UiSkin::R(a, y, QuickButtonWidth, BarHeight);
        const std::string& label = Words().Quick;
        // The earlier state is put back afterwards, so a GUI disabled by the caller stays
        // disabled. Unlike the input button, this one keeps its place when sending is impossible.
        const bool wasEnabled = Gui::Enabled();
        Gui::SetEnabled(wasEnabled && _chat->CanSend());
        if (Gui::Button(r, label, *BarLabelStyle(_quick.Open ? styles.Selected : styles.Button, label, r))) {
            _quick.Open = !_quick.Open;
        }
        Gui::SetEnabled(wasEnabled);
        a += QuickButtonWidth + Gap;
    }

    if (_chat->TeamAvailable() && (InputOpen || _quick.Open || Expanded)) {
        const Rect r = UiSkin::R(a, y, ChannelButtonWidth, BarHeight);
        const std::string& label = TeamChannel ? Words().Team : Words().All;
        if (Gui::Button(r, label, *BarLabelStyle(TeamChannel ? styles.Selected : styles.Button, label, r))) {
            TeamChannel = !TeamChannel;
        }
        a += ChannelButtonWidth + Gap;
    }

    if (!ControlsGuide::PreferTouch() && !InputOpen && !_quick.Open) {
        // With the input and quick buttons shown, a + Gap lies 300 units from x, so a panel 440
        // wide leaves 140 for the hint and one 300 wide leaves none.
        const float room = x + w - (a + Gap);
        if (room > 0.0f) {
            const std::string& hint = !TextInputSupported()    ? Words().HintWeb
                                      : _chat->TeamAvailable() ? Words().Hint
                                                               : Words().HintNoTeam;
            const GuiStyle& meta = ChatLineFormat::Meta();
            const Rect r = UiSkin::V(a + Gap, y, room, BarHeight);
            const glm::vec2 size = meta.CalcSize(hint);
            // Shown whole or not at all: no ellipsis, no wrap.
            if (size.x <= r.Width) {
                // Outlined: the muted grey alone is lost against a light sky.
                UiSkin::OutlinedLabel(Rect{r.X, r.Y + (r.Height - size.y) / 2.0f, r.Width, size.y}, hint, meta,
                                      Color{1.0f, 1.0f, 1.0f, 1.0f});
            }
        }
    }
}

std::optional<std::string> ChatPanel::StatusText() const {
    const ChatClient& chat = *_chat;
    // The first match wins, so the order is the priority: lasting blocks hide a fresh error, which
    // hides the cooldown, the client's notice and the character count.
    if (chat.Disabled) {
        return ChatErrors::Describe(ChatErrors::Disabled);
    }
    if (chat.Banned()) {
        // Reads BannedUntil without a check of its own, relying on Banned() to be true only when a
        // date is set.
        return Loc::F("chat.ui.banned_until", ChatErrors::Describe(ChatErrors::Banned),
                      DatePattern::FormatLocal(Loc::T("chat.ui.banned_date"), *chat.BannedUntil));
    }
    if (!_error.empty() && Now() < _errorUntil) {
        return _error;
    }
    const int cooldown = chat.CooldownSecondsLeft();
    // The wait matters only to someone about to send, so it stays hidden while both the input and
    // the quick bar are closed.
    if (cooldown > 0 && (InputOpen || _quick.Open)) {
        return Loc::F("error.chat.retry_in", cooldown);
    }
    if (std::optional<std::string> notice = chat.Notice()) {
        return notice;
    }
    if (chat.Closed && (InputOpen || Expanded)) {
        return ChatErrors::Describe(ChatErrors::Closed);
    }
    if (InputOpen && !ControlsGuide::PreferTouch()) {
        const int count = ChatInputCheck::CodePoints(_input);
        // Exactly 100 code points show nothing; the count appears from 101.
        if (count > CountFrom) {
            return Loc::F("chat.ui.char_count", count, ChatClientWire::MaxCodePoints);
        }
    }
    return std::nullopt;
}

// ---- Keys and layers --------------------------------------------------------------------------------------

bool ChatPanel::HandleKeys(bool allowEnter) {
    // After a drawing in frame 10, keys are still taken in frame 12; in frame 13 the layers close,
    // so none stays open unseen.
    if (!Usable() || Frame() - _drawnFrame >= ShownFrames) {
        CloseLayers();
        return false;
    }
    if (_kb) {
        // Copied before the state is looked at, because the cases below destroy the keyboard and
        // Submit needs the final text. The reset comes first so that CloseInput and Submit find no
        // keyboard left.
        const std::string typed = _kb->Text();
        _input = typed;
        switch (_kb->State()) {
            case TouchKeyboard::Status::Canceled:
            case TouchKeyboard::Status::LostFocus:
                _kb.reset();
                CloseInput();
                break;
            case TouchKeyboard::Status::Done:
                _kb.reset();
                Submit();
                break;
            default:
                break;
        }
    }
    // Layers are asked in order: the menu, the input, the quick bar, and only then the shortcuts
    // that open something.
    if (_menu.Open()) {
        _menu.HandleKeys();
        return true;
    }
    if (InputOpen) {
        if (ChatKeys::Escape()) {
            CloseInput();
            return true;
        }
        // Takes every key while typing, so that letters do not also act as shortcuts. With the
        // input open but unfocused, only Escape and a permitted Enter are taken.
        if (Typing()) {
            return true;
        }
        if (allowEnter && ChatKeys::Enter()) {
            Refocus();
            return true;
        }
        return false;
    }
    if (_quick.Open) {
        if (ChatKeys::Escape() || ChatKeys::Down(ChatKeys::Quick)) {
            _quick.Open = false;
        } else {
            const int slot = ChatKeys::QuickSlot();
            if (slot >= 0) {
                SendPreset(slot);
            }
        }
        // The open quick bar takes the keys even when none matched a slot.
        return true;
    }
    if (allowEnter && ChatKeys::Enter() && TextAllowed()) {
        return OpenInput(false);
    }
    if (ChatKeys::Down(ChatKeys::OpenTeam) && TextAllowed()) {
        // Without a team channel this key opens the input for everyone.
        return OpenInput(_chat->TeamAvailable());
    }
    if (ChatKeys::Down(ChatKeys::Quick) && _chat->CanSend()) {
        _quick.Open = true;
        return true;
    }
    return false;
}

void ChatPanel::SendPreset(int slot) {
    const std::vector<ChatPreset>& presets = ChatQuickPresets::All();
    // A key may name a slot beyond the end of the preset list; it is ignored.
    if (slot < 0 || static_cast<size_t>(slot) >= presets.size()) {
        return;
    }
    std::string error;
    if (_chat->SendPreset(presets[static_cast<size_t>(slot)].Id, TeamChannel, error)) {
        // Success closes the grid and brings the history back to its newest line; after a failure
        // the grid stays open for another try.
        _quick.Open = false;
        _stickBottom = true;
    } else {
        ShowError(std::move(error));
    }
}

void ChatPanel::ShowMenu(const std::shared_ptr<ChatMessage>& m) {
    _menu.Show(m);
    // Must be noted before the focus is dropped below. The on-screen keyboard is left out, as it
    // does not work through field focus.
    _refocusAfterMenu = InputOpen && !UseTouchKeyboard();
    _focusPending = false;
    // Releases the focus only if the chat field holds it, leaving other fields alone.
    if (Gui::FocusedField() == FieldName) {
        Gui::FocusField({});
    }
    _fieldFocused = false;
}

void ChatPanel::SetExpanded(bool on) {
    if (on) {
        _chat->Store.Unread = 0;
        // Only a real opening jumps to the newest line; a repeated call must not lose the place
        // the player scrolled to.
        if (!Expanded) {
            _stickBottom = true;
        }
    }
    Expanded = on;
}

void ChatPanel::CloseLayers() {
    if (InputOpen) {
        CloseInput();
    }
    _quick.Open = false;
    _menu.Close();
}

void ChatPanel::CloseAll() {
    CloseLayers();
    Expanded = false;
}

void ChatPanel::ShowError(std::string text) {
    _error = std::move(text);
    // A new error replaces the old one and restarts the time: set at 12.0, it shows until just
    // before 16.0. The text stays stored afterwards, but StatusText skips it.
    _errorUntil = Now() + ErrorSeconds;
}

}  // namespace tarvik
