/*
 * Draws the modal picker and the timed banner that leads to it. The banner starts its own clock at
 * its first `Draw`, ends by timeout or by opening the picker, and records either ending in the
 * preferences through `LanguageSettings`. A choice in the picker goes to `Loc`, marks the banner
 * as seen and closes the picker. Both classes hold their state between frames and rebuild the
 * layout in virtual units on every pass.
 */
#include "client/ui/language/language_selector.h"

#include <algorithm>

#include "client/ui/input/game_input.h"
#include "client/ui/input/key_bindings.h"
#include "client/ui/kit/gui_text.h"
#include "client/ui/kit/text_fit.h"
#include "client/ui/kit/ui_skin.h"
#include "client/ui/language/language_ui.h"
#include "client/ui/loc/language_settings.h"
#include "client/ui/loc/loc.h"
#include "host/app/time.h"
#include "host/gui/gui.h"

namespace tarvik {

namespace {

constexpr float PanelWidth = 460;
constexpr float RowPitch = 74;
constexpr float RowHeight = 64;
constexpr float NarrowBanner = 300;

}  // namespace

void LanguageSelector::Open() {
    _open = true;
    // The index in `All` doubles as the focus index, because `Draw` adds the language buttons in
    // that same order before the close button.
    const auto& all = LanguageCodes::All;
    _nav.SetFocus(static_cast<int>(std::find(all.begin(), all.end(), Loc::Current()) - all.begin()));
}

void LanguageSelector::HandleKeys() {
    if (!_open) {
        return;
    }
    // Closing returns before `_nav` sees the keys, so the press that dismisses the picker does not
    // also move its focus.
    if (KeyBindings::Down(KeyAction::Cancel) || GameInput::Down(Key::Escape)) {
        Close();
        return;
    }
    _nav.HandleKeys();
}

void LanguageSelector::Draw() {
    if (!_open) {
        return;
    }
    const UiStyles& st = UiSkin::Styles();
    const float w = UiSkin::Width();
    const float h = UiSkin::Height();
    // Published, the backdrop swallows touches on everything behind the modal.
    Gui::DrawTexture(UiSkin::R(0, 0, w, h), *UiSkin::Tex({0.0f, 0.0f, 0.0f, 0.6f}));
    // Leaves at least 12 units on each side of a screen narrower than the panel plus 24.
    const float a = std::min(PanelWidth, w - 24);
    const float x = (w - a) / 2;
    const float n = static_cast<float>(LanguageCodes::All.size());
    // The rows plus heading, hint and close button: two languages give 2 * 74 + 166 = 314. The
    // rows start 62 down, the hint 210 down, and the close button spans 240 to 288, so 26 remain
    // below it.
    const float b = n * RowPitch + 80 + 30 + 56;
    const float y = std::max(8.0f, (h - b) / 2);
    Gui::Box(UiSkin::R(x, y, a, b), {}, *st.Modal);
    Gui::Label(UiSkin::R(x, y + 18, a, 40), LanguageUi::BilingualLabel(), *st.CenterBold);
    _nav.Begin();
    const float rowX = x + 18;
    const float rowW = a - 36;
    float top = y + 62;
    for (GameLanguage lang : LanguageCodes::All) {
        const GuiStyle& style = lang == Loc::Current() ? *st.Selected : *st.Big;
        // A press does not leave the loop: the remaining rows are still drawn and `_nav.End` is
        // still reached, so the navigation pass stays paired.
        if (_nav.Button(UiSkin::R(rowX, top, rowW, RowHeight), LanguageUi::NativeName(lang), style)) {
            Loc::SetLanguage(lang, true);
            LanguageSettings::MarkToastSeen();
            Close();
        }
        top += RowPitch;
    }
    Gui::Label(UiSkin::R(rowX, top, rowW, 26), Loc::T(_hintKey), *st.SmallCenter);
    if (_nav.Button(UiSkin::R(rowX, top + 30, rowW, 48), Loc::T("ui.common.close"), *st.Button)) {
        Close();
    }
    _nav.End();
}

bool LanguageToast::VisibleOrPending() const {
    // Before the first `Draw` the preferences and arguments decide; once the banner is shown or
    // done, they are not consulted.
    return !_done && (_shownAt >= 0 || LanguageSettings::ToastPending());
}

void LanguageToast::HandleKeys(LanguageSelector& selector) {
    if (Visible() && !selector.IsOpen() && GameInput::Down(Key::L)) {
        OpenSelector(selector);
    }
}

void LanguageToast::Draw(LanguageSelector& selector, bool touch) {
    if (_done) {
        return;
    }
    if (_shownAt < 0) {
        // Asked until the clock starts; a negative answer sets `_done`, so later passes skip the
        // preferences.
        if (!LanguageSettings::ToastPending()) {
            _done = true;
            return;
        }
        _shownAt = Time::UnscaledNow();
    }
    // The clock is already running here, so time spent with the picker open counts towards the ten
    // seconds.
    if (selector.IsOpen()) {
        return;
    }
    if (Time::UnscaledNow() - _shownAt > Duration) {
        Finish();
        return;
    }
    const UiStyles& st = UiSkin::Styles();
    const Rect slot = Slot(UiSkin::Width());
    const Rect r = UiSkin::R(slot.X, slot.Y, slot.Width, slot.Height);
    // The button has no text of its own; the labels are laid over it afterwards, and a press
    // returns before they are drawn.
    if (Gui::Button(r, {}, *st.Button)) {
        OpenSelector(selector);
        return;
    }
    if (slot.Width < NarrowBanner) {
        // `r` is in GUI pixels, so the margin passes through `Px` before it is subtracted.
        const auto style = TextFit::Style(st.SmallCenter, LanguageUi::BilingualLabel(), r.Width - UiSkin::Px(8));
        GuiText::Label(r, LanguageUi::BilingualLabel(), *style);
        return;
    }
    const float fitWidth = r.Width - static_cast<float>(UiSkin::Px(12));
    const auto line = TextFit::Style(st.CenterBold, LanguageUi::ToastLine(), fitWidth);
    // `V` is enough here, as the text lies within the slot that `R` published above.
    GuiText::Label(UiSkin::V(slot.X, 6, slot.Width, 30), LanguageUi::ToastLine(), *line);
    // The hint is looked up again only when the texts' version or the input kind changes, not on
    // every pass.
    if (_hintVersion != Loc::Version() || _hintTouch != touch) {
        _hint = Loc::T(touch ? "ui.language.toast_hint_touch" : "ui.language.toast_hint");
        _hintVersion = Loc::Version();
        _hintTouch = touch;
    }
    const auto hintStyle = TextFit::Style(st.SmallCenter, _hint, fitWidth);
    GuiText::Label(UiSkin::V(slot.X, 36, slot.Width, 26), _hint, *hintStyle);
}

void LanguageToast::OpenSelector(LanguageSelector& selector) {
    _done = true;
    LanguageSettings::MarkToastSeen();
    selector.Open();
}

void LanguageToast::Finish() {
    _done = true;
    LanguageSettings::MarkToastSeen();
}

Rect LanguageToast::Slot(float width) {
    // Width 900 gives a banner 560 wide at x = 170. Width 400 gives 216 wide, and x is held at 128
    // instead of 92, which keeps the left 128 units free.
    const float a = std::clamp(width - 184, 64.0f, 560.0f);
    const float x = std::max(128.0f, (width - a) / 2);
    return Rect{x, 4, a, a < NarrowBanner ? 44.0f : 62.0f};
}

}  // namespace tarvik
