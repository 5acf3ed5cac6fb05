/*
 * Draws the title menu as an immediate-mode GUI and turns clicks and keys into calls on the
 * application. While the intro is active it takes both drawing and keys, and the menu code below
 * it does not run. Each pass asks TitleLayout for the rectangles, paints the buttons by hand on
 * repaint and then submits an unseen button to the navigator, which handles clicks and focus.
 * Focus numbers follow the order of those submissions, so the order of calls in Draw must match
 * the focus constants. Label and footer texts are cached against the localisation version and
 * rebuilt when it changes.
 */
#include "client/app/screens/title_screen.h"

#include <algorithm>

#include "client/app/display/display_notice.h"
#include "client/app/game_app.h"
#include "client/app/screens/controls_guide.h"
#include "client/app/screens/online/update_banner.h"
#include "client/app/screens/title_layout.h"
#include "client/match/maps/game_launch_options.h"
#include "client/ui/input/game_input.h"
#include "client/ui/input/key_bindings.h"
#include "client/ui/kit/gui_text.h"
#include "client/ui/kit/korean_font.h"
#include "client/ui/kit/text_fit.h"
#include "client/ui/kit/ui_skin.h"
#include "client/ui/language/language_ui.h"
#include "client/ui/loc/loc.h"
#include "host/gui/gui.h"
#include "host/render/gpu/texture.h"

