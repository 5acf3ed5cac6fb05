/*
 * Adds up damage per seat into one running number and keeps a ring of free labels, both as plain
 * data that a reader polls. Hit and SetSub write a stack and stamp its time, while Tick works out
 * the number to show and ends what has been quiet for longer than Life. BeginAction touches no
 * stack: the next Hit sees that the seat's stored action number is behind and starts over. The
 * caller passes the time in, so all calls must use the same clock.
 */
#include "client/world/fx/damage_popper.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace tarvik {

namespace {
constexpr int CachedMinus = 200;
constexpr float ShooterLighten = 0.15f;
}  // namespace

bool DamagePopper::Active = false;

// Leaves Live, Last, the colour and the anchor alone, since Hit writes them right after.
void DamagePopper::Reset(Stack& stack, float now) {
    stack.Sub.reset();
    stack.Total = 0;
    stack.Shown = 0;
    stack.Born = now;
    stack.Fall = false;
}

void DamagePopper::Hit(int seat, int amount, tarvik::Color shooter, bool nature, bool fall, glm::vec3 anchor,
                       float now) {
    if (seat < 0 || seat >= MaxSeats || amount < 1) {
        return;
    }
    Stack& stack = _stacks[static_cast<size_t>(seat)];
    int& owner = _stackAction[static_cast<size_t>(seat)];
    if (owner != _action) {
        owner = _action;
        Reset(stack, now);
    } else if (!stack.Live) {
        // Within the same action a stack that has expired or been cleared starts again from zero
        // instead of resuming its old total.
        Reset(stack, now);
    }
    int previous = stack.Total;
    stack.Live = true;
    stack.Total += amount;
    // The first hit decides, and one later hit that is no fall switches counting off for the rest
    // of the stack, because previous is then above 0.
    stack.Fall = fall && (stack.Fall || previous == 0);
    if (nature) {
        stack.Color = NatureColor;
    } else {
        // Moves each channel 15 % of the way to 1: 0.2 becomes 0.32, and 1 stays 1.
        auto lighten = [](float c) { return c + (1.0f - c) * ShooterLighten; };
        stack.Color = {lighten(shooter.R), lighten(shooter.G), lighten(shooter.B), lighten(shooter.A)};
    }
    stack.Last = now;
    stack.Anchor = anchor;
}

void DamagePopper::SetSub(int seat, const std::string& text, tarvik::Color color, glm::vec3 anchor, float now) {
    if (seat < 0 || seat >= MaxSeats) {
        return;
    }
    Stack& stack = _stacks[static_cast<size_t>(seat)];
    stack.Sub = text;
    stack.SubColor = color;
    stack.Last = now;
    if (!stack.Live) {
        stack.Live = true;
        stack.Born = now;
        stack.Total = 0;
        // No hit placed this stack: without its own anchor it would stand at the world's origin.
        stack.Anchor = anchor;
    }
}

void DamagePopper::AddLabel(const std::string& text, tarvik::Color color, glm::vec3 anchor, float now) {
    Label& label = _labels[static_cast<size_t>(_nextLabel)];
    _nextLabel = (_nextLabel + 1) % static_cast<int>(_labels.size());
    label.Text = text;
    label.Color = color;
    label.Anchor = anchor;
    label.Born = now;
    label.Live = true;
}

void DamagePopper::Tick(float now) {
    for (Stack& stack : _stacks) {
        if (!stack.Live) {
            continue;
        }
        if (now - stack.Last > Life) {
            stack.Live = false;
            continue;
        }
        if (stack.Fall) {
            float t = std::clamp((now - stack.Born) / CountUp, 0.0f, 1.0f);
            // Born stays at the stack's start, so a later hit raises the target without restarting
            // the count. With a total of 30, 0.1 s after Born gives 7.5, shown as 8.
            stack.Shown = std::min(stack.Total, static_cast<int>(std::ceil(t * static_cast<float>(stack.Total))));
        } else {
            stack.Shown = stack.Total;
        }
    }
    for (Label& label : _labels) {
        if (label.Live && now - label.Born > Life) {
            label.Live = false;
        }
    }
}

// Old totals stay in the dead stacks; the next Hit or SetSub zeroes them.
void DamagePopper::Clear() {
    for (Stack& stack : _stacks) {
        stack.Live = false;
    }
    for (Label& label : _labels) {
        label.Live = false;
    }
}

// Also returns stacks that have ended, so a reader has to check Live.
const DamagePopper::Stack* DamagePopper::StackOf(int seat) const {
    return seat >= 0 && seat < MaxSeats ? &_stacks[static_cast<size_t>(seat)] : nullptr;
}

std::string DamagePopper::MinusText(int n) {
    static const std::vector<std::string> cached = [] {
        std::vector<std::string> texts;
        texts.reserve(CachedMinus + 1);
        for (int i = 0; i <= CachedMinus; ++i) {
            texts.push_back("-" + std::to_string(i));
        }
        return texts;
    }();
    if (n >= 0 && n <= CachedMinus) {
        return cached[static_cast<size_t>(n)];
    }
    return "-" + std::to_string(n);
}

int DamagePopper::FontSize(int total) {
    int step = total / 3;
    // Integer steps of three damage: 10 gives 21, 77 gives 43, and from 78 on it is 44.
    return step < 26 ? 18 + step : 44;
}

}  // namespace tarvik
