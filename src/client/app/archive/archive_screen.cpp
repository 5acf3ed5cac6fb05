/*
 * Draws the archive panel afresh on each GUI pass and acts on clicks as it goes. Show makes it
 * visible and asks the session for its data; until a snapshot is there, Draw shows the loading or
 * failure body in place of the chosen tab. The header and the tab row are drawn in either case, so
 * the player can switch tabs or close meanwhile. Texts mostly come from numbered cache slots,
 * remade only when their inputs, style, language or skin change, and buttons go through one
 * MenuNav that Draw opens and closes around them.
 */
#include "client/app/archive/archive_screen.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "client/app/archive/archive_gui.h"
#include "client/app/archive/archive_screen_text.h"
#include "client/app/archive/art/archive_art.h"
#include "client/services/archive/archive_snapshot.h"
#include "client/services/archive/archive_store.h"
#include "client/services/online/online_session.h"
#include "client/ui/input/key_bindings.h"
#include "client/ui/kit/text_fit.h"
#include "client/ui/kit/text_wrap.h"
#include "client/ui/kit/ui_skin.h"
#include "client/ui/loc/loc.h"
#include "core/math/rounding.h"
#include "host/app/time.h"
#include "host/gui/gui.h"
#include "host/render/gpu/texture.h"

namespace tarvik {

namespace {

constexpr Color Backdrop{0.03f, 0.06f, 0.12f, 0.95f};
constexpr Color RibbonOutline{0.02f, 0.03f, 0.06f, 1.0f};
constexpr Color RibbonDarkLabel{0.08f, 0.06f, 0.04f, 1.0f};
constexpr Color TooltipFill{0.02f, 0.04f, 0.08f, 0.96f};
constexpr Color TooltipFrame{1.0f, 1.0f, 1.0f, 0.25f};
constexpr Color SheenColour{1.0f, 1.0f, 1.0f, 0.18f};
constexpr float TwoPi = 2.0f * std::numbers::pi_v<float>;
constexpr float PanelMaxW = 860.0f;
constexpr float PanelMaxH = 620.0f;

// Alpha is scaled too, so the dark stripe of an opaque ribbon has an alpha of 0.55 and lets the
// ribbon's own colour show through.
Color Darker(Color c) {
    return Color{c.R * 0.55f, c.G * 0.55f, c.B * 0.55f, c.A * 0.55f};
}

// Moves each channel 55 % of the way to one: 0.2 becomes 0.2 + 0.8 * 0.55 = 0.64, and an opaque
// colour stays opaque.
Color Lighter(Color c) {
    return Color{c.R + (1 - c.R) * 0.55f, c.G + (1 - c.G) * 0.55f, c.B + (1 - c.B) * 0.55f, c.A + (1 - c.A) * 0.55f};
}

using Inputs = ArchiveLabelCache::Inputs;

// The right and bottom edges are left out, so a point on the border of two touching rectangles
// belongs to one of them only.
bool InsideHalfOpen(const Rect& r, glm::vec2 p) {
    return p.x >= r.X && p.y >= r.Y && p.x < r.X + r.Width && p.y < r.Y + r.Height;
}

}  // namespace

// The session must not be null: Show and Draw use it without a check.
ArchiveScreen::ArchiveScreen(std::shared_ptr<OnlineSession> session) : _session(std::move(session)) {}

// The place of a key is the value _tab takes when its button is clicked, and the switch in Draw
// goes by the same numbers, so the two orders must change together.
const std::array<std::string_view, ArchiveScreen::TabCount>& ArchiveScreen::TabKeys() {
    static const std::array<std::string_view, TabCount> keys{"archive.tab.career", "archive.tab.medals",
                                                             "archive.tab.codex", "archive.tab.postcards",
                                                             "archive.tab.showcase"};
    return keys;
}

const std::array<std::string_view, 3>& ArchiveScreen::CodexKinds() {
    static const std::array<std::string_view, 3> kinds{"shell", "disaster", "persona"};
    return kinds;
}

const std::vector<std::string_view>& ArchiveScreen::ShellPages() {
    static const std::vector<std::string_view> pages{"basic", "tactical", "heavy", "special", "disaster", "mobility"};
    return pages;
}

const std::vector<std::string_view>& ArchiveScreen::DisasterPages() {
    static const std::vector<std::string_view> pages{"sky", "ground", "firewater"};
    return pages;
}

const std::vector<std::string_view>& ArchiveScreen::PersonaPages() {
    static const std::vector<std::string_view> pages{"set_a", "set_b"};
    return pages;
}

// Fixes both the drawing order and the row index that DrawRibbons adds to its label slots. A held
// ribbon whose code is not listed here is neither counted nor drawn.
const std::array<ArchiveScreen::RibbonRow, 8>& ArchiveScreen::RibbonOrder() {
    static const std::array<RibbonRow, 8> rows{{
        {.Code = "first_steps", .Colour = {0.85f, 0.70f, 0.45f, 1.0f}},
        {.Code = "first_win", .Colour = {0.80f, 0.30f, 0.30f, 1.0f}},
        {.Code = "hundred", .Colour = {0.55f, 0.60f, 0.65f, 1.0f}},
        {.Code = "five_hundred", .Colour = {0.95f, 0.75f, 0.25f, 1.0f}},
        {.Code = "arsenal", .Colour = {0.65f, 0.45f, 0.90f, 1.0f}},
        {.Code = "eight_win", .Colour = {0.95f, 0.55f, 0.20f, 1.0f}},
        {.Code = "comeback", .Colour = {0.35f, 0.80f, 0.45f, 1.0f}},
        {.Code = "storm_eye", .Colour = {0.20f, 0.75f, 0.75f, 1.0f}},
    }};
    return rows;
}

// Anything but "disaster" and "persona" is named as a weapon, which is how the "shell" kind gets
// its names.
std::string ArchiveScreen::EntryName(std::string_view kind, std::string_view code) {
    if (kind == "disaster") {
        return ArchiveScreenText::OfCode("archive.disaster.", code);
    }
    if (kind == "persona") {
        return ArchiveScreenText::OfCode("archive.persona.", code);
    }
    return ArchiveScreenText::OfCode("weapon.", code, ".name");
}

std::string ArchiveScreen::CosmeticName(std::string_view kind, std::string_view code) {
    std::string prefix = "archive.cosmetic.";
    prefix.append(kind).append(".");
    return ArchiveScreenText::OfCode(prefix, code);
}

// Returns a reference, either to the caller's own pointer or to the skin's, so the argument must
// outlive the use of the result; a temporary would leave it dangling.
const ArchiveScreen::StylePtr& ArchiveScreen::WrapStyle(const StylePtr& style) {
    return style != nullptr ? style : UiSkin::Styles().SmallWrap;
}

// Wraps and measures in pixels (w * scale) and stores heights divided back to virtual units, the
// units Wrapped lays out in. The width and the scale are part of the lookup, since either can move
// the line breaks.
const ArchiveWrapCache::Wrapped& ArchiveScreen::WrapTo(float w, std::string_view text, const StylePtr& style) {
    const StylePtr& shown = WrapStyle(style);
    const float scale = UiSkin::Scale();
    return _wraps.Get(text, shown, w, scale, [&](ArchiveWrapCache::Wrapped& out) {
        out.Text = TextWrap::Wrap(text, shown.get(), w * scale);
        out.Height = shown->CalcHeight(out.Text, w * scale) / scale;
        out.Lines.clear();
        // Each entry covers the text from its very start to the end of that line, so heights are
        // running totals: "a\nbc" gives ends 1 and 4. Wrapped can then cut the text at an entry
        // without adding up line heights.
        for (size_t end = out.Text.find('\n'); end != std::string::npos; end = out.Text.find('\n', end + 1)) {
            const std::string_view head = std::string_view(out.Text).substr(0, end);
            out.Lines.push_back({.End = end, .Height = shown->CalcHeight(head, w * scale) / scale});
        }
        // The last line has no line break after it, so the loop does not reach it; its height is
        // that of the whole text.
        out.Lines.push_back({.End = out.Text.size(), .Height = out.Height});
    });
}

// Returns the height really drawn, for the caller to place what follows; 0 when not even the first
// line fits. With y = 100, bottom = 150 and running heights 20, 40 and 60, the second line ends at
// 140 and is kept, the third would end at 160, and 40 is returned.
float ArchiveScreen::Wrapped(float x, float y, float w, std::string_view text, const StylePtr& style, float bottom) {
    const ArchiveWrapCache::Wrapped& wrapped = WrapTo(w, text, style);
    // Only whole lines are drawn: the lines that would reach past the bottom are left out.
    std::string_view shown;
    float height = 0.0f;
    for (const ArchiveWrapCache::Wrapped::LineEnd& line : wrapped.Lines) {
        if (y + line.Height > bottom) {
            break;
        }
        shown = std::string_view(wrapped.Text).substr(0, line.End);
        height = line.Height;
    }
    if (!shown.empty()) {
        Gui::Label(UiSkin::V(x, y, w, height + 2), shown, *WrapStyle(style));
    }
    return height;
}

void ArchiveScreen::Show() {
    _showcaseSynced = false;
    _visible = true;
    _session->RefreshArchive();
    for (std::string_view kind : CodexKinds()) {
        _session->RefreshArchiveEntries(std::string(kind));
    }
    _session->RefreshPostcards();
    _session->RefreshChallenges();
    // The practice view is not reset on closing, so the screen may open straight into it, and its
    // store must be loaded here as it is when the switch is clicked.
    if (_practiceView) {
        ArchiveStore::EnsureLoaded();
    }
}

void ArchiveScreen::HandleKeys() {
    if (KeyBindings::Down(KeyAction::Cancel)) {
        _visible = false;
        // Returning here keeps the key press that closes the screen from also reaching the button
        // navigation.
        return;
    }
    _nav.HandleKeys();
}

void ArchiveScreen::Draw() {
    if (!_visible) {
        return;
    }
    const float uiWidth = UiSkin::Width();
    const float uiHeight = UiSkin::Height();
    const glm::vec2 screen = Gui::ScreenSize();
    if (Gui::IsRepaint()) {
        // The backdrop is given in real screen pixels and covers the whole window, while the panel
        // below is laid out in virtual units that UiSkin::R converts.
        Gui::DrawTexture(Rect{0, 0, screen.x, screen.y}, *UiSkin::Tex(Backdrop));
    }
    const UiStyles& styles = UiSkin::Styles();
    // Keeps a margin of at least 8 units around the panel: a view of 1280 x 720 gets the full 860
    // x 620 at (210, 50), one of 800 x 600 gets 784 x 584 at (8, 8).
    const float ph = std::min(PanelMaxH, uiHeight - 16);
    const float pw = std::min(PanelMaxW, uiWidth - 16);
    const float px = (uiWidth - pw) / 2;
    const float py = (uiHeight - ph) / 2;
    Gui::Box(UiSkin::R(px, py, pw, ph), {}, *styles.Modal);
    // Must come before the first button, with End after the last. The only early return lies
    // above, so the two calls stay paired.
    _nav.Begin();

    // Borrowed from the session for this pass and not kept; null means that no archive has
    // arrived.
    const ArchiveSnapshot* snap = _session->Archive ? &*_session->Archive : nullptr;
    DrawHeader(px, py, pw, snap);

    // Each tab takes an equal share, 6 units of it left as a gap: at a panel width of 860 the five
    // shares are 164 and the buttons 158 wide.
    const float bw = (pw - 40) / TabCount;
    for (int i = 0; i < TabCount; ++i) {
        const Rect r = UiSkin::R(px + 16 + bw * static_cast<float>(i), py + 104, bw - 6, 38);
        const ArchiveLabelCache::Label& label =
            FitOnce(TabSlot + static_cast<size_t>(i), {}, r.Width, i == _tab ? styles.Selected : styles.Button,
                    [i] { return Loc::T(TabKeys()[static_cast<size_t>(i)]); });
        if (_nav.Button(r, label.Text, *label.Style)) {
            // The body further down already follows the new tab in this same call, while the tabs
            // drawn before this one keep their look until the next pass.
            _tab = i;
        }
    }

    const float by = py + 152;
    // The body starts 152 units down and stops 16 above the panel's lower edge, so a panel of 620
    // leaves 452.
    const float bh = ph - 168;
    if (snap == nullptr) {
        DrawLoading(px, by, pw, bh);
    } else {
        switch (_tab) {
            case 0:
                DrawCareer(px, by, pw, bh, *snap);
                break;
            case 1:
                DrawMedals(px, by, pw, bh, *snap);
                break;
            case 2:
                DrawCodex(px, by, pw, bh, *snap);
                break;
            case 3:
                DrawPostcards(px, by, pw, bh, *snap);
                break;
            default:
                DrawShowcase(px, by, pw, bh, *snap);
                break;
        }
    }
    _nav.End();
}

void ArchiveScreen::DrawHeader(float x, float y, float pw, const ArchiveSnapshot* snap) {
    const UiStyles& styles = UiSkin::Styles();
    const Rect insignia = UiSkin::V(x + 14, y + 10, 64, 64);
    if (snap != nullptr) {
        ArchiveArt::Draw(insignia, snap->RankCode);
    } else {
        // Without a snapshot the trainee insignia stands in, its alpha swinging between 0.3 and
        // 0.6 to show that the rank is not known yet.
        const auto t = static_cast<float>(Time::UnscaledNow());
        const float a = 0.3f + 0.3f * (0.5f + 0.5f * std::sin(TwoPi * 0.8f * t));
        ArchiveGui::Tex(insignia, ArchiveArt::Insignia("trainee").get(), Color{1, 1, 1, a});
    }
    const ArchiveLabelCache::Label& title =
        _labels.Get(TitleSlot, {}, styles.LabelBold,
                    [](ArchiveLabelCache::Label& out) { out.Text = "<b>" + Loc::T("archive.title") + "</b>"; });
    // The text ends at pw - 352, just short of the practice switch that starts at pw - 348; moving
    // one means changing the other's width.
    Gui::Label(UiSkin::V(x + 90, y + 6, pw - 442, 28), title.Text, *styles.LabelBold);
    if (snap != nullptr) {
        const std::string_view code = snap->RankCode.empty() ? std::string_view("trainee") : snap->RankCode;
        const bool peak = snap->PeakCode && !snap->PeakCode->empty();
        const std::string_view peakCode = peak ? std::string_view(*snap->PeakCode) : std::string_view();
        const std::string_view peakAt = snap->PeakAt ? std::string_view(*snap->PeakAt) : std::string_view();
        const Rect r = UiSkin::V(x + 90, y + 34, pw - 442, 22);
        // Whatever the maker below reads has to be added here, the width included, since it
        // decides the fitting. An input left out would leave an old text on screen after it
        // changed.
        ArchiveLabelCache::Inputs inputs;
        inputs.Add(code).Add(static_cast<int64_t>(peak)).Add(peakCode).Add(peakAt).Add(r.Width);
        const ArchiveLabelCache::Label& rank =
            _labels.Get(RankSlot, inputs, styles.Small, [&](ArchiveLabelCache::Label& out) {
                out.Text = "<b>" + ArchiveScreenText::OfCode("rank.", code) + "</b>";
                if (peak) {
                    out.Text += "  ·  " + Loc::F("archive.peak_full", ArchiveScreenText::OfCode("rank.", peakCode),
                                                 ArchiveScreenText::DatePart(peakAt));
                }
                out.Style = TextFit::Style(styles.Small, out.Text, r.Width);
            });
        Gui::Label(r, rank.Text, *rank.Style);
        DrawLevelRow(x + 90, y + 58, pw - 452, *snap);
        DrawRibbons(x + 90, y + 80, pw - 106, *snap);
    } else {
        ArchiveGui::Shimmer(UiSkin::V(x + 90, y + 38, 220, 14), 0);
        ArchiveGui::Shimmer(UiSkin::V(x + 90, y + 60, 160, 12), 0.6f);
    }
    const ArchiveLabelCache::Label& close = _labels.Get(
        CloseSlot, {}, styles.Button, [](ArchiveLabelCache::Label& out) { out.Text = Loc::T("ui.common.close"); });
    if (_nav.Button(UiSkin::R(x + pw - 108, y + 8, 96, 40), close.Text, *styles.Button)) {
        // Only the flag changes; the rest of this pass is still drawn, so that Draw reaches
        // _nav.End.
        _visible = false;
    }
    DrawPracticeToggle(x + pw - 348, y + 8, 228);
}

void ArchiveScreen::DrawLevelRow(float x, float y, float w, const ArchiveSnapshot& snap) {
    const UiStyles& styles = UiSkin::Styles();
    const ArchiveGui::StylePtr gold = ArchiveGui::Tinted(styles.Small, ArchiveGui::Gold);
    ArchiveLabelCache::Inputs inputs;
    inputs.Add(static_cast<int64_t>(snap.Level)).Add(snap.CareerXp);
    const std::string& text =
        _labels
            .Get(LevelSlot, inputs, gold,
                 [&](ArchiveLabelCache::Label& out) {
                     out.Text = "<b>" + Loc::F("archive.career_line", snap.Level, snap.CareerXp) + "</b>";
                 })
            .Text;
    // CalcSize measures in pixels, so the width is divided by the scale to match the virtual units
    // of the row.
    const float natural = gold->CalcSize(text).x / UiSkin::Scale();
    // Caps the text at 60 % of the row, as the bar and the season are placed after it: the bar
    // runs from lw + 12 to lw + 122 and the season starts at lw + 132.
    const float lw = std::min(0.6f * w, natural);
    Gui::Label(UiSkin::V(x, y - 2, lw + 4, 22), text, *gold);
    // With no next level to reach the bar is full, which also keeps zero out of the division.
    // Otherwise 150 of 600 points give 0.25; the division is done in double so that large totals
    // keep their digits.
    const float frac =
        snap.NextXp <= 0
            ? 1.0f
            : std::clamp(static_cast<float>(static_cast<double>(snap.LevelXp) / static_cast<double>(snap.NextXp)), 0.0f,
                         1.0f);
    ArchiveGui::Bar(UiSkin::V(x + lw + 12, y + 7, 110, 6), frac, ArchiveGui::Gold);
    if (snap.SeasonId && !snap.SeasonId->empty()) {
        const std::string_view season = *snap.SeasonId;
        CachedFitted(SeasonSlot, ArchiveLabelCache::Inputs().Add(season),
                     UiSkin::V(x + lw + 132, y - 2, w - lw - 132, 22),
                     ArchiveGui::Tinted(styles.Tiny, ArchiveGui::Muted),
                     [season] { return Loc::F("archive.season.short", ArchiveScreenText::Literal(season)); });
    }
}

void ArchiveScreen::DrawRibbons(float x, float y, float w, const ArchiveSnapshot& snap) {
    auto held = [&snap](std::string_view code) {
        return std::find(snap.Ribbons.begin(), snap.Ribbons.end(), code) != snap.Ribbons.end();
    };
    // The ribbons are counted before drawing because their shared width depends on how many there
    // are; the return below also guards that division against zero.
    int n = 0;
    for (const RibbonRow& row : RibbonOrder()) {
        n += held(row.Code) ? 1 : 0;
    }
    if (n == 0) {
        return;
    }
    // In a row of 754 units, eight ribbons get (754 - 42) / 8 = 89 each, while three could have
    // 247 and stop at 118.
    const float rw = std::min(118.0f, (w - 6 * static_cast<float>(n - 1)) / static_cast<float>(n));
    const glm::vec2 pointer = Gui::PointerPosition();
    const std::string* hoverLabel = nullptr;
    size_t hoverRow = 0;
    Rect hoverRect;
    const std::array<RibbonRow, 8>& rows = RibbonOrder();
    for (size_t i = 0; i < rows.size(); ++i) {
        const RibbonRow& row = rows[i];
        if (!held(row.Code)) {
            continue;
        }
        const Rect r = UiSkin::V(x, y, rw, 20);
        // The slot goes by the row's place in RibbonOrder, not by its place on screen, so a newly
        // earned ribbon does not shift the others onto slots that hold a different text. No inputs
        // are needed, as the row alone fixes the key.
        const std::string& label = _labels
                                       .Get(RibbonSlot + i, {}, nullptr,
                                            [&row](ArchiveLabelCache::Label& out) {
                                                out.Text = Loc::T("archive.ribbon." + std::string(row.Code));
                                            })
                                       .Text;
        Ribbon(r, row.Colour, RibbonFitSlot + i, label);
        if (InsideHalfOpen(r, pointer)) {
            // Keeping the address is sound only because the cache never moves its slots while
            // later ribbons ask for theirs.
            hoverLabel = &label;
            hoverRow = i;
            hoverRect = r;
        }
        x += rw + 6;
    }
    // The tooltip waits until the loop is over; drawn inside it, the next ribbon could cover it.
    if (hoverLabel == nullptr) {
        return;
    }
    const UiStyles& styles = UiSkin::Styles();
    const std::string& text = CachedText(RibbonTipSlot + hoverRow, Inputs().Add(*hoverLabel),
                                         [hoverLabel] { return Loc::T("archive.ribbons") + " · " + *hoverLabel; });
    const float tw = styles.SmallCenter->CalcSize(text).x + 16;
    // Centred over the ribbon and ending 4 pixels above it. The ribbon's rectangle and CalcSize
    // are both in pixels, so nothing is scaled here.
    const Rect tip{hoverRect.X + hoverRect.Width / 2 - tw / 2, hoverRect.Y - hoverRect.Height - 8, tw,
                   hoverRect.Height + 4};
    ArchiveGui::Fill(tip, TooltipFill);
    ArchiveGui::Frame(tip, TooltipFrame, 1);
    Gui::Label(tip, text, *styles.SmallCenter);
}

// Paints from back to front: outline, ribbon colour, stripes, sheen, text. The rectangle is in
// pixels, already converted by the caller.
void ArchiveScreen::Ribbon(const Rect& r, Color c, size_t slot, std::string_view label) {
    ArchiveGui::Fill(r, RibbonOutline);
    const Rect inner{r.X + 1, r.Y + 1, r.Width - 2, r.Height - 2};
    ArchiveGui::Fill(inner, c);
    // Rounded to whole pixels, and at least 2, so the stripes keep the same width: a ribbon 20
    // high gives 3.2 and so 3.
    const float s = std::max(2.0f, RoundHalfEven(0.16f * r.Height));
    for (int i = 0; i < 3; ++i) {
        // Both ends get a light, a dark and a light stripe, the right end mirroring the left. They
        // take 3 * s on each side, the same inset the label uses below.
        const Color stripe = i == 1 ? Darker(c) : Lighter(c);
        const auto fi = static_cast<float>(i);
        ArchiveGui::Fill(Rect{inner.X + s * fi, inner.Y, s, inner.Height}, stripe);
        ArchiveGui::Fill(Rect{inner.X + inner.Width - s * (fi + 1), inner.Y, s, inner.Height}, stripe);
    }
    ArchiveGui::Fill(Rect{inner.X, inner.Y, inner.Width, std::max(1.0f, 0.2f * inner.Height)}, SheenColour);
    // Weighs green most, as the eye does, to choose a readable text colour: (0.95, 0.75, 0.25)
    // gives 0.755 and dark text, (0.80, 0.30, 0.30) gives 0.45 and white text.
    const float luminance = 0.3f * c.R + 0.59f * c.G + 0.11f * c.B;
    const Color text = luminance > 0.55f ? RibbonDarkLabel : Color::White();
    CachedFitted(slot, ArchiveLabelCache::Inputs().Add(label),
                 Rect{inner.X + 3 * s, inner.Y - 1, inner.Width - 6 * s, inner.Height + 2},
                 ArchiveGui::Tinted(UiSkin::Styles().TinyCenter, text), [label] { return std::string(label); });
}

void ArchiveScreen::DrawPracticeToggle(float x, float y, float w) {
    const UiStyles& styles = UiSkin::Styles();
    const Rect online = UiSkin::R(x, y, w / 2, 40);
    const ArchiveLabelCache::Label& onlineLabel =
        FitOnce(OnlineSlot, {}, online.Width, _practiceView ? styles.Button : styles.Selected,
                [] { return Loc::T("archive.practice.seg_online"); });
    if (_nav.Button(online, onlineLabel.Text, *onlineLabel.Style)) {
        _practiceView = false;
    }
    const Rect device = UiSkin::R(x + w / 2, y, w / 2, 40);
    const ArchiveLabelCache::Label& deviceLabel =
        FitOnce(DeviceSlot, {}, device.Width, _practiceView ? styles.Selected : styles.Button,
                [] { return Loc::T("archive.practice.seg_device"); });
    if (_nav.Button(device, deviceLabel.Text, *deviceLabel.Style)) {
        _practiceView = true;
        // Loaded at the click, so the store has been asked for before the practice view is first
        // drawn.
        ArchiveStore::EnsureLoaded();
    }
    // Read after both buttons, so the caption agrees with a click made in this very pass.
    const bool on = _practiceView;
    CachedFitted(ToggleCaptionSlot, ArchiveLabelCache::Inputs().Add(static_cast<int64_t>(on)),
                 UiSkin::V(x, y + 42, w, 18), ArchiveGui::Tinted(styles.TinyCenter, ArchiveGui::Muted), [on] {
                     return Loc::T("archive.practice.toggle") + ": " +
                            Loc::T(on ? "archive.practice.on" : "archive.practice.off");
                 });
}

void ArchiveScreen::DrawLoading(float x, float y, float pw, float bodyH) {
    const UiStyles& styles = UiSkin::Styles();
    const bool failed = _session->ArchiveFailed;
    Gui::Label(UiSkin::V(x + 16, y, pw - 32, 30), Loc::T(failed ? "archive.unavailable" : "archive.loading"),
               *styles.Label);
    // A failed load replaces the moving placeholders with a button, so the screen does not look
    // busy while nothing is under way. The button asks for the archive alone, not for the entries,
    // postcards or challenges that Show also requests.
    if (failed) {
        if (_nav.Button(UiSkin::R(x + 16, y + 40, 160, 48), Loc::T("online.refresh"), *styles.Button)) {
            _session->RefreshArchive();
        }
        return;
    }
    const float half = pw / 2;
    ArchiveGui::Shimmer(UiSkin::V(x + 16, y + 44, half - 40, 14), 0);
    for (int i = 0; i < 6; ++i) {
        const float top = y + 74 + 30 * static_cast<float>(i);
        // The phase rises by half a radian per row, so the glow travels down the list; the right
        // column lags a further radian behind the left. The left bars cycle through 55, 63 and 71
        // % of their width to look like lines of text.
        const float phase = 0.5f * static_cast<float>(i);
        ArchiveGui::Shimmer(UiSkin::V(x + 16, top, (half - 60) * (0.55f + 0.08f * static_cast<float>(i % 3)), 16),
                            phase);
        ArchiveGui::Shimmer(UiSkin::V(x + half + 8, top, half - 40, 22), phase + 1);
    }
    // Sits below the six rows, which end at 240, but moves up in a short body so that it stays
    // inside: a body of 200 puts it at 170.
    ArchiveGui::Shimmer(UiSkin::V(x + 16, y + std::min(bodyH - 30, 264.0f), half - 40, 16), 3);
}

}  // namespace tarvik
