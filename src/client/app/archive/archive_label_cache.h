#pragma once

#include <bit>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>

#include "host/gui/gui_style.h"

namespace tarvik {

/// Texts of a screen that change only with what they are made from. Each numbered slot keeps its last text (and the
/// style it was fitted to, if any) with a fingerprint of its inputs, the base style, the language and the skin, and
/// makes it afresh only when one of them differs; so a steady pass builds no string. A returned label stays where
/// it is for the life of the cache (slots never move), so a caller may hold one while asking for others. Main thread
/// only.
class ArchiveLabelCache {
public:
    using StylePtr = std::shared_ptr<const GuiStyle>;

    /// Room for `slots` labels made at once; a higher slot adds room without moving the others.
    explicit ArchiveLabelCache(size_t slots) : _slots(slots) {}

    /// A remembered text and, for a fitted one, the style to draw it in.
    struct Label {
        std::string Text;
        StylePtr Style;
        /// The height of a wrapped text, in virtual units.
        float Height = 0.0f;
    };

    /// The fingerprint of a label's inputs (FNV-1a over texts and numbers, each text ended so that "ab", "c" and
    /// "a", "bc" differ).
    class Inputs {
    public:
        Inputs& Add(std::string_view text) {
            for (const char c : text) {
                Mix(static_cast<uint8_t>(c));
            }
            Mix(0xFF);
            return *this;
        }
        Inputs& Add(int64_t number) {
            for (int i = 0; i < 8; ++i) {
                Mix(static_cast<uint8_t>(static_cast<uint64_t>(number) >> (8 * i)));
            }
            return *this;
        }
        Inputs& Add(float number) { return Add(static_cast<int64_t>(std::bit_cast<uint32_t>(number))); }
        [[nodiscard]] uint64_t Value() const { return _hash; }

    private:
        void Mix(uint8_t byte) {
            _hash ^= byte;
            _hash *= 1099511628211ULL;
        }
        uint64_t _hash = 14695981039346656037ULL;
    };

    /// The label of a slot; `make(Label&)` fills it only when the slot is new or its inputs, base style, language
    /// or skin changed since the last call.
    template <class Make>
    const Label& Get(size_t slot, const Inputs& inputs, const StylePtr& base, Make&& make) {
        if (slot >= _slots.size()) {
            _slots.resize(slot + 1);
        }
        Slot& s = _slots[slot];
        const int language = LanguageVersion();
        const uint64_t skin = SkinGeneration();
        if (!s.Valid || s.Inputs != inputs.Value() || s.Base != base || s.Language != language || s.Skin != skin) {
            make(s.Value);
            s.Valid = true;
            s.Inputs = inputs.Value();
            s.Base = base;
            s.Language = language;
            s.Skin = skin;
        }
        return s.Value;
    }

private:
    struct Slot {
        bool Valid = false;
        uint64_t Inputs = 0;
        // Held, so that a style rebuilt at the same address still reads as different.
        StylePtr Base;
        int Language = 0;
        uint64_t Skin = 0;
        Label Value;
    };

    static int LanguageVersion();
    static uint64_t SkinGeneration();

    std::deque<Slot> _slots;
};

}  // namespace tarvik
