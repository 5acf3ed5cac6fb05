#pragma once

#include <string>

#include "host/gui/rect.h"

namespace tarvik {

/// The grid of the ten quick presets, two columns of five, drawn above the chat bar. Virtual units.
class QuickChatBar {
public:
    static constexpr int Slots = 10;
    static constexpr float Row = 42.0f;
    static constexpr float Gap = 4.0f;
    static constexpr float Header = 32.0f;
    /// Header, gap, five rows of 42 and their gaps.
    static constexpr float Height = 266.0f;
    /// Kept free between the grid and the top of the screen.
    static constexpr float TopMargin = 8.0f;
    /// The shortest row the grid's rows shrink to where the screen is too short for rows of 42.
    static constexpr float MinRow = 28.0f;

    bool Open = false;

    /// The grid's box with its bottom edge at `bottom`: its full height where that stays below the screen's top
    /// margin, else as much shorter as it takes (its rows down to `MinRow`), so that a phone held sideways shows the
    /// header and the close box too.
    [[nodiscard]] static Rect Bounds(float x, float bottom, float w);
    /// Draws the grid in `Bounds`; the slot clicked in this pass, or -1.
    int Draw(float x, float bottom, float w, bool team, bool touch);
    /// The button label of a slot: with a keyboard its key digit and two spaces first.
    [[nodiscard]] static std::string Label(int slot, bool touch);

private:
    /// The labels and headers drawn, made again when the language changes.
    int _loc = -1;
    std::string _labels[2][Slots];
    std::string _headers[2][2];
};

}  // namespace tarvik
