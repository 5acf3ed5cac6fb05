/*
 * Draws the chat panel and turns keys and presses into messages. Draw runs for each GUI event and
 * lays the parts out from the bottom upwards, while HandleKeys polls the keys apart from drawing
 * and reports whether the chat took them. Both lead to Submit or SendPreset, which hand over to
 * the chat client. Enter in the field and the Send button only mark a submit, which Draw carries
 * out at a repaint. The panel drawn last registers itself as current, and the static queries
 * answer for it by how recently it was drawn.
 */
#include "client/ui/chat/chat_panel.h"

#include <algorithm>
#include <cmath>

#include "client/online/chat/chat_client.h"
#include "client/online/chat/chat_errors.h"
#include "client/online/chat/chat_input_check.h"
#include "client/online/chat/chat_quick_presets.h"
#include "client/online/white_space.h"
#include "client/ui/chat/chat_line_format.h"
#include "client/ui/chat/chat_texts.h"
#include "client/ui/chat/date_pattern.h"
#include "client/ui/input/game_input.h"
#include "client/ui/kit/text_fit.h"
#include "client/ui/kit/ui_skin.h"
#include "client/ui/loc/loc.h"
#include "client/ui/screens/controls_guide.h"
#include "host/app/time.h"
#include "host/gui/gui.h"
#include "host/input/input.h"
#include "host/system/phone_services.h"
#include "host/system/platform.h"
#include "host/system/touch_keyboard.h"

