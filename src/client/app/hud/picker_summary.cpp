/*
 * Draws a summary tile of a title and one line, and wraps longer texts, with one process-wide
 * cache behind both. SummaryText refreshes title and line together and drops the fitted style,
 * which makes Draw fit the new line again; Draw therefore calls it before reading the title. Wrap
 * remembers a single text with its width, font and style, so a caller alternating between two
 * texts wraps on each call. The returned references point into the cache, and a later call can
 * change what they show.
 */
#include "client/app/hud/picker_summary.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "client/services/texts/catalog_texts.h"
#include "client/services/texts/texts.h"
#include "client/ui/kit/gui_text.h"
#include "client/ui/kit/text_fit.h"
#include "client/ui/kit/text_wrap.h"
#include "client/ui/kit/ui_skin.h"
#include "client/ui/loc/loc.h"
#include "host/gui/gui.h"

namespace tarvik::PickerSummary {

namespace {

constexpr Color PanelTint{1.0f, 1.0f, 1.0f, 0.55f};
constexpr Color AccentBar{0.47f, 0.87f, 0.94f, 0.6f};
constexpr Color TitleTint{0.62f, 0.86f, 0.96f, 0.85f};
constexpr Color LineTint{0.8f, 0.87f, 0.95f, 0.75f};
constexpr int MaxLines = 3;
constexpr float WidthTolerance = 0.5f;

struct Cache {
    std::string Summary;
    long long SummaryKey = LLONG_MIN;
    int SummaryVersion = -1;

    std::string Source;
    bool HasSource = false;
    float Width = 0.0f;
    int Font = 0;
    std::string Wrapped;
    std::shared_ptr<const GuiStyle> Style;

    std::string Title;
    std::string Fitted;
    float FittedWidth = -1.0f;
    std::shared_ptr<const GuiStyle> FittedBase;
    std::shared_ptr<const GuiStyle> FittedStyle;

    // Holding the source style keeps its address from being reused, so comparing pointers reliably
    // tells a new Tiny from the old one.
    std::shared_ptr<const GuiStyle> TinySource;
    std::shared_ptr<const GuiStyle> TinyWrap;
};

Cache& State() {
    static Cache cache;
    return cache;
}

std::string TabLabel(int tier) {
    const int count = static_cast<int>(CatalogTexts::Tiers.size());
    // An out-of-range tier takes the nearest tab. The list must not be empty, or the clamp's upper
    // bound would fall below 0.
    std::string_view id = CatalogTexts::Tiers[static_cast<size_t>(std::clamp(tier, 0, count - 1))];
    std::optional<std::string> tab = CatalogTextsV3::TabName(id);
    return tab ? *tab : CatalogTexts::TierName(id);
}

}  // namespace

const std::string& SummaryText(int tier, int count, int shots) {
    Cache& c = State();
    // Tiers and counts are small; the key packs all three.
    long long key = (static_cast<long long>(tier) << 48) ^ (static_cast<long long>(count) << 32) ^
                    static_cast<long long>(static_cast<unsigned>(shots));
    // Shots of -1 fill just the low 32 bits, as the unsigned cast keeps the sign from spreading
    // into count and tier. The language version is compared separately, since it is not part of
    // the key.
    if (key != c.SummaryKey || c.SummaryVersion != Loc::Version()) {
        std::string shown = shots < 0 ? Texts::Ammo(-1) : Texts::Num(shots);
        c.Summary = Loc::F("ui.picker.summary", count, shown);
        c.Title = TabLabel(tier);
        c.SummaryKey = key;
        c.SummaryVersion = Loc::Version();
        // Draw's own check covers width and base style but not the text, so without this a changed
        // line would keep its old fitted form.
        c.FittedStyle.reset();
    }
    return c.Summary;
}

void Draw(float x, float y, float w, float h, int tier, int count, int shots) {
    const UiStyles& styles = UiSkin::Styles();
    const std::string& text = SummaryText(tier, count, shots);
    Cache& c = State();
    Color before = Gui::Tint();
    Gui::SetTint(PanelTint);
    Gui::Box(UiSkin::V(x, y, w, h), {}, *styles.Panel);
    Gui::SetTint(before);
    Gui::DrawTexture(UiSkin::V(x + 8, y + 8, 3, h - 16), *UiSkin::Tex(AccentBar));

    Gui::SetTint(TitleTint);
    Rect title = UiSkin::V(x + 20, y + 2, w - 28, h / 2);
    GuiText::Label(title, c.Title, *styles.SmallBold);
    Gui::SetTint(LineTint);
    Rect line = UiSkin::V(x + 20, y + h / 2 - 2, w - 28, h / 2);
    if (c.FittedStyle == nullptr || c.FittedWidth != line.Width || c.FittedBase != styles.Tiny) {
        c.Fitted = TextFit::Fit(styles.Tiny, text, line.Width, c.FittedStyle);
        c.FittedWidth = line.Width;
        c.FittedBase = styles.Tiny;
    }
    GuiText::Label(line, c.Fitted, *c.FittedStyle);
    Gui::SetTint(before);
}

const std::string& Wrap(std::string_view text, float widthPx, std::shared_ptr<const GuiStyle>& style) {
    Cache& c = State();
    const UiStyles& styles = UiSkin::Styles();
    const int font = styles.SmallWrap->PixelSize();
    // The width is compared with the one last wrapped for, so small steps cannot add up: after a
    // wrap at 300, 300.4 still hits and 300.8 wraps anew. HasSource tells a cached empty text from
    // a cache not yet filled.
    if (c.HasSource && c.Source == text && std::fabs(c.Width - widthPx) <= WidthTolerance && c.Font == font) {
        style = c.Style;
        return c.Wrapped;
    }
    if (c.TinySource != styles.Tiny) {
        auto copy = std::make_shared<GuiStyle>(*styles.Tiny);
        copy->WordWrap = true;
        copy->Alignment = TextAnchor::UpperLeft;
        c.TinyWrap = std::move(copy);
        c.TinySource = styles.Tiny;
    }
    std::string wrapped = TextWrap::Wrap(text, styles.SmallWrap.get(), widthPx);
    std::shared_ptr<const GuiStyle> used = styles.SmallWrap;
    // Four lines or more are wrapped again in the tiny style; that result is not counted, so it
    // may still exceed three.
    if (Lines(wrapped) > MaxLines) {
        wrapped = TextWrap::Wrap(text, c.TinyWrap.get(), widthPx);
        used = c.TinyWrap;
    }
    c.Source.assign(text);
    c.HasSource = true;
    c.Width = widthPx;
    c.Font = font;
    c.Wrapped = std::move(wrapped);
    c.Style = used;
    style = used;
    return c.Wrapped;
}

int Lines(std::string_view s) {
    if (s.empty()) {
        return 0;
    }
    return 1 + static_cast<int>(std::count(s.begin(), s.end(), '\n'));
}

void ResetForTests() {
    State() = Cache{};
}

}  // namespace tarvik::PickerSummary
