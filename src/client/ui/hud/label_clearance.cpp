#include "client/ui/hud/label_clearance.h"

#include <cmath>
#include <optional>

namespace tarvik::LabelClearance {
namespace {

// Each step clears one box for good in its direction; a way that needs more steps than this is given up.
constexpr int MaxSteps = 16;

enum class Way { Up, Left, Right, Down };

const Rect* FirstMet(const Rect& r, std::span<const Rect> keepOff) {
    for (const Rect& other : keepOff) {
        if (Meets(r, other)) {
            return &other;
        }
    }
    return nullptr;
}

// Whether a box moved that way has left the area on the side it moves to: the other sides stay as they were.
bool Past(const Rect& r, const Area& area, Way way) {
    switch (way) {
        case Way::Up:
            return r.Y < area.Top;
        case Way::Left:
            return r.X < area.Left;
        case Way::Right:
            return r.X + r.Width > area.Right;
        case Way::Down:
            return r.Y + r.Height > area.Bottom;
    }
    return true;
}

std::optional<Rect> Walk(const Rect& want, std::span<const Rect> keepOff, const Area& area, float gap, Way way) {
    Rect r = want;
    const Rect* met = FirstMet(r, keepOff);
    for (int step = 0; step < MaxSteps && met != nullptr; ++step) {
        switch (way) {
            case Way::Up:
                r.Y = met->Y - gap - r.Height;
                break;
            case Way::Left:
                r.X = met->X - gap - r.Width;
                break;
            case Way::Right:
                r.X = met->X + met->Width + gap;
                break;
            case Way::Down:
                r.Y = met->Y + met->Height + gap;
                break;
        }
        if (Past(r, area, way)) {
            return std::nullopt;
        }
        met = FirstMet(r, keepOff);
    }
    if (met != nullptr) {
        return std::nullopt;
    }
    return r;
}

}  // namespace

bool Meets(const Rect& a, const Rect& b) {
    return a.Width > 0.0f && a.Height > 0.0f && b.Width > 0.0f && b.Height > 0.0f && a.X < b.X + b.Width &&
           b.X < a.X + a.Width && a.Y < b.Y + b.Height && b.Y < a.Y + a.Height;
}

Rect KeepClear(const Rect& want, std::span<const Rect> keepOff, const Area& area, float gap) {
    if (const std::optional<Rect> up = Walk(want, keepOff, area, gap, Way::Up)) {
        return *up;
    }
    // Otherwise the nearest free place of those on the way down: at each height that the way down stops at, the
    // first free place to the left and to the right, and the free place at its end.
    std::optional<Rect> best;
    float bestDistance = 0.0f;
    const auto consider = [&](const std::optional<Rect>& r) {
        if (!r.has_value()) {
            return;
        }
        const float distance = std::abs(r->X - want.X) + std::abs(r->Y - want.Y);
        if (!best.has_value() || distance < bestDistance) {
            best = r;
            bestDistance = distance;
        }
    };
    Rect level = want;
    for (int step = 0; step <= MaxSteps; ++step) {
        const Rect* met = FirstMet(level, keepOff);
        if (met == nullptr) {
            consider(level);
            break;
        }
        consider(Walk(level, keepOff, area, gap, Way::Left));
        consider(Walk(level, keepOff, area, gap, Way::Right));
        level.Y = met->Y + met->Height + gap;
        if (Past(level, area, Way::Down)) {
            break;
        }
    }
    return best.value_or(want);
}

void PlaceAll(std::vector<Rect>& keepOff, std::span<const Want> labels, std::span<Rect> placed, const Area& area) {
    for (size_t i = 0; i < labels.size() && i < placed.size(); ++i) {
        Area own = area;
        own.Top = labels[i].Top;
        placed[i] = KeepClear(labels[i].Box, keepOff, own, labels[i].Gap);
        keepOff.push_back(placed[i]);
    }
}

}  // namespace tarvik::LabelClearance