namespace tarvik {

namespace {

constexpr float Gap = 4.0f;
constexpr float ToggleWidth = 116.0f;
constexpr float InputButtonWidth = 64.0f;
constexpr float QuickButtonWidth = 104.0f;
constexpr float ChannelButtonWidth = 60.0f;
constexpr float SendWidth = 78.0f;
constexpr float StatusHeight = 22.0f;
constexpr Color StatusBack{0.35f, 0.18f, 0.05f, 0.85f};
constexpr Color FieldBack{0.0f, 0.0f, 0.0f, 0.6f};
constexpr int FieldMaxLength = 1000;
constexpr int TouchCharacterLimit = 120;
/// Above this many characters the status line counts them.
constexpr int CountFrom = 100;
// Counts from here up read "99+". The toggle's cache key is capped at the same number, so further
// growth rebuilds no text.
constexpr int UnreadCap = 100;
/// The typing state outlives the last drawing by this many frames.
constexpr std::int64_t TypingFrames = 2;
// Frame numbers are whole, so "fewer than 3" here and "at most 2" for typing end on the same
// frame.
constexpr std::int64_t ShownFrames = 3;

// Does not own the panel: Draw stores it and the destructor takes it out again.
ChatPanel*& Current() {
    static ChatPanel* current = nullptr;
    return current;
}

float Now() {
    return static_cast<float>(Time::UnscaledNow());
}

std::int64_t Frame() {
    return Time::FrameCount();
}

Color WithAlpha(Color c, float alpha) {
    // Multiplied, not replaced, so a translucent colour keeps its share: 0.6 faded by 0.5 gives
    // 0.3.
    c.A *= alpha;
    return c;
}

/// The game's skin with the scroll bar of the history's width.
const std::shared_ptr<const GuiSkin>& NarrowScrollSkin(int width) {
    static std::shared_ptr<const GuiSkin> skin;
    static std::uint64_t generation = 0;
    static int builtWidth = -1;
    // The copy is made again only when the base skin's generation or the width in pixels changes,
    // not for each event the history is drawn for.
    if (!skin || generation != UiSkin::Generation() || builtWidth != width) {
        GuiSkin copy = *UiSkin::Skin();
        copy.VerticalScrollbar.FixedWidth = static_cast<float>(width);
        if (copy.VerticalScrollbarThumb.FixedWidth > 0.0f) {
            copy.VerticalScrollbarThumb.FixedWidth = static_cast<float>(width);
        }
        skin = std::make_shared<const GuiSkin>(std::move(copy));
        generation = UiSkin::Generation();
        builtWidth = width;
    }
    return skin;
}

/// The field's placeholder style: the field's look without its background, in the muted colour.
const GuiStyle& HintStyle() {
    static GuiStyle hint;
    static int builtSize = -1;
    const GuiStyle& field = ChatLineFormat::Field();
    // The font size is the cache key; starting at -1 makes the first call build the style.
    if (builtSize != field.FontSize) {
        builtSize = field.FontSize;
        hint = field;
        // The states are emptied before the muted colour is set below; the other order would wipe
        // that colour.
        hint.Normal = GuiStyleState{};
        hint.Hover = GuiStyleState{};
        hint.Active = GuiStyleState{};
        hint.Focused = GuiStyleState{};
        hint.RichText = false;
        hint.Normal.TextColor = ChatLineFormat::Muted;
        hint.Border = RectOffset{};
    }
    return hint;
}

}  // namespace

// ---- Keys -------------------------------------------------------------------------------------------------

bool ChatKeys::Down(Key key) {
    IKeyInput* synthetic = GameInput::Synthetic();
    // The synthetic source may be absent; when present, a press from either side counts.
    return Input::Down(key) || (synthetic != nullptr && synthetic->GetKeyDown(key));
}

bool ChatKeys::Held(Key key) {
    IKeyInput* synthetic = GameInput::Synthetic();
    return Input::Held(key) || (synthetic != nullptr && synthetic->GetKey(key));
}

bool ChatKeys::Enter() {
    // Enter with either Alt held does not count, in line with FieldKeys, which leaves Alt+Enter
    // alone.
    return (Down(Key::Return) || Down(Key::KeypadEnter)) && !Held(Key::LeftAlt) && !Held(Key::RightAlt);
}

bool ChatKeys::Escape() {
    return Down(Key::Escape);
}

int ChatKeys::QuickSlot() {
    // The result is an index, not the digit: key 1 gives 0, key 9 gives 8, and key 0 stands for
    // the tenth slot. With several keys down, 0 wins, then the lowest digit.
    if (Down(Key::Digit0) || Down(Key::Keypad0)) {
        return 9;
    }
    for (int i = 1; i <= 9; ++i) {
        // Relies on the ten digit keys, and the ten keypad keys, having consecutive values in Key.
        const Key digit = static_cast<Key>(static_cast<int>(Key::Digit0) + i);
        const Key pad = static_cast<Key>(static_cast<int>(Key::Keypad0) + i);
        if (Down(digit) || Down(pad)) {
            return i - 1;
        }
    }
    return -1;
}

// ---- Life -------------------------------------------------------------------------------------------------

ChatPanel::ChatPanel(std::shared_ptr<ChatClient> chat) : _chat(std::move(chat)) {
    // The callback captures this, so the subscription is kept in a member and must not outlive the
    // panel.
    _sendFailedSub = _chat->SendFailed().Subscribe([this](const std::string& text) { OnSendFailed(text); });
    // The probe captures nothing and asks the static query, so it can still be called after this
    // panel is gone and then finds no current panel.
    GameInput::SetTypingProbe([] { return ChatPanel::IsTyping(); });
}

ChatPanel::~ChatPanel() {
    // Another panel may have been drawn since; its registration must stay.
    if (Current() == this) {
        Current() = nullptr;
    }
}

float ChatPanel::PanelWidth() const {
    if (Width > 0.0f) {
        return Width;
    }
    // A share of the screen within limits: a width of 1000 gives 340, and 1600 would give 544 but
    // is held to 440.
    return std::clamp(0.34f * UiSkin::Width(), 300.0f, 440.0f);
}

bool ChatPanel::Usable() const {
    return Visible && _chat->Active() && _chat->Mode != ChatMode::Off;
}

bool ChatPanel::TextAllowed() const {
    // Stricter than what presets need: the quick bar asks only for CanSend, so presets can remain
    // usable where typing is not.
    return TextInputSupported() && _chat->Mode == ChatMode::All && _chat->CanSend();
}

bool ChatPanel::Shown() const {
    return Frame() - _drawnFrame < ShownFrames;
}

bool ChatPanel::RecentlyDrawn() const {
    return Frame() - _drawnFrame <= TypingFrames;
}

bool ChatPanel::Typing() const {
    // A pending focus counts as typing, so keys pressed between opening the field and its taking
    // the focus are not left to the game.
    return InputOpen && (_fieldFocused || _focusPending || _kb != nullptr);
}

bool ChatPanel::TextInputSupported() {
    return Platform::Kind() != PlatformKind::Web;
}

// True only when the phone services exist, which is why Refocus can use them without another null
// test.
bool ChatPanel::UseTouchKeyboard() {
    const PhoneServices* phone = Platform::Phone();
    return Platform::Kind() == PlatformKind::Android && phone != nullptr && phone->TouchKeyboardSupported();
}

bool ChatPanel::IsTyping() {
    const ChatPanel* panel = Current();
    return panel != nullptr && panel->RecentlyDrawn() && panel->Typing();
}

// Wider than typing: an open quick bar or name menu also claims the keys, though no text is being
// entered.
bool ChatPanel::CapturesKeys() {
    if (IsTyping()) {
        return true;
    }
    const ChatPanel* panel = Current();
    return panel != nullptr && panel->RecentlyDrawn() && (panel->_quick.Open || panel->_menu.Open());
}

// ---- Drawing ----------------------------------------------------------------------------------------------

void ChatPanel::Draw() {
    // Recorded before the test below, so a panel that is drawn but not usable still counts as
    // current and recently drawn.
    _drawnFrame = Frame();
    Current() = this;
    if (!Usable()) {
        _fieldFocused = false;
        return;
    }
    ChatLineFormat::Ensure();
    if (Expanded || InputOpen) {
        _chat->Store.Unread = 0;
    }
    if (InputOpen) {
        // Has to run before the text field is drawn: an event used up here no longer reaches the
        // field.
        FieldKeys();
    }
    // ShowMenu took the focus away; it is asked for again once the menu has closed, unless the
    // input was closed in the meantime.
    if (_refocusAfterMenu && !_menu.Open()) {
        _refocusAfterMenu = false;
        if (InputOpen) {
            _focusPending = true;
        }
    }
    // A release that NamePress does not see, for instance because the line is no longer drawn,
    // would leave the press armed and open the menu later. Polling the button at each repaint
    // drops it.
    if (_pressed && Gui::IsRepaint() && !Input::PointerHeld(PointerButton::Left)) {
        _pressed.reset();
    }

    const float w = PanelWidth();
    const float x = Left;
    // Top of the button bar. From here the layout works upwards: each part subtracts its height,
    // and y is left at the top of what has been drawn.
    const float y0 = UiSkin::Height() - Bottom - BarHeight;
    // A press on the quick bar or the menu must not reach the lines drawn under them.
    const glm::vec2 pointer = Gui::PointerPosition();
    _pointerOnLayer =
        _menu.Open() ||
        (_quick.Open && UiSkin::V(x, y0 - Gap - QuickChatBar::Height, w, QuickChatBar::Height).Contains(pointer));
    DrawBar(x, y0, w);

    float y = y0 - Gap;
    if (InputOpen) {
        if (TextAllowed()) {
            DrawInput(x, y - InputHeight, w);
            y = y - InputHeight - Gap;
        } else {
            // Permission to type can end while the field is open. The field closes, but the draft
            // stays in _input.
            CloseInput();
        }
    }
    if (const std::optional<std::string> status = StatusText()) {
        y -= StatusHeight + 2.0f;
        Gui::DrawTexture(UiSkin::V(x, y, w, StatusHeight), *UiSkin::Tex(StatusBack));
        Gui::Label(UiSkin::V(x + 8.0f, y + 2.0f, w - 16.0f, 20.0f), *status, ChatLineFormat::Meta());
        y -= 2.0f;
    }
    {
        // The quick bar and the menu are drawn after the lines, so the lines would take their presses first:
        // under them, the lines see the pointer's events as already used.
        GuiEvent& event = Gui::Event();
        const bool masked = _pointerOnLayer && (event.IsMouse() || event.Type == GuiEventType::Wheel);
        const GuiEventType type = event.Type;
        if (masked) {
            event.Type = GuiEventType::Used;
        }
        if (Expanded) {
            // Takes 45% of the screen height, or what is left below Top if that is less. Under
            // MinHistory, nothing is drawn and y stays where it was.
            const float h = std::min(0.45f * UiSkin::Height(), y - Top);
            if (h >= MinHistory) {
                y -= h;
                DrawHistory(x, y, w, h);
            }
        } else {
            y = DrawRecent(x, y, w);
        }
        // Gives the event back its type so that the quick bar and the menu, drawn next, receive
        // the press that was kept from the lines.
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
    // Waits until a repaint has drawn everything, so a submit that closes the field changes the
    // layout only from the next pass on. The mark is cleared first, so one press submits once.
    if (_submitPending && Gui::IsRepaint()) {
        _submitPending = false;
        Submit();
    }
}

const ChatPanel::Texts& ChatPanel::Words() {
    // All texts are looked up again when the language version changes; in between, drawing uses
    // the stored strings.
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
        // Has to be set before the two texts below, which extend it.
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
    // Packs count and state into one number: 3 unread gives 6 collapsed and 7 expanded, while 100
    // and 250 both give 200 and so share a label.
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
    // Measures at a repaint and only when the text or the pixel size differs from the last
    // measurement. The half pixel allowed below absorbs rounding.
    if (!Gui::IsRepaint() || (text == _fitText && rect.Width == _fitW && rect.Height == _fitH)) {
        return;
    }
    _fitText = text;
    _fitW = rect.Width;
    _fitH = rect.Height;
    const bool tallEnough = style.CalcHeight(text, rect.Width) <= rect.Height + 0.5f;
    const bool wideEnough = style.WordWrap || style.CalcSize(text).x <= rect.Width + 0.5f;
    _toggleFits = tallEnough && wideEnough;
}

void ChatPanel::DrawBar(float x, float y, float w) {
    const UiStyles& styles = UiSkin::Styles();
    const int unread = !Expanded && _chat->Store.Unread > 0 ? _chat->Store.Unread : 0;
    // Called for its effect: it refreshes _toggleText, which the lines below read.
    ToggleLabel(unread);
    const Rect toggle = UiSkin::R(x, y, ToggleWidth, BarHeight);
    const TextFit::StylePtr toggleStyle =
        TextFit::Style(unread > 0 ? styles.Selected : styles.Button, _toggleText, toggle.Width);
    MeasureToggle(_toggleText, *toggleStyle, toggle);
    if (Gui::Button(toggle, _toggleText, *toggleStyle)) {
        SetExpanded(!Expanded);
    }

    // The next free x. A button that is not shown does not advance it, so the row has no holes.
    float a = x + ToggleWidth + Gap;
    if (!InputOpen && TextAllowed()) {
        const Rect r = UiSkin::R(a, y, InputButtonWidth, BarHeight);
        const std::string& label = Words().Input;
        if (Gui::Button(r, label, *TextFit::Style(styles.Button, label, r.Width))) {
            OpenInput(TeamChannel);
        }
        a += InputButtonWidth + Gap;
    }

    {
        const Rect r = UiSkin::R(a, y, QuickButtonWidth, BarHeight);
        const std::string& label = Words().Quick;
        // The enabled flag is shared by the whole GUI; without putting it back, the controls drawn
        // afterwards would be greyed out too.
        const bool wasEnabled = Gui::Enabled();
        Gui::SetEnabled(wasEnabled && _chat->CanSend());
        if (Gui::Button(r, label, *TextFit::Style(_quick.Open ? styles.Selected : styles.Button, label, r.Width))) {
            _quick.Open = !_quick.Open;
        }
        Gui::SetEnabled(wasEnabled);
        a += QuickButtonWidth + Gap;
    }

    if (_chat->TeamAvailable() && (InputOpen || _quick.Open || Expanded)) {
        const Rect r = UiSkin::R(a, y, ChannelButtonWidth, BarHeight);
        const std::string& label = TeamChannel ? Words().Team : Words().All;
        if (Gui::Button(r, label, *TextFit::Style(TeamChannel ? styles.Selected : styles.Button, label, r.Width))) {
            TeamChannel = !TeamChannel;
        }
        a += ChannelButtonWidth + Gap;
    }

    if (!ControlsGuide::PreferTouch() && !InputOpen && !_quick.Open) {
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
                Gui::Label(Rect{r.X, r.Y + (r.Height - size.y) / 2.0f, r.Width, size.y}, hint, meta);
            }
        }
    }
}

