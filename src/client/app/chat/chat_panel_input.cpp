/*
 * Runs the chat's text entry: it draws the field and the send button, handles the field's keys,
 * and opens, submits and closes the input. With a touch keyboard the field only displays _input
 * and a tap asks for the keyboard; otherwise it is an editable field that needs GUI focus. The
 * button and Enter do not send by themselves but set _submitPending, which CloseInput clears.
 * Submit empties _input only after the client has accepted the message.
 */
#include "client/app/chat/chat_keys.h"
#include "client/app/chat/chat_line_format.h"
#include "client/app/chat/chat_panel.h"
#include "client/app/chat/chat_texts.h"
#include "client/net/white_space.h"
#include "client/services/online/chat/chat_client.h"
#include "client/ui/kit/text_fit.h"
#include "client/ui/kit/ui_skin.h"
#include "host/gui/gui.h"
#include "host/system/phone_services.h"
#include "host/system/platform.h"
#include "host/system/touch_keyboard.h"

namespace tarvik {

namespace {

constexpr float SendWidth = 78.0f;
constexpr Color FieldBack{0.0f, 0.0f, 0.0f, 0.6f};
constexpr int FieldMaxLength = 1000;
constexpr int TouchCharacterLimit = 120;

/// The field's placeholder style: the field's look without its background, in the muted colour.
const GuiStyle& HintStyle() {
    // Kept between calls and derived from the field's style again only when that style's font size
    // changes.
    static GuiStyle hint;
    static int builtSize = -1;
    const GuiStyle& field = ChatLineFormat::Field();
    if (builtSize != field.FontSize) {
        builtSize = field.FontSize;
        hint = field;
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

void ChatPanel::DrawInput(float x, float y, float w) {
    // TeamChannel can stay set after the team channel has become unavailable, so both are checked
    // before the field is shown as a team field.
    const bool team = TeamChannel && _chat->TeamAvailable();
    const Rect field = UiSkin::R(x, y, w - SendWidth - Gap, InputHeight);
    Gui::DrawTexture(field, *UiSkin::Tex(team ? ChatLineFormat::TeamBack : FieldBack));
    const float inset = static_cast<float>(UiSkin::Px(8));
    const Rect text{field.X + inset, field.Y, field.Width - 2.0f * inset, field.Height};
    if (UseTouchKeyboard()) {
        if (_input.empty()) {
            Gui::Label(text, Words().Placeholder[team ? 1 : 0][1], HintStyle());
        } else {
            Gui::Label(text, _input, ChatLineFormat::Field());
        }
        // A tap counts only while no keyboard is held, so an open one is not requested again.
        if (_kb == nullptr && Gui::InvisibleButton(field)) {
            Refocus();
        }
    } else {
        // Focus is requested on each pass until a repaint has drawn the field; that repaint ends
        // the request and records whether the field really has the focus.
        if (_focusPending) {
            Gui::FocusField(FieldName);
        }
        Gui::TextField(field, _input, FieldName, FieldMaxLength, ChatLineFormat::Field());
        if (Gui::IsRepaint()) {
            _focusPending = false;
            _fieldFocused = Gui::FocusedField() == FieldName;
            // Text still being composed is not in _input yet, so the hint also waits for an empty
            // composition; otherwise the two would overlap.
            if (_input.empty() && Gui::Composition().empty()) {
                Gui::Label(text, Words().Placeholder[team ? 1 : 0][0], HintStyle());
            }
        }
    }
    const Rect send = UiSkin::R(x + w - SendWidth, y, SendWidth, InputHeight);
    const std::string& label = Words().Send;
    if (Gui::Button(send, label, *TextFit::Style(UiSkin::Styles().Button, label, send.Width))) {
        // A click on the button can come in the middle of a composition; the unfinished text is
        // added so that it is sent too.
        if (!UseTouchKeyboard() && !Gui::Composition().empty()) {
            _input += Gui::Composition();
        }
        _submitPending = true;
    }
}

// Marks the keys it handles as used. This keeps them out of the text field only if it runs before
// the field is drawn in the same pass.
void ChatPanel::FieldKeys() {
    if (_menu.Open()) {
        return;
    }
    GuiEvent& e = Gui::Event();
    if (e.Type != GuiEventType::KeyDown) {
        return;
    }
    const bool enterKey = e.KeyCode == Key::Return || e.KeyCode == Key::KeypadEnter;
    // Enter can also arrive as a bare character without a key code; both forms are caught.
    const bool lineFeed = e.KeyCode == Key::None && (e.Character == U'\n' || e.Character == U'\r');
    // Covers the opening frame and the next: opened in frame 100, the field ignores these keys in
    // 100 and 101, and a typed "t" gets through from 102 on.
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
        // Enter with Alt is left unused, so other handlers can still take it.
        if (e.Alt) {
            return;
        }
        // During a composition Enter does not submit, but it is still consumed.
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
    // Only the event with the key code switches the channel; the bare tab character is just
    // swallowed. One press thus switches once and puts no tab into the text.
    if (e.KeyCode == Key::Tab || (e.KeyCode == Key::None && e.Character == U'\t')) {
        if (e.KeyCode == Key::Tab && _chat->TeamAvailable()) {
            TeamChannel = !TeamChannel;
        }
        e.Use();
    }
}

// Replaces whatever the field held. A missing text counts as empty, so Submit closes the input and
// returns false.
bool ChatPanel::SubmitText(std::optional<std::string_view> text, bool team) {
    TeamChannel = team && _chat->TeamAvailable();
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
    // Comes after TeamChannel is set, because the touch keyboard's placeholder names the channel.
    Refocus();
    return true;
}

void ChatPanel::Refocus() {
    // Also restarts the short span in which FieldKeys swallows the opening key.
    _openFrame = Frame();
    const bool touch = UseTouchKeyboard();
    _focusPending = !touch;
    if (touch && _kb == nullptr) {
        TouchKeyboardRequest request;
        request.Text = _input;
        request.Placeholder = ChatTexts::Placeholder(TeamChannel && _chat->TeamAvailable(), true);
        request.CharacterLimit = TouchCharacterLimit;
        _kb = Platform::Phone()->OpenKeyboard(request);
    }
}

// Leaves _input alone, so an unsent draft is there again at the next opening.
void ChatPanel::CloseInput() {
    InputOpen = false;
    _submitPending = false;
    _focusPending = false;
    if (_kb) {
        _kb->Hide();
        _kb.reset();
    }
    if (Gui::FocusedField() == FieldName) {
        Gui::FocusField({});
    }
    _fieldFocused = false;
}

bool ChatPanel::Submit() {
    // Trimming serves only this test; the text is sent with its outer white space.
    if (WhiteSpace::Trim(_input).empty()) {
        CloseInput();
        return false;
    }
    std::string error;
    if (_chat->Send(_input, TeamChannel, error)) {
        _input.clear();
        // Makes the history jump to the bottom, where the new line appears.
        _stickBottom = true;
        CloseInput();
        return true;
    }
    ShowError(std::move(error));
    return false;
}

void ChatPanel::OnSendFailed(const std::string& text) {
    // The failed text comes back only into an empty field, so a newer draft is not overwritten.
    if (_input.empty()) {
        _input = text;
    }
}

}  // namespace tarvik
