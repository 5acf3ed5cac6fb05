/*
 * Draws the preview block and its labels in immediate mode, with one function-local cache behind
 * all of them. Field lays out the picture first, narrows the remaining area, asks RulesWrapped for
 * text and a matching style, then places the chips by the width that Chip returns. Wrapped and
 * RulesWrapped call EnsureStyles before they touch a derived style, because those pointers are
 * empty until then and go stale when the skin swaps its styles.
 */
#include "client/app/screens/daily_briefing.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "client/app/screens/daily_preview.h"
#include "client/ui/kit/gui_text.h"
#include "client/ui/kit/text_wrap.h"
#include "client/ui/kit/ui_skin.h"
#include "host/gui/gui.h"
#include "host/render/gpu/texture.h"

namespace tarvik::DailyBriefing {

namespace {

constexpr Color FrameColor{1.0f, 0.79f, 0.28f, 0.55f};
constexpr Color Highlight{1.0f, 1.0f, 1.0f, 0.35f};
constexpr Color SkyAccent{0.62f, 0.8f, 1.0f, 1.0f};
constexpr Color WindAccent{0.55f, 0.95f, 0.78f, 1.0f};
// Compared before an insert, so the map can reach 33 entries before the next new text empties it.
constexpr std::size_t MaxCachedWidths = 32;
constexpr int MaxRulesLines = 3;

struct Measured {
    int FontSize = 0;
    float Width = 0;
};

struct Cache {
    // The transparent comparator lets Chip look up a string_view without building a string on each
    // draw.
    std::map<std::string, Measured, std::less<>> Widths;
    // Compared as an address only, never dereferenced, so the string it came from may be gone.
    const std::string* RulesText = nullptr;
    std::string RulesCopy;
    float RulesWidth = -1;
    int RulesFont = -1;
    // Held, not pointed at: the skin may replace its styles between two frames.
    std::shared_ptr<const GuiStyle> RulesStyle;
    // The skin's style at wrap time. RulesStyle may be the tiny variant, so it alone cannot tell
    // whether SmallWrap was replaced.
    std::shared_ptr<const GuiStyle> RulesSource;
    std::string RulesWrapped;
    std::shared_ptr<const GuiStyle> CenterSource;
    std::shared_ptr<GuiStyle> CenterWrap;
    std::shared_ptr<const GuiStyle> TinySource;
    std::shared_ptr<GuiStyle> TinyWrap;
};

Cache& State() {
    static Cache cache;
    return cache;
}

/// The derived wrapping styles, remade whenever the skin's own styles were replaced.
void EnsureStyles() {
    Cache& c = State();
    const UiStyles& st = UiSkin::Styles();
    // Holding the source pointer keeps the old style alive, so a new style cannot reuse its
    // address and pass for the old one.
    if (c.CenterSource != st.SmallCenter) {
        c.CenterSource = st.SmallCenter;
        // A copy, because setting WordWrap on the skin's own style would change every other label
        // that uses it.
        c.CenterWrap = std::make_shared<GuiStyle>(*st.SmallCenter);
        c.CenterWrap->WordWrap = true;
    }
    if (c.TinySource != st.Tiny) {
        c.TinySource = st.Tiny;
        c.TinyWrap = std::make_shared<GuiStyle>(*st.Tiny);
        c.TinyWrap->WordWrap = true;
        c.TinyWrap->Alignment = TextAnchor::UpperLeft;
    }
}

}  // namespace

Color Lighten(Color c) {
    return {c.R + (1 - c.R) * 0.35f, c.G + (1 - c.G) * 0.35f, c.B + (1 - c.B) * 0.35f, c.A};
}

float Chip(float x, float y, std::string_view text, Color accent, bool centered) {
    if (text.empty()) {
        return 0;
    }
    Cache& c = State();
    const UiStyles& st = UiSkin::Styles();
    const int font = st.SmallCenter->PixelSize();
    auto found = c.Widths.find(text);
    if (found == c.Widths.end()) {
        if (c.Widths.size() > MaxCachedWidths) {
            c.Widths.clear();
        }
        found = c.Widths.emplace(std::string(text), Measured{font, st.SmallCenter->CalcSize(text).x}).first;
    } else if (found->second.FontSize != font) {
        // The same text at another font size is measured again in place, so the map keeps one
        // entry per text.
        found->second = Measured{font, st.SmallCenter->CalcSize(text).x};
    }
    // CalcSize gives pixels, and dividing by the scale returns to virtual units. The extra 30
    // holds the dot and margins: a 60-unit text gives a 90-unit chip whose label starts at 18 and
    // is 68 wide.
    const float cw = found->second.Width / UiSkin::Scale() + 30;
    if (centered) {
        x -= cw / 2;
    }
    Gui::Box(UiSkin::V(x, y, cw, 24), {}, *st.Panel);
    UiSkin::Fill(UiSkin::V(x + 9, y + 9, 6, 6), accent);
    const Color saved = Gui::Tint();
    Gui::SetTint(Lighten(accent));
    GuiText::Label(UiSkin::V(x + 18, y, cw - 22, 24), text, *st.SmallCenter);
    // The tint is global GUI state, so whatever is drawn next would take the accent colour without
    // this.
    Gui::SetTint(saved);
    return cw;
}

int Lines(std::string_view text) {
    return 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

const std::string& RulesWrapped(const std::string& rules, float widthPx, const GuiStyle*& style) {
    EnsureStyles();
    Cache& c = State();
    const UiStyles& st = UiSkin::Styles();
    const int font = st.SmallWrap->PixelSize();
    // Address, content, width, font and both styles must all match. The content check catches a
    // string changed in place, and half a pixel of width difference is tolerated. If EnsureStyles
    // has just remade the tiny style, a result that used the old one fails here and is wrapped
    // again.
    if (c.RulesText == &rules && c.RulesCopy == rules && std::abs(c.RulesWidth - widthPx) <= 0.5f &&
        c.RulesFont == font && c.RulesSource == st.SmallWrap &&
        (c.RulesStyle == st.SmallWrap || c.RulesStyle == c.TinyWrap)) {
        style = c.RulesStyle.get();
        return c.RulesWrapped;
    }
    std::string wrapped = TextWrap::Wrap(rules, st.SmallWrap.get(), widthPx);
    std::shared_ptr<const GuiStyle> chosen = st.SmallWrap;
    // Four or more lines in the small style switch to the tiny one. The second result is kept
    // whatever its line count.
    if (Lines(wrapped) > MaxRulesLines) {
        wrapped = TextWrap::Wrap(rules, c.TinyWrap.get(), widthPx);
        chosen = c.TinyWrap;
    }
    c.RulesText = &rules;
    c.RulesCopy = rules;
    c.RulesWidth = widthPx;
    c.RulesFont = font;
    c.RulesStyle = chosen;
    c.RulesSource = st.SmallWrap;
    c.RulesWrapped = std::move(wrapped);
    // The caller gets a raw pointer and a reference into the cache, both good only until a later
    // call wraps again.
    style = c.RulesStyle.get();
    return c.RulesWrapped;
}

void Field(const DailyPreview& preview, const std::string& rules, float x, float y, float w) {
    if (const std::shared_ptr<Texture>& picture = preview.Thumbnail()) {
        const float tw = std::min(0.34f * w, 168.0f);
        // Height follows the texture's proportions but stops at FieldHeight, so a wide field
        // cannot push the picture beyond the block.
        const float th = std::min(tw * DailyPreview::TexHeight / DailyPreview::TexWidth, FieldHeight);
        UiSkin::Fill(UiSkin::V(x - 2, y - 2, tw + 4, th + 4), FrameColor);
        if (Gui::IsRepaint()) {
            Gui::DrawTexture(UiSkin::V(x, y, tw, th), *picture);
        }
        UiSkin::Fill(UiSkin::V(x, y, tw, 2), Highlight);
        // Everything below uses the narrowed area; without a picture the rules and chips start at
        // the left edge.
        x += tw + 14;
        w -= tw + 14;
    }
    const Rect r = UiSkin::V(x, y - 2, w, 66);
    const GuiStyle* style = nullptr;
    const std::string& wrapped = RulesWrapped(rules, r.Width, style);
    GuiText::Label(r, wrapped, *style);
    const std::optional<std::string>& skyLabel = preview.SkyLabel();
    const float sky =
        Chip(x, y + 72, skyLabel.has_value() ? std::string_view(*skyLabel) : std::string_view(), SkyAccent, false);
    // The wind chip is dropped unless more than 60 units remain after the sky chip. With x 0, w
    // 200 and a 120-unit sky chip, 128 + 60 is below 200, so it is drawn; at 135 it is not.
    if (preview.WindLabel().has_value() && (x + sky + 8) + 60 < x + w) {
        (void)Chip(x + sky + 8, y + 72, *preview.WindLabel(), WindAccent, false);
    }
}

void Wrapped(const Rect& r, std::string_view text) {
    EnsureStyles();
    TextWrap::Label(r, text, *State().CenterWrap);
}

}  // namespace tarvik::DailyBriefing