void ChatPanel::DrawInput(float x, float y, float w) {
    // TeamChannel can stay set after the team channel has gone, so both are asked before the field
    // takes the team look.
    const bool team = TeamChannel && _chat->TeamAvailable();
    const Rect field = UiSkin::R(x, y, w - SendWidth - Gap, InputHeight);
    Gui::DrawTexture(field, *UiSkin::Tex(team ? ChatLineFormat::TeamBack : FieldBack));
    const float inset = static_cast<float>(UiSkin::Px(8));
    const Rect text{field.X + inset, field.Y, field.Width - 2.0f * inset, field.Height};
    // With a touch keyboard this only shows text: HandleKeys copies what is typed into _input. A
    // tap on the field brings the keyboard back when none is up.
    if (UseTouchKeyboard()) {
        if (_input.empty()) {
            Gui::Label(text, Words().Placeholder[team ? 1 : 0][1], HintStyle());
        } else {
            Gui::Label(text, _input, ChatLineFormat::Field());
        }
        if (_kb == nullptr && Gui::InvisibleButton(field)) {
            Refocus();
        }
    } else {
        // Asked for on each event until a repaint has passed, since the focus state is read only
        // there.
        if (_focusPending) {
            Gui::FocusField(FieldName);
        }
        Gui::TextField(field, _input, FieldName, FieldMaxLength, ChatLineFormat::Field());
        if (Gui::IsRepaint()) {
            _focusPending = false;
            _fieldFocused = Gui::FocusedField() == FieldName;
            // Text an input method is still composing is not in _input yet, so it is tested too;
            // otherwise the placeholder would lie under it.
            if (_input.empty() && Gui::Composition().empty()) {
                Gui::Label(text, Words().Placeholder[team ? 1 : 0][0], HintStyle());
            }
        }
    }
    const Rect send = UiSkin::R(x + w - SendWidth, y, SendWidth, InputHeight);
    const std::string& label = Words().Send;
    if (Gui::Button(send, label, *TextFit::Style(UiSkin::Styles().Button, label, send.Width))) {
        // Pressing Send takes unfinished composition along, which would otherwise be missing from
        // the message. Enter differs: FieldKeys leaves a composition to the input method.
        if (!UseTouchKeyboard() && !Gui::Composition().empty()) {
            _input += Gui::Composition();
        }
        _submitPending = true;
    }
}

