#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "client/ui/kit/gui_text.h"
#include "client/ui/kit/menu_nav.h"
#include "client/ui/kit/text_fit.h"
#include "client/ui/kit/text_wrap.h"
#include "client/ui/kit/ui_skin.h"
#include "client/ui/loc/loc.h"

namespace tarvik {

/// What a kept text shows, as a 64-bit hash (FNV-1a) of everything it is built from; built without allocating.
class TextKey {
public:
    TextKey& Add(std::string_view text) {
        Mix(text.data(), text.size());
        return Add(static_cast<std::int64_t>(text.size()));
    }
    /// An absent text adds differently from an empty one.
    TextKey& Add(const std::optional<std::string>& text) {
        if (!text.has_value()) {
            return Add(std::int64_t{-1});
        }
        return Add(std::string_view(*text));
    }
    TextKey& Add(const std::string& text) { return Add(std::string_view(text)); }
    TextKey& Add(const char* text) { return Add(std::string_view(text)); }
    TextKey& Add(std::int64_t value) {
        Mix(&value, sizeof value);
        return *this;
    }
    TextKey& Add(double value) {
        Mix(&value, sizeof value);
        return *this;
    }
    TextKey& Add(const void* pointer) {
        Mix(&pointer, sizeof pointer);
        return *this;
    }
    [[nodiscard]] std::uint64_t Value() const { return _hash; }

private:
    void Mix(const void* bytes, std::size_t count) {
        const auto* p = static_cast<const unsigned char*>(bytes);
        for (std::size_t i = 0; i < count; ++i) {
            _hash = (_hash ^ p[i]) * 1099511628211ull;
        }
    }

    std::uint64_t _hash = 14695981039346656037ull;
};

/// The texts a screen draws frame after frame, one per slot: a slot's text is built again only when the key of what
/// it shows, the language, the style or the width changes, so that a steady frame builds and allocates no text.
/// Main thread.
class ScreenTexts {
public:
    /// A text as drawn: the style it fits in and the text, perhaps shortened.
    struct Shown {
        TextFit::StylePtr Style;
        std::string Text;
    };

    /// The slot's text from `build()`, fitted on one line into `widthPx` (a smaller font, then an ellipsis).
    template <class Build>
    const Shown& Fit(std::uint32_t slot, const TextKey& key, const TextFit::StylePtr& style, float widthPx,
                     Build&& build) {
        Entry& e = Slot(slot);
        if (Stale(e, key, style.get(), widthPx)) {
            e.Out.Text = TextFit::Fit(style, build(), widthPx, e.Out.Style);
        }
        return e.Out;
    }

    /// The slot's text from `build()` in its own style, shrunk (never cut) to fit `widthPx`.
    template <class Build>
    const Shown& Shrink(std::uint32_t slot, const TextKey& key, const TextFit::StylePtr& style, float widthPx,
                        Build&& build) {
        Entry& e = Slot(slot);
        if (Stale(e, key, style.get(), widthPx)) {
            e.Out.Text = build();
            e.Out.Style = TextFit::Style(style, e.Out.Text, widthPx);
        }
        return e.Out;
    }

    /// The slot's text from `build()`, wrapped to `widthPx` in `style`.
    template <class Build>
    const std::string& Wrap(std::uint32_t slot, const TextKey& key, const GuiStyle& style, float widthPx,
                            Build&& build) {
        Entry& e = Slot(slot);
        if (Stale(e, key, &style, widthPx)) {
            e.Out.Text = TextWrap::Wrap(build(), &style, widthPx);
        }
        return e.Out.Text;
    }

    /// The slot's text from `build()`, as it stands.
    template <class Build>
    const std::string& Text(std::uint32_t slot, const TextKey& key, Build&& build) {
        Entry& e = Slot(slot);
        if (Stale(e, key, nullptr, 0)) {
            e.Out.Text = build();
        }
        return e.Out.Text;
    }

    /// The slot's text as last built (wrapped or fitted as drawn); empty before it is first built.
    [[nodiscard]] const std::string& Kept(std::uint32_t slot) const {
        static const std::string none;
        const auto found = _entries.find(slot);
        return found != _entries.end() ? found->second.Out.Text : none;
    }

    // Drawing with kept texts. Rects are screen rects.

    /// A one-line label fitted to its rect.
    template <class Build>
    void Label(std::uint32_t slot, const TextKey& key, const Rect& r, const TextFit::StylePtr& style, Build&& build) {
        const Shown& s = Fit(slot, key, style, r.Width, build);
        GuiText::Label(r, s.Text, *s.Style);
    }

    /// A label wrapped to its rect's width.
    template <class Build>
    void Wrapped(std::uint32_t slot, const TextKey& key, const Rect& r, const GuiStyle& style, Build&& build) {
        GuiText::Label(r, Wrap(slot, key, style, r.Width, build), style);
    }

    /// A button of the focus ring whose text is fitted inside its padding.
    template <class Build>
    bool Button(MenuNav& nav, std::uint32_t slot, const TextKey& key, const Rect& r, const TextFit::StylePtr& style,
                Build&& build) {
        const Shown& s = Fit(slot, key, style, r.Width - ButtonPadding, build);
        return nav.Button(r, s.Text, *s.Style);
    }

    /// A stepper of the focus ring whose label is fitted into the room between its arrows.
    template <class Build>
    int Stepper(MenuNav& nav, std::uint32_t slot, const TextKey& key, const Rect& r, Build&& build) {
        const float arrows = 2 * std::min(1.1f * r.Height, r.Width / 4.0f);
        const Shown& s = Fit(slot, key, UiSkin::Styles().SmallCenter, r.Width - arrows, build);
        return nav.Stepper(r, s.Text, *s.Style);
    }

private:
    /// What a button's frame takes of its width.
    static constexpr float ButtonPadding = 12.0f;

    struct Entry {
        bool Built = false;
        std::uint64_t Key = 0;
        int Version = 0;
        std::uint64_t Skin = 0;
        const void* Style = nullptr;
        float Width = 0;
        Shown Out;
    };

    /// The slot's entry, made empty on first use.
    Entry& Slot(std::uint32_t slot) { return _entries.try_emplace(slot).first->second; }

    static bool Stale(Entry& e, const TextKey& key, const void* style, float width) {
        // A rebuilt skin may put a new style where an old one was, so the skin's build counts as well as the style.
        const int version = Loc::Version();
        const std::uint64_t skin = UiSkin::Generation();
        if (e.Built && e.Key == key.Value() && e.Version == version && e.Skin == skin && e.Style == style &&
            e.Width == width) {
            return false;
        }
        e.Built = true;
        e.Key = key.Value();
        e.Version = version;
        e.Skin = skin;
        e.Style = style;
        e.Width = width;
        return true;
    }

    std::unordered_map<std::uint32_t, Entry> _entries;
};

}  // namespace tarvik
