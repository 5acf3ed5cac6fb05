/*
 * Shrinks one-line texts and then cuts them, measuring each attempt with the style itself. `Fit`
 * asks `Style` for a style small enough and cuts only what is still too wide; `Style` gets its
 * answer from `Measure`, which takes the smaller styles from `Copy`. `Fit` and `Style` cache their
 * answers separately, and all maps share one static state without a lock.
 */
#include "client/ui/kit/text_fit.h"

#include <cmath>
#include <unordered_map>

#include "client/ui/kit/gui_text.h"
#include "core/text/utf16.h"

namespace tarvik {

namespace {

using StylePtr = TextFit::StylePtr;

constexpr size_t MaxTextsPerStyle = 256;
constexpr size_t MaxStyles = 32;
constexpr size_t MaxSizedStyles = 64;
constexpr std::string_view Ellipsis = "\xE2\x80\xA6";

struct Fitted {
    float Width = 0;
    int FontSize = 0;
    StylePtr Style;
    std::string Text;
};

// The transparent hash and comparison let a `string_view` be looked up without building a
// `std::string` first.
struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

using ByTextMap = std::unordered_map<std::string, Fitted, Hash, std::equal_to<>>;

// Keyed by the style object; the held pointer keeps that object, and so the key, from being reused.
struct PerStyle {
    StylePtr Held;
    ByTextMap Texts;
};

struct SizedCopies {
    StylePtr Held;
    std::unordered_map<int, StylePtr> BySize;
};

struct FitState {
    std::unordered_map<const GuiStyle*, SizedCopies> Sized;
    std::unordered_map<const GuiStyle*, PerStyle> FitCache;
    std::unordered_map<const GuiStyle*, PerStyle> StyleCache;
};

FitState& State() {
    static FitState state;
    return state;
}

ByTextMap& ByText(std::unordered_map<const GuiStyle*, PerStyle>& cache, const StylePtr& style) {
    auto found = cache.find(style.get());
    if (found != cache.end()) {
        return found->second.Texts;
    }
    // Checked only on a miss, before the insertion. Clearing destroys every text map of this
    // cache, so a reference from an earlier call must not be used after it.
    if (cache.size() > MaxStyles) {
        cache.clear();
    }
    return cache.emplace(style.get(), PerStyle{style, {}}).first->second.Texts;
}

bool Fresh(const Fitted& entry, const GuiStyle& style, float widthPx) {
    // The stored font size catches a style object changed in place. An answer for 120 px also
    // serves 120.4 px, but not 120.5 px.
    return entry.FontSize == style.FontSize && std::fabs(entry.Width - widthPx) < 0.5f;
}

float LineWidth(const GuiStyle& style, std::string_view text) {
    return style.CalcSize(text).x;
}

StylePtr Copy(const StylePtr& style, int size) {
    auto& sized = State().Sized;
    if (sized.size() > MaxSizedStyles) {
        sized.clear();
    }
    auto found = sized.find(style.get());
    if (found == sized.end()) {
        found = sized.emplace(style.get(), SizedCopies{style, {}}).first;
    }
    // A size not seen before starts as a null pointer in the map and is filled through this
    // reference, so later calls share the same copy.
    StylePtr& copy = found->second.BySize[size];
    if (!copy) {
        GuiStyle smaller = *style;
        smaller.FontSize = size;
        smaller.WordWrap = false;
        copy = std::make_shared<const GuiStyle>(std::move(smaller));
    }
    return copy;
}

StylePtr Measure(const StylePtr& style, std::string_view text, float widthPx) {
    const float w = LineWidth(*style, text);
    if (widthPx >= w) {
        return style;
    }
    const float pad = static_cast<float>(style->Padding.Horizontal());
    const float fontSize = static_cast<float>(style->FontSize);
    // Padding does not shrink with the font, so the ratio covers only the room inside it: a text
    // 220 wide with 20 of padding, a width of 180 and font size 20 give 160 / 200 * 20 = 16. The
    // lower bounds keep both sides of the division positive when the padding takes all the room.
    int size = static_cast<int>(std::floor(std::max(0.1f, widthPx - pad) / std::max(1.0f, w - pad) * fontSize));
    // Rounded up so that the size stays at 70 % or above: 15 gives 10.5, so 11.
    const int minimum = static_cast<int>(std::ceil(fontSize * 0.7f));
    size = std::max(size, minimum);
    StylePtr fitted = Copy(style, size);
    // Glyphs do not all shrink in step with the font: the size that the ratio gives can still leave a pixel or two.
    while (size > minimum && LineWidth(*fitted, text) > widthPx) {
        --size;
        fitted = Copy(style, size);
    }
    return fitted;
}

bool IsTrailingBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

std::string WithEllipsis(std::string_view text, size_t units) {
    std::string_view head = Utf16::Cut(text, units);
    // Blanks before the cut are dropped so that the ellipsis follows the last visible character.
    while (!head.empty() && IsTrailingBlank(head.back())) {
        head.remove_suffix(1);
    }
    std::string candidate(head);
    candidate += Ellipsis;
    return candidate;
}

// The cut falls between whole characters: a Hangul syllable or an emoji is never split.
std::string Ellipsize(const GuiStyle& style, std::string_view text, float widthPx) {
    GuiStyle unwrapped = style;
    unwrapped.WordWrap = false;
    if (LineWidth(unwrapped, text) <= widthPx) {
        return std::string(text);
    }
    // Binary search over UTF-16 units: `lo` is the longest cut found to fit, `hi` the shortest
    // known not to, at first the whole text that failed above. For a length of 10 the first probe
    // is 5, the next 7 or 2.
    size_t lo = 0;
    size_t hi = Utf16::Length(text);
    while (lo + 1 < hi) {
        const size_t mid = (lo + hi) / 2;
        if (LineWidth(unwrapped, WithEllipsis(text, mid)) <= widthPx) {
            lo = mid;
        } else {
            hi = mid;
        }
    }
    // When no probed cut fits, the ellipsis stands alone, whatever its own width.
    return lo > 0 ? WithEllipsis(text, lo) : std::string(Ellipsis);
}

}  // namespace

namespace TextFit {

std::string Fit(const StylePtr& style, std::string_view text, float widthPx, StylePtr& fitted) {
    fitted = style;
    if (!style || text.empty() || style->FontSize <= 0) {
        return std::string(text);
    }
    ByTextMap& texts = ByText(State().FitCache, style);
    if (auto found = texts.find(text); found != texts.end() && Fresh(found->second, *style, widthPx)) {
        fitted = found->second.Style;
        return found->second.Text;
    }
    if (texts.size() > MaxTextsPerStyle) {
        texts.clear();
    }
    // `Style` changes only StyleCache and Sized, so `texts`, which refers into FitCache, stays
    // valid across this call.
    fitted = Style(style, text, widthPx);
    // Markup is never cut: a cut could leave half a tag.
    std::string result =
        text.find('<') != std::string_view::npos ? std::string(text) : Ellipsize(*fitted, text, widthPx);
    // Assigning replaces a stale entry for the same text; a plain emplace would keep the old one.
    texts.insert_or_assign(std::string(text), Fitted{widthPx, style->FontSize, fitted, result});
    return result;
}

StylePtr Style(const StylePtr& style, std::string_view text, float widthPx) {
    if (!style || text.empty() || style->FontSize <= 0) {
        return style;
    }
    ByTextMap& texts = ByText(State().StyleCache, style);
    if (auto found = texts.find(text); found != texts.end() && Fresh(found->second, *style, widthPx)) {
        return found->second.Style;
    }
    if (texts.size() > MaxTextsPerStyle) {
        texts.clear();
    }
    StylePtr measured = Measure(style, text, widthPx);
    texts.insert_or_assign(std::string(text), Fitted{widthPx, style->FontSize, measured, std::string(text)});
    return measured;
}

void Label(const Rect& r, std::string_view text, const StylePtr& style) {
    StylePtr fitted;
    const std::string shown = Fit(style, text, r.Width, fitted);
    GuiText::Label(r, shown, *fitted);
}

void ResetForTests() {
    State() = FitState{};
}

}  // namespace TextFit
}  // namespace tarvik