// The first matching case wins, so the order is the priority: a disabled chat or a ban hides an
// error, an error hides the cooldown, and the character count shows only when nothing else does.
std::optional<std::string> ChatPanel::StatusText() const {
    const ChatClient& chat = *_chat;
    if (chat.Disabled) {
        return ChatErrors::Describe(ChatErrors::Disabled);
    }
    if (chat.Banned()) {
        return Loc::F("chat.ui.banned_until", ChatErrors::Describe(ChatErrors::Banned),
                      DatePattern::FormatLocal(Loc::T("chat.ui.banned_date"), *chat.BannedUntil));
    }
    // An error is not cleared when its time is up; it just stops matching, and the cases below get
    // their turn.
    if (!_error.empty() && Now() < _errorUntil) {
        return _error;
    }
    const float cooldown = chat.CooldownLeft();
    if (cooldown > 0.0f && (InputOpen || _quick.Open)) {
        // Rounded up, so the last 0.2 seconds still read 1 and not 0.
        return Loc::F("error.chat.retry_in", static_cast<int>(std::ceil(cooldown)));
    }
    if (std::optional<std::string> notice = chat.Notice()) {
        return notice;
    }
    if (chat.Closed && (InputOpen || Expanded)) {
        return ChatErrors::Describe(ChatErrors::Closed);
    }
    if (InputOpen && !ControlsGuide::PreferTouch()) {
        // Counts code points, not bytes, so an accented letter stored as two bytes counts once.
        // The line first appears at 101.
        const int count = ChatInputCheck::CodePoints(_input);
        if (count > CountFrom) {
            return Loc::F("chat.ui.char_count", count, ChatClientWire::MaxCodePoints);
        }
    }
    return std::nullopt;
}

