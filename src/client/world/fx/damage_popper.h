#pragma once

#include <array>
#include <optional>
#include <string>

#include <glm/vec3.hpp>

#include "host/render/shading/color.h"

namespace tarvik {

/// One running damage number per seat that adds up the hits of an action ("-12", then "-30"), with an optional
/// subtitle, plus eight free-floating labels. Filled by the feel director, read by the HUD. Unscaled seconds.
class DamagePopper {
public:
    static constexpr int MaxSeats = 8;
    /// Seconds a stack or label stays after its last change.
    static constexpr float Life = 1.9f;
    /// Seconds a falling tank's number takes to count up to its total.
    static constexpr float CountUp = 0.4f;
    /// Damage from the world.
    static constexpr tarvik::Color NatureColor{0.62f, 0.72f, 0.86f, 1.0f};

    /// Set while a feel director is attached: the battle world then shows no floating damage of its own.
    static bool Active;

    struct Stack {
        int Total = 0;
        /// The number to show now.
        int Shown = 0;
        /// Counting up: every hit of the stack was a fall.
        bool Fall = false;
        tarvik::Color Color;
        std::optional<std::string> Sub;
        tarvik::Color SubColor;
        float Born = 0.0f;
        /// Time of the last change.
        float Last = 0.0f;
        /// World point above the tank.
        glm::vec3 Anchor{0.0f};
        bool Live = false;
    };

    struct Label {
        std::string Text;
        tarvik::Color Color;
        glm::vec3 Anchor{0.0f};
        float Born = 0.0f;
        bool Live = false;
    };

    /// Adds damage of at least 1 to a seat's stack; a new action starts a new number.
    void Hit(int seat, int amount, tarvik::Color shooter, bool nature, bool fall, glm::vec3 anchor, float now);
    /// Sets the subtitle of a seat's stack. A subtitle with no damage before it (a fully absorbed shot, a
    /// surrender) starts the stack at the given anchor above the tank.
    void SetSub(int seat, const std::string& text, tarvik::Color color, glm::vec3 anchor, float now);
    /// A free label in the next of eight slots, round robin, reusing the oldest whether or not it is live.
    void AddLabel(const std::string& text, tarvik::Color color, glm::vec3 anchor, float now);
    /// A new action: the next hit of every seat starts a new number.
    void BeginAction() { ++_action; }
    /// Ends stale stacks and labels and moves counting numbers; once a frame.
    void Tick(float now);
    void Clear();

    /// Seats 0..7; null for any other.
    [[nodiscard]] const Stack* StackOf(int seat) const;
    [[nodiscard]] int LabelCount() const { return static_cast<int>(_labels.size()); }
    [[nodiscard]] const Label& LabelAt(int i) const { return _labels.at(static_cast<size_t>(i)); }

    /// "-" and n; the texts of 0..200 are made once (short enough that copies allocate nothing).
    [[nodiscard]] static std::string MinusText(int n);
    /// 18 + total / 3 while that is below 44, else 44.
    [[nodiscard]] static int FontSize(int total);

private:
    static void Reset(Stack& stack, float now);

    std::array<Stack, MaxSeats> _stacks{};
    std::array<Label, MaxSeats> _labels{};
    int _nextLabel = 0;
    int _action = 0;
    std::array<int, MaxSeats> _stackAction{};
};

}  // namespace tarvik
