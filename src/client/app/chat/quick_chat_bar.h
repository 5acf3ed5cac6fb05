#pragma once

#include <string>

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

    bool Open = false;

    /// Draws the grid with its bottom edge at `bottom`; the slot clicked in this pass, or -1.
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