// Refills one member list and returns a reference to it, so the result holds only until the next
// call. Messages still being sent follow the stored ones.
const std::vector<std::shared_ptr<ChatMessage>>& ChatPanel::CollectLines() {
    _lines = _chat->Store.Visible();
    const std::vector<ChatOutbox::ItemPtr>& pending = _chat->Pending();
    if (pending.empty()) {
        // Entries for items that have left the outbox may stay in the map until the outbox is
        // empty. They are not shown, because the loop below goes by the pending items.
        _pendingLines.clear();
        return _lines;
    }
    for (const ChatOutbox::ItemPtr& item : pending) {
        // The same message object is reused for an item on later calls, so its ReceivedAt stays at
        // the first sighting and the line can fade like others.
        auto found = _pendingLines.find(item);
        if (found == _pendingLines.end()) {
            auto line = std::make_shared<ChatMessage>();
            line->Kind = std::string(item->PresetId ? ChatClientWire::KindQuick : ChatClientWire::KindText);
            line->Channel = item->Channel;
            line->SenderId = _chat->MyUserId();
            // No preset id on the sending line: its text carries the mark.
            line->Text =
                (item->PresetId ? ChatTexts::Preset(*item->PresetId, item->Text) : item->Text) + ChatTexts::Sending();
            line->ReceivedAt = Now();
            found = _pendingLines.emplace(item, std::move(line)).first;
        }
        _lines.push_back(found->second);
    }
    return _lines;
}

void ChatPanel::DrawLine(const Rect& rect, const std::shared_ptr<ChatMessage>& m, bool mine, float alpha, bool withTime,
                         bool interactive) {
    // The time and name widths come with the texts. The body takes the rest of the row, so its
    // width depends on whether the time is shown.
    const ChatLineFormat::LineTexts& texts = ChatLineFormat::TextsOf(m, mine);
    const Color before = Gui::Tint();
    float cx = rect.X;
    if (withTime && !texts.Time.empty()) {
        Gui::SetTint(WithAlpha(Color::White(), alpha));
        Gui::Label(Rect{cx, rect.Y, texts.TimeWidth, rect.Height}, texts.Time, ChatLineFormat::Meta());
        cx += texts.TimeWidth;
    }
    const Rect nameRect{cx, rect.Y, texts.NameWidth, rect.Height};
    Gui::SetTint(WithAlpha(ChatLineFormat::NameColor(*m, mine), alpha));
    Gui::Label(nameRect, texts.Name, ChatLineFormat::Name());
    cx += texts.NameWidth + static_cast<float>(UiSkin::Px(4));
    Gui::SetTint(WithAlpha(ChatLineFormat::BodyColor(*m), alpha));
    Gui::Label(Rect{cx, rect.Y, rect.XMax() - cx, rect.Height}, texts.Body, ChatLineFormat::Line());
    // The tint is shared GUI state and is put back, or whatever is drawn next would take on the
    // body's colour and fade.
    Gui::SetTint(before);
    // The menu is for other people's messages: own lines, system lines and lines without an id do
    // not react.
    if (interactive && !mine && m->Id && !m->IsSystem()) {
        NamePress(nameRect, m);
    }
}

// A right press opens the menu at once. Any other button arms a long press, which a later repaint
// completes once LongPressSeconds have passed. Releasing, dragging too far or losing the button
// disarms it by resetting _pressed.
void ChatPanel::NamePress(const Rect& nameRect, const std::shared_ptr<ChatMessage>& m) {
    GuiEvent& e = Gui::Event();
    if (_pointerOnLayer) {
        return;
    }
    if (e.Type == GuiEventType::MouseDown && nameRect.Contains(e.Position)) {
        if (e.Button == PointerButton::Right) {
            ShowMenu(m);
        } else {
            _pressed = m;
            _pressedAt = Now();
            _pressDrag = 0.0f;
        }
        e.Use();
        return;
    }
    // Compares pointers, so only the very line that was pressed goes on to handle the release or
    // the timeout.
    if (_pressed != m) {
        return;
    }
    if (e.Type == GuiEventType::MouseUp) {
        _pressed.reset();
    } else if (e.Type == GuiEventType::Repaint && Now() - _pressedAt >= LongPressSeconds) {
        _pressed.reset();
        ShowMenu(m);
    }
}

