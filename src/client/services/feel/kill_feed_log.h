#pragma once

#include <array>
#include <memory>
#include <string>

#include "host/render/shading/color.h"

namespace tarvik {

/// The last four elimination lines, each shown for six seconds; line 0 is the oldest. Unscaled seconds.
class KillFeedLog {
public:
    static constexpr int MaxLines = 4;
    static constexpr float Life = 6.0f;

    struct Entry {
        std::string Text;
        tarvik::Color Color;
        float Born = 0.0f;
    };

    /// Appends a line; with four in use the oldest goes.
    void Add(const std::string& text, tarvik::Color color, float now);
    /// Drops lines older than Life, oldest first; once a frame.
    void Prune(float now);
    [[nodiscard]] int Count() const { return _count; }
    [[nodiscard]] const Entry& Line(int i) const { return *_lines.at(static_cast<size_t>(i)); }
    void Clear() { _count = 0; }

private:
    /// Moves the oldest entry object behind the others, so that it is reused.
    void DropOldest();

    std::array<std::unique_ptr<Entry>, MaxLines> _lines;
    int _count = 0;
};

}  // namespace tarvik
