#include "client/app/hud/label_clearance.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace tarvik::LabelClearance {
namespace {

// Each step clears one box for good in its direction; a way that needs more steps than this is given up.
constexpr int MaxSteps = 16;
// What a unit down costs against a unit up or sideways when a label looks for the nearest free place over its point.
constexpr float DownCost = 1.5f;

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

std::optional<Rect> KeepOver(const Rect& want, std::span<const Rect> keepOff, const Area& area, float gap,
                             float anchorX, float slack, float reach, std::vector<Rect>& nearby) {
    const auto inside = [&area](const Rect& r) {
        return r.X >= area.Left && r.Y >= area.Top && r.X + r.Width <= area.Right && r.Y + r.Height <= area.Bottom;
    };
    if (FirstMet(want, keepOff) == nullptr) {
        return want;
    }
    // Only the boxes that a place spanning the anchor within reach could meet take part.
    const float left = anchorX - slack - want.Width - gap;
    const float right = anchorX + slack + want.Width + gap;
    const float top = want.Y - reach - gap;
    const float bottom = want.Y + want.Height + reach + gap;
    nearby.clear();
    for (const Rect& box : keepOff) {
        if (box.Width > 0.0f && box.Height > 0.0f && box.X < right && box.X + box.Width > left && box.Y < bottom &&
            box.Y + box.Height > top) {
            nearby.push_back(box);
        }
    }
    std::optional<Rect> best;
    float bestCost = 0.0f;
    const auto tryAt = [&](float x, float y) {
        const Rect r{x, y, want.Width, want.Height};
        const float dy = y - want.Y;
        const float cost = std::abs(x - want.X) + (dy > 0.0f ? dy * DownCost : -dy);
        if (x > anchorX + slack || x + want.Width < anchorX - slack || std::abs(dy) > reach || !inside(r) ||
            (best.has_value() && cost >= bestCost) || FirstMet(r, nearby) != nullptr) {
            return;
        }
        best = r;
        bestCost = cost;
    };
    const auto tryLevel = [&](float y) {
        tryAt(want.X, y);
        // A label whose own place leaves the area comes back into it when it moves.
        tryAt(std::max(area.Left, std::min(want.X, area.Right - want.Width)), y);
        for (const Rect& box : nearby) {
            if (box.Y < y + want.Height && y < box.Y + box.Height) {
                tryAt(box.X - gap - want.Width, y);
                tryAt(box.X + box.Width + gap, y);
            }
        }
    };
    tryLevel(want.Y);
    tryLevel(std::max(area.Top, std::min(want.Y, area.Bottom - want.Height)));
    for (const Rect& box : nearby) {
        tryLevel(box.Y - gap - want.Height);
        tryLevel(box.Y + box.Height + gap);
    }
    return best;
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
