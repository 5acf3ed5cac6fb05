#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/gui/gui_style.h"

namespace tarvik {

/// Texts of a screen wrapped to a width, remembered by the text itself with the style, the width and the skin they
/// were wrapped for: a screen that wraps the same texts pass after pass wraps and allocates nothing once it knows
/// them. It keeps the last `capacity` distinct ones; the oldest makes room for a new one. Main thread only.
class ArchiveWrapCache {
public:
    using StylePtr = std::shared_ptr<const GuiStyle>;

    /// A text with its line breaks and its height.
    struct Wrapped {
        std::string Text;
        /// In virtual units.
        float Height = 0.0f;
        /// For each line, where its text ends in `Text` and how high the text is down to that line (virtual units).
        struct LineEnd {
            size_t End = 0;
            float Height = 0.0f;
        };
        std::vector<LineEnd> Lines;
    };

    explicit ArchiveWrapCache(size_t capacity) : _entries(capacity) {}

    /// The text wrapped to a width of w virtual units at the UI scale in the style; `wrap(Wrapped&)` fills it only
    /// when none of the remembered ones matches.
    template <class Wrap>
    const Wrapped& Get(std::string_view text, const StylePtr& style, float w, float scale, Wrap&& wrap) {
        const uint64_t skin = SkinGeneration();
        for (Entry& e : _entries) {
            if (e.Valid && e.Style == style && e.Width == w && e.Scale == scale && e.Skin == skin && e.Source == text) {
                return e.Value;
            }
        }
        Entry& e = _entries[_next];
        _next = (_next + 1) % _entries.size();
        e.Source.assign(text);
        e.Style = style;
        e.Width = w;
        e.Scale = scale;
        e.Skin = skin;
        wrap(e.Value);
        e.Valid = true;
        return e.Value;
    }

private:
    struct Entry {
        bool Valid = false;
        std::string Source;
        // Held, so that a style rebuilt at the same address still reads as different.
        StylePtr Style;
        float Width = 0.0f;
        float Scale = 0.0f;
        uint64_t Skin = 0;
        Wrapped Value;
    };

    static uint64_t SkinGeneration();

    std::vector<Entry> _entries;
    size_t _next = 0;
};

}  // namespace tarvik