void ChatPanel::DragScroll(const Rect& inner, float scrollbar, float maxScroll) {
    GuiEvent& e = Gui::Event();
    if (e.Type != GuiEventType::MouseDrag || e.Button != PointerButton::Left || !inner.Contains(e.Position) ||
        e.Position.x >= inner.XMax() - scrollbar) {
        return;
    }
    // Adds up the path travelled, not the distance from the start: 5 pixels right and 5 back count
    // as 10. Beyond the slop the gesture is a scroll, and the long press is dropped.
    _pressDrag += std::fabs(e.Delta.x) + std::fabs(e.Delta.y);
    if (_pressDrag > static_cast<float>(UiSkin::Px(LongPressSlop))) {
        _pressed.reset();
    }
    if (maxScroll > 0.0f) {
        // Must be cleared here, because DrawHistory would otherwise move the view back to the
        // bottom right after this call.
        _stickBottom = false;
        // Dragging down shows earlier lines, so the offset falls by the movement: at 100, a drag
        // of 30 down gives 70.
        _scroll = std::clamp(_scroll - e.Delta.y, 0.0f, maxScroll);
        e.Use();
    }
}

void ChatPanel::DrawHistory(float x, float y, float w, float h) {
    const std::vector<std::shared_ptr<ChatMessage>>& lines = CollectLines();
    const Rect box = UiSkin::R(x, y, w, h);
    Gui::Box(box, {}, *UiSkin::Styles().Panel);
    const float p = static_cast<float>(UiSkin::Px(6));
    const int scrollbarPx = UiSkin::Px(14);
    const float s = static_cast<float>(scrollbarPx);
    const Rect inner{box.X + p, box.Y + p, box.Width - 2.0f * p, box.Height - 2.0f * p};
    // Leaves room for the scroll bar and one more margin, so wrapped text does not run under the
    // bar.
    const float lw = inner.Width - s - p;
    const float spacing = static_cast<float>(UiSkin::Px(2));

    if (lines.empty()) {
        GuiStyle meta = ChatLineFormat::Meta();
        meta.WordWrap = true;
        // The hint follows the controls in use: a player who picks up a pad or a mouse mid-match sees it change.
        const Texts& words = Words();
        const std::string& empty = !TextInputSupported()          ? words.EmptyWeb
                                   : ControlsGuide::PreferTouch() ? words.Empty
                                                                  : words.EmptyKeys;
        Gui::Label(inner, empty, meta);
        return;
    }

    // Has to use the same height arguments and spacing as the drawing loop below; otherwise the
    // scroll range would not match the lines.
    float total = 0.0f;
    for (const std::shared_ptr<ChatMessage>& m : lines) {
        total += ChatLineFormat::Height(m, _chat->Store.IsMine(*m), true, lw) + spacing;
    }
    const float maxScroll = std::max(0.0f, total - inner.Height);
    DragScroll(inner, s, maxScroll);
    // Runs after the drag, which may have just cleared the flag, and before the clamp, which also
    // catches a list that has become shorter.
    if (_stickBottom) {
        _scroll = maxScroll;
    }
    _scroll = std::clamp(_scroll, 0.0f, maxScroll);

    const std::shared_ptr<const GuiSkin>& skin = UiSkin::Skin();
    Gui::SetSkin(NarrowScrollSkin(scrollbarPx));
    const float before = _scroll;
    _scroll = Gui::BeginScrollView(inner, _scroll, total);
    float at = 0.0f;
    for (const std::shared_ptr<ChatMessage>& m : lines) {
        const bool mine = _chat->Store.IsMine(*m);
        const float lh = ChatLineFormat::Height(m, mine, true, lw);
        // Lines outside the view are measured but not drawn; the position still advances, so the
        // rest keep their places.
        if (at + lh >= _scroll && at <= _scroll + inner.Height) {
            const Rect r{0.0f, at, lw, lh};
            if (m->IsTeam()) {
                Gui::DrawTexture(r, *UiSkin::Tex(ChatLineFormat::TeamBack));
            }
            DrawLine(r, m, mine, 1.0f, true, true);
        }
        at += lh + spacing;
    }
    Gui::EndScrollView();
    Gui::SetSkin(skin);
    // The wheel or the bar moved the view, or the frame was painted: follow new lines only from the bottom.
    if (Gui::IsRepaint() || _scroll != before) {
        // A few pixels short of the end still count as the bottom, so rounding does not stop the
        // list from following new lines.
        _stickBottom = _scroll >= maxScroll - static_cast<float>(UiSkin::Px(4));
    }
}

