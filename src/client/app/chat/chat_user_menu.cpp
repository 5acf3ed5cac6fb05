/*
 * Shows a panel about the sender of one chat message and turns its buttons into mute and report
 * calls on the chat client. A set _target means the menu is open, and _reporting chooses between
 * the page of actions and the page of reasons. Drawing and key handling share _nav, which gets its
 * buttons anew in each Draw, between Begin and End. Changing the page puts the focus back on the
 * first row.
 */
#include "client/app/chat/chat_user_menu.h"

#include "client/app/chat/chat_keys.h"
#include "client/app/chat/chat_line_format.h"
#include "client/app/chat/chat_texts.h"
#include "client/app/hud/overlays.h"
#include "client/services/online/chat/chat_client.h"
#include "client/services/online/chat/chat_message.h"
#include "client/ui/kit/text_fit.h"
#include "client/ui/kit/ui_skin.h"
#include "core/contracts/chat_vocabulary.h"
#include "host/gui/gui.h"

namespace tarvik {

namespace {

constexpr float PanelWidth = 400.0f;
constexpr float RowPitch = 52.0f;
constexpr float ButtonHeight = 46.0f;
constexpr float Chrome = 70.0f;
constexpr size_t SubtitleUnits = 34;

}  // namespace

// Calling this on an open menu switches it to the new message and back to the actions page.
void ChatUserMenu::Show(std::shared_ptr<const ChatMessage> m) {
    _target = std::move(m);
    _reporting = false;
    _nav.SetFocus(0);
}

void ChatUserMenu::Close() {
    _target.reset();
    _reporting = false;
}

void ChatUserMenu::HandleKeys() {
    if (!Open()) {
        return;
    }
    if (ChatKeys::Escape()) {
        if (_reporting) {
            _reporting = false;
            // The two pages can differ in their number of rows, so a focus index from one need not
            // fit the other.
            _nav.SetFocus(0);
        } else {
            Close();
        }
        return;
    }
    _nav.HandleKeys();
}

void ChatUserMenu::Draw(ChatClient& chat) {
    if (!Open()) {
        return;
    }
    // Keep the target alive through the pass: a click below may close the menu.
    const std::shared_ptr<const ChatMessage> target = _target;
    // Must match the rows drawn below: the reasons plus Cancel, or the three actions. Three rows
    // make the panel 3 * 52 + 70 = 226 high.
    const int rows = _reporting ? static_cast<int>(ChatReportReasons::All.size()) + 1 : 3;
    const Rect panel = Overlays::CenterPanel(PanelWidth, static_cast<float>(rows) * RowPitch + Chrome);
    const float px = panel.X;
    const float py = panel.Y;
    const float pw = panel.Width;

    const std::string name = target->SenderName && !target->SenderName->empty() ? *target->SenderName : "?";
    const Rect titleRect = UiSkin::V(px + 12.0f, py + 8.0f, pw - 24.0f, 30.0f);
    TextFit::StylePtr titleStyle;
    // Fit also fills in titleStyle, so it has to run before the label uses that style.
    const std::string title = TextFit::Fit(ChatLineFormat::PlainShared(), name, titleRect.Width, titleStyle);
    Gui::Label(titleRect, title, *titleStyle);
    const std::string subtitle =
        _reporting ? ChatTexts::ReportTitle() : ChatLineFormat::Shorten(ChatLineFormat::BodyOf(*target), SubtitleUnits);
    GuiStyle centred = ChatLineFormat::Meta();
    centred.Alignment = TextAnchor::UpperCenter;
    Gui::Label(UiSkin::V(px + 16.0f, py + 38.0f, pw - 32.0f, 24.0f), subtitle, centred);

    const GuiStyle& button = *UiSkin::Styles().Button;
    // Row 2 starts at 68 + 2 * 52 = 172 and ends at 218, which leaves 8 units below it on the
    // actions page.
    const auto row = [&](int i) {
        return UiSkin::V(px + 30.0f, py + 68.0f + RowPitch * static_cast<float>(i), pw - 60.0f, ButtonHeight);
    };
    _nav.Begin();
    if (_reporting) {
        int i = 0;
        // The loop goes on after a click, so the remaining rows are still drawn in this pass,
        // although Close has already reset _target.
        for (std::string_view reason : ChatReportReasons::All) {
            if (_nav.Button(row(i++), ChatTexts::ReportReason(reason), button)) {
                chat.Report(target.get(), std::string(reason), std::nullopt);
                Close();
            }
        }
        if (_nav.Button(row(i), ChatTexts::Cancel(), button)) {
            _reporting = false;
            _nav.SetFocus(0);
        }
    } else {
        // Read once, so the button's label and the change it makes agree.
        const bool muted = chat.IsMuted(target->SenderId);
        if (_nav.Button(row(0), muted ? ChatTexts::Unmute() : ChatTexts::Mute(), button)) {
            chat.SetMuted(target->SenderId, !muted);
            Close();
        }
        const bool wasEnabled = Gui::Enabled();
        // Combined with the previous state, so the button is never enabled inside a disabled GUI.
        // The state is restored before the close button, which must stay usable when reporting is
        // not possible.
        Gui::SetEnabled(wasEnabled && chat.CanReport(target.get()));
        // The mute button above may have closed the menu in this same pass; the reasons page must
        // not be set on a closed menu.
        if (_nav.Button(row(1), ChatTexts::Report(), button) && Open()) {
            _reporting = true;
            _nav.SetFocus(0);
        }
        Gui::SetEnabled(wasEnabled);
        if (_nav.Button(row(2), ChatTexts::Close(), button)) {
            Close();
        }
    }
    _nav.End();
}

}  // namespace tarvik