namespace tarvik {

namespace {

/// Screens shorter than this put quick practice and the tutorial side by side.
constexpr float CompactHeight = 605;
// A match setup button narrower than this takes its short label.
constexpr float NarrowSetup = 382;
// A language button narrower than this shows the bilingual label instead of the usual one.
constexpr float NarrowLanguage = 200;
// The display's notice: its distance from the menu's column and the screen's edge, its top where nothing sits above
// it, the room between it and what it keeps clear of, and the least room it takes.
constexpr float NoticeMargin = 20;
constexpr float NoticeTop = 14;
constexpr float NoticeGap = 4;
constexpr float MinNoticeWidth = 320;
constexpr float MinNoticeHeight = 30;
// Room for a notice of two lines where the span beside the menu is too narrow for one.
constexpr float NoticeTwoLines = 64;
// On a screen narrower than this, with the language button not at the top, the footer line takes
// nearly the full width.
constexpr float NarrowFooter = 700;
// The footer must be wider than this to be drawn: a 385-wide screen with the language button at
// the top leaves 385 - 305 = 80, so it shows none.
constexpr float MinFooter = 80;
// Mode buttons narrower than this use tighter padding and a smaller icon, and drop the arrow at
// the right.
constexpr float CompactMode = 245;
// Mode buttons narrower than this also lose their icon, and their label is centred.
constexpr float NoIcon = 146;
constexpr Color FooterColour{0.74f, 0.84f, 0.96f, 1.0f};
constexpr Color ErrorColour{1.0f, 0.59f, 0.45f, 1.0f};
constexpr Color SubtitleColour{0.81f, 0.9f, 1.0f, 1.0f};

// The four colours of one mode button in its unlit state; Mode changes its own copy when the
// button is lit.
struct ModeColours {
    Color Face;
    Color Edge;
    Color Icon;
    Color Text;
};

// Practice and the daily challenge have their own palettes; every other symbol shares the dark
// blue one.
ModeColours ColoursOf(TitleArt::Symbol symbol) {
    switch (symbol) {
        case TitleArt::Symbol::Practice:
            return {{1, 0.7f, 0.2f, 1}, {1, 0.91f, 0.53f, 1}, TitleScreen::Ink, TitleScreen::Ink};
        case TitleArt::Symbol::Daily:
            return {{0.13f, 0.15f, 0.21f, 0.97f}, {0.95f, 0.65f, 0.18f, 1}, TitleScreen::Gold, TitleScreen::Gold};
        default:
            return {{0.035f, 0.124f, 0.24f, 0.95f}, {0.23f, 0.45f, 0.63f, 1}, TitleScreen::Ice, Color::White()};
    }
}

// Moves each channel the fraction t of its way to 1, alpha included: with t = 0.13, 0.2 becomes
// 0.2 + 0.8 * 0.13 = 0.304, and an alpha of 0.95 rises to about 0.957.
Color TowardWhite(Color c, float t) {
    return {c.R + (1 - c.R) * t, c.G + (1 - c.G) * t, c.B + (1 - c.B) * t, c.A + (1 - c.A) * t};
}

/// The mode and utility buttons draw themselves; the button underneath only takes clicks and focus.
const GuiStyle& Invisible() {
    static const GuiStyle style;
    return style;
}

/// The fitted text is worked out first: it also chooses the style it is drawn in.
bool PointerIn(const Rect& r) {
    return r.Contains(Gui::PointerPosition());
}

}  // namespace

TitleScreen::TitleScreen(GameApp& app)
    : _app(&app), _intro(GameLaunchOptions::SuppressGuide() && !GameLaunchOptions::PlayOpeningInSmoke()) {
    _nav.LeftRightMoves = true;
}

float TitleScreen::MenuTop(float width, float height) {
    return TitleLayout::For(width, height).Practice.Y;
}

Rect TitleScreen::UtilitySlot(float width, float height, int index, int count) {
    return TitleLayout::For(width, height).Utility(index, count);
}

// Combines the current layout with the state of the picker and the banner, so the answer can
// change from pass to pass and should be asked for again rather than kept.
std::optional<Rect> TitleScreen::PageButtonSlot() const {
    const Rect corner = TitleLayout::For(UiSkin::Width(), UiSkin::Height()).PageButton;
    // The update banner's strip at the top spans a narrow window, its close button under the corner.
    if (_language.IsOpen() || corner.Overlaps(UpdateBanner::TopStrip)) {
        return std::nullopt;
    }
    return UiSkin::R(corner.X, corner.Y, corner.Width, corner.Height);
}

// Tries three places in order. With the utility row ending at x = 400 and the page button at x =
// 800, left is 420 and right 796; the 376 between them is at least 320, so the notice goes beside
// the menu.
Rect TitleScreen::NoticeSpan() const {
    const float width = UiSkin::Width();
    const float height = UiSkin::Height();
    const TitleLayout layout = TitleLayout::For(width, height);
    const float left = layout.Utilities.XMax() + NoticeMargin;
    const float right = layout.PageButton.X - NoticeGap;
    if (right - left >= MinNoticeWidth) {
        float top = layout.LanguageAtTop ? layout.Language.YMax() + NoticeGap : NoticeTop;
        const Rect band{left, top, right - left, NoticeTwoLines};
        // The save warning's card moves the notice down only when the two would overlap; a card
        // elsewhere leaves the top as it was.
        if (const std::optional<Rect> card = _saveWarning.Shown(); card.has_value() && card->Overlaps(band)) {
            top = card->YMax() + NoticeGap;
        }
        return {left, top, right - left, NoticeTwoLines};
    }
    // Across the top where the word-mark leaves room above it, else on the footer's line.
    if (const float room = layout.Logo.Y - NoticeGap - NoticeTop; room >= DisplayNotice::CardHeight) {
        return {NoticeMargin, NoticeTop, width - 2 * NoticeMargin, std::min(room, NoticeTwoLines)};
    }
    // The last resort always returns a rectangle: its height is what remains under the footer's
    // top less 4, but at least 30 even where the screen has less.
    return {NoticeMargin, layout.FooterY, width - 2 * NoticeMargin,
            std::max(MinNoticeHeight, height - layout.FooterY - 4)};
}

// The exact float comparison works because NoticeSpan's last branch returns the layout's FooterY
// unchanged, computed from the same screen size.
bool TitleScreen::NoticeOnFooter() const {
    const TitleLayout layout = TitleLayout::For(UiSkin::Width(), UiSkin::Height());
    return !DisplayNotice::Current().empty() && NoticeSpan().Y == layout.FooterY;
}

// Reloads the fixed labels when the localisation version differs from the cached one. DailyStatus
// is not touched here, because it comes from the application; Draw refreshes it on repaint.
const TitleScreen::Labels& TitleScreen::Texts() {
    if (_labels.Version != Loc::Version()) {
        _labels.Practice = Loc::T("ui.title.quick_practice");
        _labels.PracticeShort = Loc::T("ui.title.quick_practice_short");
        _labels.Setup = Loc::T("ui.title.match_setup");
        _labels.SetupShort = Loc::T("ui.title.match_setup_short");
        _labels.Online = Loc::T("ui.title.online");
        _labels.Tutorial = Loc::T("ui.title.tutorial");
        _labels.Daily = Loc::T("ui.daily.title");
        _labels.Guide = Loc::T("ui.title.guide");
        _labels.Display = Loc::T("ui.title.display");
        _labels.Quit = Loc::T("ui.title.quit");
        _labels.Version = Loc::Version();
    }
    return _labels;
}

const std::string& TitleScreen::FooterText() {
    if (_footerVersion != Loc::Version()) {
        _footer = ControlsGuide::PreferTouch() ? std::string() : Loc::T("ui.title.keys_hint");
#ifndef NDEBUG
        // The separator is added only after a keys hint, so on touch devices the line does not
        // start with a dot.
        if (!_footer.empty()) {
            _footer += " · ";
        }
        _footer += Loc::F("ui.a.title.font", KoreanFont::Source());
#endif
        _footerVersion = Loc::Version();
    }
    return _footer;
}

// Keys go to one layer at a time, topmost first: the intro, the language picker, the toast, the L
// shortcut, then the menu. Each early return keeps a single key press from acting on two layers.
void TitleScreen::HandleKeys() {
    if (_intro.Active()) {
        _intro.HandleKeys();
        return;
    }
    if (_language.IsOpen()) {
        _language.HandleKeys();
        return;
    }
    _toast.HandleKeys(_language);
    // The toast is handed the picker and may have opened it just now; without this second check
    // the same press would also reach the menu.
    if (_language.IsOpen()) {
        return;
    }
    if (GameInput::Down(Key::L)) {
        _language.Open();
        return;
    }
    // Side by side, practice and the tutorial are neighbours on screen but 0 and 3 in focus order.
    // Right therefore moves by +3 and left by -3, past setup and online. Before the map is ready
    // both buttons are inactive, so the jump is left out.
    if (UiSkin::Height() < CompactHeight && _app->MapReady()) {
        if (_nav.Focus() == PracticeFocus && KeyBindings::MenuRight()) {
            _nav.Move(TutorialFocus - PracticeFocus);
            return;
        }
        if (_nav.Focus() == TutorialFocus && KeyBindings::MenuLeft()) {
            _nav.Move(PracticeFocus - TutorialFocus);
            return;
        }
    }
    _nav.HandleKeys();
}

void TitleScreen::Draw() {
    const float width = UiSkin::Width();
    const float height = UiSkin::Height();
    if (_intro.Active()) {
        _intro.Draw(width, height);
        return;
    }
    const TitleLayout layout = TitleLayout::For(width, height);
    _opening.Draw(width, height);

    const Labels& text = Texts();
    const bool ready = _app->MapReady();
    // The enabled flag is global GUI state, so the caller's value is kept here and put back after
    // the last menu button.
    const bool wasEnabled = Gui::Enabled();
    // An open language picker disables the whole menu beneath it, which is still drawn.
    const bool base = wasEnabled && !_language.IsOpen();
    _nav.Begin();

    // A disabled button is still submitted, so the focus numbers of the buttons after it stay the
    // same whether or not the map is ready.
    Gui::SetEnabled(base && ready);
    const bool practiceShort = layout.Practice.Width < layout.Setup.Width;
    if (Mode(layout.Practice, practiceShort ? text.PracticeShort : text.Practice, TitleArt::Symbol::Practice, {})) {
        _app->StartQuickPractice();
    }
    Gui::SetEnabled(base);
    if (Mode(layout.Setup, layout.Setup.Width < NarrowSetup ? text.SetupShort : text.Setup, TitleArt::Symbol::Setup,
             {})) {
        _app->OpenSetup();
    }
    if (Mode(layout.Online, text.Online, TitleArt::Symbol::Online, {})) {
        _app->OpenOnline();
    }
    Gui::SetEnabled(base && ready);
    if (Mode(layout.Tutorial, text.Tutorial, TitleArt::Symbol::Tutorial, {})) {
        _app->StartTutorial();
    }
    Gui::SetEnabled(base);
    // The status is fetched on repaint passes; the other passes reuse the stored text.
    if (Gui::IsRepaint()) {
        _labels.DailyStatus = _app->DailyStatus();
    }
    if (Mode(layout.Daily, text.Daily, TitleArt::Symbol::Daily, _labels.DailyStatus)) {
        _app->StartDailyChallenge();
    }

    // The count sets how the row is divided. Quit comes last, so leaving it out does not renumber
    // guide (5) or display (6); the language button after it becomes 7 instead of 8.
    const int slots = _app->CanQuit() ? 3 : 2;
    if (Utility(layout.Utility(0, slots), text.Guide)) {
        _app->OpenGuide();
    }
    if (Utility(layout.Utility(1, slots), text.Display)) {
        _app->OpenDisplaySettings();
    }
    if (slots == 3 && Utility(layout.Utility(2, slots), text.Quit)) {
        _app->QuitGame();
    }

    // At the top, the language button makes way for a toast that shows or is about to. It is the
    // last control submitted, so skipping it shifts no other focus number.
    if (!(layout.LanguageAtTop && _toast.VisibleOrPending())) {
        const Rect& l = layout.Language;
        const std::string& label = l.Width < NarrowLanguage ? LanguageUi::BilingualLabel() : LanguageUi::ButtonLabel();
        if (_nav.Button(UiSkin::R(l.X, l.Y, l.Width, l.Height), label, *UiSkin::Styles().Button)) {
            _language.Open();
        }
    }
    Gui::SetEnabled(wasEnabled);
    _nav.End();

    // With the language button not at the top, a 690-wide screen gives 690 - 28 = 662, while a
    // 1000-wide one gives 1000 - 305 = 695.
    const float footerWidth = !layout.LanguageAtTop && width < NarrowFooter ? width - 28 : width - 305;
    if (footerWidth > MinFooter) {
        const UiStyles& st = UiSkin::Styles();
        // A map error replaces the hint only while the map is not ready; a leftover message is
        // ignored once it is.
        const bool error = !ready && !_app->MapError.empty();
        const std::string& line = error ? _app->MapError : FooterText();
        if (!line.empty() && Gui::IsRepaint() && !NoticeOnFooter()) {
            const Rect r = UiSkin::V(14, layout.FooterY, footerWidth, 27);
            TextFit::StylePtr fitted;
            // Fit also fills in the style, so it must finish before fitted is dereferenced. Nested
            // in the drawing call it would have no guaranteed order against that argument.
            const std::string shown = TextFit::Fit(st.Small, line, r.Width, fitted);
            UiSkin::OutlinedLabel(r, shown, *fitted, error ? ErrorColour : FooterColour);
        }
    }
    // These come after the menu so that they lie over it, and after the enabled flag is restored,
    // so an open picker is not disabled along with the menu.
    _saveWarning.Draw(layout, width, height);
    _toast.Draw(_language, ControlsGuide::PreferTouch());
    _language.Draw();
}

// Keeps an enlarged copy of the bold label style and rebuilds it when the skin supplies a
// different source object. Holding the source by shared pointer keeps it alive, so a new style
// cannot appear at the old address and pass for the same one.
const GuiStyle& TitleScreen::PrimaryLabel() {
    const UiStyles& st = UiSkin::Styles();
    if (_labelSource != st.LabelBold || _primary == nullptr) {
        auto style = std::make_shared<GuiStyle>(*st.LabelBold);
        style->FontSize = UiSkin::Px(25);
        _labelSource = st.LabelBold;
        _primary = std::move(style);
    }
    return *_primary;
}

// Paints the button on repaint, then submits the unseen one on every pass and returns whether it
// was activated. A subtitle appears only if it has text and the button is tall enough.
bool TitleScreen::Mode(const Rect& bounds, const std::string& label, TitleArt::Symbol symbol,
                       const std::string& subtitle) {
    const Rect r = UiSkin::R(bounds.X, bounds.Y, bounds.Width, bounds.Height);
    if (Gui::IsRepaint()) {
        const UiStyles& st = UiSkin::Styles();
        const Color saved = Gui::Tint();
        const bool main = symbol == TitleArt::Symbol::Practice;
        // NextIndex is the number the button submitted at the end will receive, so this must be
        // read before that call.
        const bool focused = _nav.ShowFocus() && _nav.Focus() == _nav.NextIndex();
        const bool lit = Gui::Enabled() && (PointerIn(r) || focused);
        ModeColours colours = ColoursOf(symbol);
        if (lit) {
            colours.Face = TowardWhite(colours.Face, 0.13f);
            colours.Edge = Color::White();
        }
        Surface(r, colours.Face, colours.Edge, main);

        const bool compact = bounds.Width < CompactMode;
        // Worked widths: a 300-wide setup button has pad 17, icon 24 and gap 14, so the label
        // starts at 55 and gets 300 - 55 - 41 = 204. At 200 wide it starts at 10 + 19 + 6 = 35 and
        // gets 155. At 140, without an icon, it starts at 10 and gets 120.
        const float pad = compact ? 10.0f : 17.0f;
        const bool iconless = bounds.Width < NoIcon;
        const float icon = iconless ? 0.0f : (compact ? 19.0f : (main ? 27.0f : 24.0f));
        const float midY = bounds.Y + bounds.Height / 2;
        if (icon > 0) {
            TitleOpening::Paint(UiSkin::V(bounds.X + pad, midY - icon / 2, icon, icon), *TitleArt::Icon(symbol),
                                colours.Icon);
        }
        if (!compact) {
            // The arrow starts 33 from the right edge and the label stops 41 from it, which leaves
            // 8 units between them.
            TitleOpening::Paint(UiSkin::V(bounds.X + bounds.Width - 33, midY - 9, 18, 18),
                                *TitleArt::Icon(TitleArt::Symbol::Next), colours.Icon);
        }
        const float gap = iconless ? 0.0f : (compact ? 6.0f : 14.0f);
        const float labelX = bounds.X + pad + icon + gap;
        const float labelW = bounds.Width - (pad + icon + gap) - (compact ? 10.0f : 41.0f);

        TextFit::StylePtr style = icon > 0 ? st.LabelBold : st.CenterBold;
        if (main && !compact) {
            // Called to bring _primary up to date; the shared pointer is then used because TextFit
            // takes one.
            PrimaryLabel();
            style = _primary;
        }
        Gui::SetTint(colours.Text);
        // The two rows run from 23 above the middle to 23 below it, 46 units in all, so a height
        // of 49 leaves 1.5 at each end. Lower buttons show the label alone.
        if (!subtitle.empty() && bounds.Height >= 49) {
            const Rect top = UiSkin::V(labelX, midY - 23, labelW, 25);
            TextFit::Label(top, label, style);
            const Rect sub = UiSkin::V(labelX, midY + 2, labelW, 21);
            Gui::SetTint(SubtitleColour);
            TextFit::Label(sub, subtitle, st.Small);
        } else {
            const Rect whole = UiSkin::V(labelX, bounds.Y, labelW, bounds.Height);
            TextFit::Label(whole, label, style);
        }
        Gui::SetTint(saved);
    }
    return _nav.Button(r, {}, Invisible());
}

// Works as Mode does, painting on repaint and submitting on every pass, with a single centred line
// fitted 10 scaled pixels short of the button's width.
bool TitleScreen::Utility(const Rect& bounds, const std::string& label) {
    const Rect r = UiSkin::R(bounds.X, bounds.Y, bounds.Width, bounds.Height);
    if (Gui::IsRepaint()) {
        const UiStyles& st = UiSkin::Styles();
        const bool lit = Gui::Enabled() && PointerIn(r);
        Surface(r, lit ? Color{0.11f, 0.28f, 0.44f, 1} : Color{0.029f, 0.087f, 0.17f, 0.94f},
                lit ? Ice : Color{0.19f, 0.34f, 0.49f, 1}, false);
        TextFit::StylePtr fitted;
        const std::string shown =
            TextFit::Fit(st.SmallCenter, label, r.Width - static_cast<float>(UiSkin::Px(10)), fitted);
        GuiText::Label(r, shown, *fitted);
    }
    return _nav.Button(r, {}, Invisible());
}

// Paints from back to front: the shadow shifted down, the face over it, then the edge as an
// outline. Another order would cover the edge or the face.
void TitleScreen::Surface(const Rect& r, Color face, Color edge, bool main) {
    const float radius = static_cast<float>(UiSkin::Px(9));
    const float drop = static_cast<float>(UiSkin::Px(3));
    const Color shadow = main ? Color{0.65f, 0.29f, 0.05f, 1} : Color{0, 0.018f, 0.045f, 0.68f};
    Gui::DrawRoundedRect({r.X, r.Y + drop, r.Width, r.Height}, shadow, radius);
    Gui::DrawRoundedRect(r, face, radius);
    // The outline never gets thinner than one pixel: at scale 0.5 a plain button would have 0.625
    // and gets 1, while the main one at scale 2 gets 4.
    const float border = std::max(1.0f, UiSkin::Scale() * (main ? 2.0f : 1.25f));
    Gui::DrawRoundedRect(r, edge, radius, border);
}

}  // namespace tarvik