float ChatPanel::DrawRecent(float x, float bottom, float w) {
    const std::vector<std::shared_ptr<ChatMessage>>& lines = CollectLines();
    const float scale = UiSkin::Scale();
    // The loop works in screen pixels, while bottom and the return value are in the skin's units;
    // the last line takes off the safe area's top and divides by the scale to convert back.
    const Rect origin = UiSkin::V(x, bottom, w, 0.0f);
    const float topPx = UiSkin::V(x, Top, w, 0.0f).Y;
    const float safeY = UiSkin::Safe().Y;
    const float inset = static_cast<float>(UiSkin::Px(6));
    const float spacing = static_cast<float>(UiSkin::Px(2));
    const float lw = scale * w - 2.0f * inset;
    const float now = Now();
    float y = origin.Y;
    int shown = 0;
    for (auto it = lines.rbegin(); it != lines.rend() && shown < CollapsedLines; ++it) {
        const std::shared_ptr<ChatMessage>& m = *it;
        float alpha = 1.0f;
        // With the input open nothing fades, so older lines return for as long as the player is
        // writing.
        if (!InputOpen) {
            // Stays at 1 or more until the line is FadeAfter old, then falls to 0 over FadeTime;
            // halfway through, it is 0.5. The upper end is capped below.
            const float c = 1.0f - (now - m->ReceivedAt - FadeAfter) / FadeTime;
            if (c < 0.0f) {
                // Ends the walk instead of skipping the line, so the lines shown are an unbroken
                // run back from the newest.
                break;
            }
            alpha = std::min(1.0f, c);
            if (alpha <= 0.01f) {
                break;
            }
        }
        const bool mine = _chat->Store.IsMine(*m);
        const float h = ChatLineFormat::Height(m, mine, false, lw);
        // A line that would pass Top is left out whole, together with the older ones above it.
        if (y - h - spacing < topPx) {
            break;
        }
        y -= h + spacing;
        const Rect r{origin.X, y, scale * w, h + spacing};
        if (InputOpen) {
            UiSkin::R(x, (y - safeY) / scale, w, (h + spacing) / scale);
        }
        const Color before = Gui::Tint();
        Gui::SetTint(WithAlpha(before, alpha));
        Gui::DrawTexture(r, *UiSkin::Tex(m->IsTeam() ? ChatLineFormat::TeamBack : ChatLineFormat::LineBack));
        Gui::SetTint(before);
        DrawLine(Rect{r.X + inset, r.Y + static_cast<float>(UiSkin::Px(1)), lw, h}, m, mine, alpha, false, InputOpen);
        ++shown;
    }
    return (y - safeY) / scale;
}

// ---- Keys and actions -------------------------------------------------------------------------------------

void ChatPanel::FieldKeys() {
    // Keys belong to the menu while it is open; HandleKeys passes them on to it.
    if (_menu.Open()) {
        return;
    }
    GuiEvent& e = Gui::Event();
    if (e.Type != GuiEventType::KeyDown) {
        return;
    }
    const bool enterKey = e.KeyCode == Key::Return || e.KeyCode == Key::KeypadEnter;
    // Enter can also arrive as a character event without a key code, so both forms are recognised.
    const bool lineFeed = e.KeyCode == Key::None && (e.Character == U'\n' || e.Character == U'\r');
    // Covers the opening frame and the next: opened in frame 200, the field is guarded through
    // 201.
    if (Frame() <= _openFrame + 1) {
        // The key that opened the field must not land in it.
        const bool openingChar = e.KeyCode == Key::None && (e.Character == U't' || e.Character == U'T');
        if (enterKey || e.KeyCode == ChatKeys::OpenTeam || lineFeed || openingChar) {
            e.Use();
            return;
        }
    }
    if (Gui::FocusedField() != FieldName) {
        return;
    }
    if (enterKey || lineFeed) {
        if (e.Alt) {
            return;
        }
        // While an input method is composing, Enter belongs to it: the event is used up but
        // nothing is submitted.
        if (Gui::Composition().empty()) {
            _submitPending = true;
        }
        e.Use();
        return;
    }
    if (e.KeyCode == Key::Escape) {
        CloseInput();
        e.Use();
        return;
    }
    if (e.KeyCode == Key::Tab || (e.KeyCode == Key::None && e.Character == U'\t')) {
        // One press of Tab may bring a key event and a character event. Only the first switches
        // the channel, so it flips once, and both are used so that no tab gets into the text.
        if (e.KeyCode == Key::Tab && _chat->TeamAvailable()) {
            TeamChannel = !TeamChannel;
        }
        e.Use();
    }
}

bool ChatPanel::HandleKeys(bool allowEnter) {
    // A panel that is no longer drawn must not go on holding the keys, so its input, quick bar and
    // menu are closed here.
    if (!Usable() || Frame() - _drawnFrame >= ShownFrames) {
        CloseLayers();
        return false;
    }
    if (_kb) {
        // Read before the state is examined, so that Done submits the final text and a cancelled
        // entry survives as a draft.
        const std::string typed = _kb->Text();
        _input = typed;
        switch (_kb->State()) {
            case TouchKeyboard::Status::Canceled:
            case TouchKeyboard::Status::LostFocus:
                // Dropped before CloseInput, which would otherwise try to hide a keyboard that is
                // already finished.
                _kb.reset();
                CloseInput();
                break;
            case TouchKeyboard::Status::Done:
                // If the submit fails, the input stays open without a keyboard, and a tap on the
                // field opens a new one.
                _kb.reset();
                Submit();
                break;
            default:
                break;
        }
    }
    // From here the open layers get the keys in order: menu, input, quick bar. Only with none of
    // them open are the opening keys looked at.
    if (_menu.Open()) {
        _menu.HandleKeys();
        return true;
    }
    if (InputOpen) {
        if (ChatKeys::Escape()) {
            CloseInput();
            return true;
        }
        if (Typing()) {
            return true;
        }
        // The field is open but has lost the focus: Enter takes it back, and other keys are left
        // to the game.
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
        // An open quick bar takes all keys, even those that match no slot.
        return true;
    }
    if (allowEnter && ChatKeys::Enter() && TextAllowed()) {
        return OpenInput(false);
    }
    if (ChatKeys::Down(ChatKeys::OpenTeam) && TextAllowed()) {
        // Without a team channel the same key still opens the field, for the common channel.
        return OpenInput(_chat->TeamAvailable());
    }
    if (ChatKeys::Down(ChatKeys::Quick) && _chat->CanSend()) {
        _quick.Open = true;
        return true;
    }
    return false;
}

