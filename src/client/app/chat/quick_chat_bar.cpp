/*
 * Draws the preset grid afresh on each call and returns the clicked slot, leaving the caller to
 * act on it. Draw takes its box from Bounds, fits the rows to that box and shows texts from a
 * cache, which it refills through Label when the language version changes. While Open is false
 * nothing is drawn or refreshed.
 */
#include "client/app/chat/quick_chat_bar.h"

#include <algorithm>

#include "client/app/chat/chat_keys.h"
#include "client/app/chat/chat_texts.h"
#include "client/services/online/chat/chat_quick_presets.h"
#include "client/ui/kit/text_fit.h"
#include "client/ui/kit/ui_skin.h"
#include "client/ui/loc/loc.h"
#include "host/gui/gui.h"

namespace tarvik {

namespace {

constexpr int Rows = 5;
constexpr float Inset = 4.0f;
constexpr float CloseWidth = 42.0f;

}  // namespace

std::string QuickChatBar::Label(int slot, bool touch) {
    const std::vector<ChatPreset>& presets = ChatQuickPresets::All();
    if (slot < 0 || static_cast<size_t>(slot) >= presets.size()) {
        return {};
    }
    const ChatPreset& preset = presets[static_cast<size_t>(slot)];
    std::string label;
    if (!touch) {
        // Adding 3 to '1' gives '4', but adding 9 would give ':', so the zero key's slot is a case
        // of its own.
        label += static_cast<char>(slot == ChatKeys::ZeroKeySlot ? '0' : '1' + slot);
        label += "  ";
    }
    label += ChatTexts::Preset(preset.Id, preset.Text());
    return label;
}

Rect QuickChatBar::Bounds(float x, float bottom, float w) {
    constexpr float Shortest = Header + Gap + static_cast<float>(Rows) * (MinRow + Gap);
    // Shortest is 32 + 4 + 5 * (28 + 4) = 196. A bottom of 220 gives height 212 with the top edge
    // at 8; below 204 the height stays 196 and the top edge passes the margin.
    const float height = std::clamp(bottom - TopMargin, Shortest, Height);
    return {x, bottom - height, w, height};
}

int QuickChatBar::Draw(float x, float bottom, float w, bool team, bool touch) {
    if (!Open) {
        return -1;
    }
    // Both variants are rebuilt together, index 0 for touch and 1 for keyboard, so switching input
    // needs no rebuild.
    if (_loc != Loc::Version()) {
        _loc = Loc::Version();
        for (int keys = 0; keys < 2; ++keys) {
            for (int slot = 0; slot < Slots; ++slot) {
                _labels[keys][slot] = Label(slot, keys == 0);
            }
            _headers[keys][0] = ChatTexts::QuickHeader(false, keys == 0);
            _headers[keys][1] = ChatTexts::QuickHeader(true, keys == 0);
        }
    }
    const int keys = touch ? 0 : 1;
    const Rect box = Bounds(x, bottom, w);
    const float t = box.Y;
    // Reverses the sum behind the height: (266 - 32 - 4) / 5 - 4 = 42, or 31.2 for a box of 212.
    const float row = (box.Height - Header - Gap) / static_cast<float>(Rows) - Gap;
    const UiStyles& styles = UiSkin::Styles();
    Gui::Box(UiSkin::R(x, t, w, box.Height), {}, *styles.Modal);
    Gui::Label(UiSkin::V(x + 10.0f, t + 2.0f, w - 60.0f, 28.0f), _headers[keys][team ? 1 : 0], *styles.Small);
    if (Gui::Button(UiSkin::V(x + w - 46.0f, t + 3.0f, CloseWidth, 26.0f), "✕", *styles.Button)) {
        Open = false;
    }
    // The 12 is two insets and one gap of 4 each.
    const float cw = (w - 12.0f) / 2.0f;
    int clicked = -1;
    // The label arrays hold Slots entries, so further presets are not drawn.
    const int count = std::min(static_cast<int>(ChatQuickPresets::All().size()), Slots);
    for (int i = 0; i < count; ++i) {
        const int column = i / Rows;
        const int line = i % Rows;
        const Rect r = UiSkin::V(x + Inset + (cw + Gap) * static_cast<float>(column),
                                 t + Header + Gap + static_cast<float>(line) * (row + Gap), cw, row);
        const std::string& label = _labels[keys][i];
        const TextFit::StylePtr style = TextFit::Style(styles.Button, label, r.Width);
        if (Gui::Button(r, label, *style)) {
            clicked = i;
        }
    }
    return clicked;
}

}  // namespace tarvik
