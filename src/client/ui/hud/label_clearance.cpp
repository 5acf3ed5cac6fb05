#include "client/ui/hud/label_clearance.h"

namespace tarvik::LabelClearance {
namespace {

const Rect* FirstMet(const Rect& r, std::span<const Rect> keepOff) {
    for (const Rect& other : keepOff) {
        if (Meets(r, other)) {
            return &other;
        }
    }
    return nullptr;
}

}  // namespace

bool Meets(const Rect& a, const Rect& b) {
    return a.Width > 0.0f && a.Height > 0.0f && b.Width > 0.0f && b.Height > 0.0f && a.X < b.X + b.Width &&
           b.X < a.X + a.Width && a.Y < b.Y + b.Height && b.Y < a.Y + a.Height;
}

Rect KeepClear(const Rect& want, std::span<const Rect> keepOff, float top, float bottom, float gap) {
    // Each step clears one box for good in its direction, so as many steps as boxes settle it.
    const size_t steps = keepOff.size() + 1;
    Rect up = want;
    for (size_t i = 0; i < steps && up.Y >= top; ++i) {
        const Rect* met = FirstMet(up, keepOff);
        if (met == nullptr) {
            return up;
        }
        up.Y = met->Y - gap - up.Height;
    }
    Rect down = want;
    for (size_t i = 0; i < steps && down.Y + down.Height <= bottom; ++i) {
        const Rect* met = FirstMet(down, keepOff);
        if (met == nullptr) {
            return down;
        }
        down.Y = met->Y + met->Height + gap;
    }
    return want;
}

}  // namespace tarvik::LabelClearance