bool ChatPanel::SubmitText(std::optional<std::string_view> text, bool team) {
    TeamChannel = team && _chat->TeamAvailable();
    // Replaces any draft. An absent text becomes empty, which Submit answers by closing the input
    // and returning false.
    _input = std::string(text.value_or(std::string_view()));
    return Submit();
}

bool ChatPanel::OpenInput(bool team) {
    if (!TextAllowed()) {
        return false;
    }
    InputOpen = true;
    TeamChannel = team && _chat->TeamAvailable();
    _quick.Open = false;
    _chat->Store.Unread = 0;
    Refocus();
    return true;
}

void ChatPanel::Refocus() {
    // FieldKeys measures its guard against the opening key from this frame, so it must also be set
    // when Enter only brings the focus back.
    _openFrame = Frame();
    const bool touch = UseTouchKeyboard();
    _focusPending = !touch;
    if (touch && _kb == nullptr) {
        TouchKeyboardRequest request;
        // Handing over the draft lets a reopened keyboard carry on where the player stopped.
        request.Text = _input;
        request.Placeholder = ChatTexts::Placeholder(TeamChannel && _chat->TeamAvailable(), true);
        request.CharacterLimit = TouchCharacterLimit;
        _kb = Platform::Phone()->OpenKeyboard(request);
    }
}

// Does not clear _input, so an unsent draft is there again at the next opening; Submit clears it
// itself after a successful send.
void ChatPanel::CloseInput() {
    InputOpen = false;
    _submitPending = false;
    _focusPending = false;
    if (_kb) {
        _kb->Hide();
        _kb.reset();
    }
    // Gives up the focus only when it is this field's, so another field keeps its own.
    if (Gui::FocusedField() == FieldName) {
        Gui::FocusField({});
    }
    _fieldFocused = false;
}

bool ChatPanel::Submit() {
    // Submitting nothing but white space is a way out of the field: it closes without an error,
    // and false means nothing was sent.
    if (WhiteSpace::Trim(_input).empty()) {
        CloseInput();
        return false;
    }
    std::string error;
    if (_chat->Send(_input, TeamChannel, error)) {
        _input.clear();
        _stickBottom = true;
        CloseInput();
        return true;
    }
    // The input stays open with its text, so the player can correct it or try again.
    ShowError(std::move(error));
    return false;
}

void ChatPanel::SendPreset(int slot) {
    const std::vector<ChatPreset>& presets = ChatQuickPresets::All();
    // Number keys reach ten slots whatever the size of the list: with 8 presets, slot 9 is
    // ignored.
    if (slot < 0 || static_cast<size_t>(slot) >= presets.size()) {
        return;
    }
    std::string error;
    if (_chat->SendPreset(presets[static_cast<size_t>(slot)].Id, TeamChannel, error)) {
        _quick.Open = false;
        _stickBottom = true;
    } else {
        ShowError(std::move(error));
    }
}

void ChatPanel::OnSendFailed(const std::string& text) {
    // The text returns to the field only if that is empty; a draft begun since the send is not
    // overwritten.
    if (_input.empty()) {
        _input = text;
    }
}

void ChatPanel::ShowMenu(const std::shared_ptr<ChatMessage>& m) {
    _menu.Show(m);
    // Noted before the focus is released below. Touch keyboards are left out, so closing the menu
    // does not bring one up.
    _refocusAfterMenu = InputOpen && !UseTouchKeyboard();
    _focusPending = false;
    if (Gui::FocusedField() == FieldName) {
        Gui::FocusField({});
    }
    _fieldFocused = false;
}

void ChatPanel::SetExpanded(bool on) {
    if (on) {
        _chat->Store.Unread = 0;
        // Only a real change jumps to the newest line; expanding an expanded history keeps the
        // reader's place.
        if (!Expanded) {
            _stickBottom = true;
        }
    }
    Expanded = on;
}

// Closes what holds the keys but leaves the history expanded; CloseAll collapses that too.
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
    // A newer error replaces the text and starts the time afresh.
    _errorUntil = Now() + ErrorSeconds;
}

}  // namespace tarvik
