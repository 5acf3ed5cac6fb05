/*
 * Keeps a time-ordered list of floating texts, choosing a free height for each when it is added
 * and dropping it once its lifetime is over. Both steps read the same unscaled clock.
 */
#include "client/world/fx/floating_text_feed.h"

#include <cmath>

#include "host/app/time.h"

namespace tarvik {

namespace {

constexpr int MaxPasses = 6;
// Only texts this young still crowd a new one.
constexpr double RecentSeconds = 1.2;
constexpr float OverlapDistanceSquared = 1.2f;
constexpr float OverlapHeight = 0.45f;
constexpr float Lift = 0.5f;
constexpr std::size_t InitialEntries = 32;

}  // namespace

FloatingTextFeed::FloatingTextFeed() {
    _entries.reserve(InitialEntries);
}

void FloatingTextFeed::Add(glm::vec3 position, std::string text, const Color& color) {
    double now = Time::UnscaledNow();
    float y = position.y;
    // A lifted text can land on an entry already checked, so the list is scanned again until
    // nothing moves, at most six times. With recent texts at heights 1.0 and 1.5, a new one at 1.0
    // goes to 1.5, then 2.0.
    for (int pass = 0; pass < MaxPasses; ++pass) {
        bool moved = false;
        for (const Entry& entry : _entries) {
            if (now - entry.Born > RecentSeconds) {
                continue;
            }
            float dx = entry.Position.x - position.x;
            float dz = entry.Position.z - position.z;
            if (dx * dx + dz * dz <= OverlapDistanceSquared && std::abs(entry.Position.y - y) <= OverlapHeight) {
                y = entry.Position.y + Lift;
                moved = true;
            }
        }
        if (!moved) {
            break;
        }
    }
    _entries.push_back({{position.x, y, position.z}, std::move(text), color, now});
}

void FloatingTextFeed::Prune() {
    if (_entries.empty()) {
        return;
    }
    double now = Time::UnscaledNow();
    // Runs backwards so that an erase shifts only entries already checked.
    for (std::size_t i = _entries.size(); i-- > 0;) {
        if (now - _entries[i].Born > static_cast<double>(Lifetime)) {
            _entries.erase(_entries.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

}  // namespace tarvik
