#include "client/world/scene/name_tag_layout.h"

#include <algorithm>
#include <limits>

#include "client/world/terrain/tank_view.h"
#include "host/render/cameras/camera.h"
#include "host/scene/scene_object.h"

namespace tarvik {
namespace {

/// How far past each screen edge an anchor may project and still get a tag; more room above the top edge, where
/// the spot below the tank can still be on screen.
constexpr float SideMargin = 50.0f;
constexpr float BottomMargin = 50.0f;
constexpr float TopMargin = 80.0f;
constexpr float MinDepth = 0.1f;
/// Pixels between the tank's base and a tag placed below it.
constexpr float BelowGap = 4.0f;
// The spots in the order tried: at the anchor, one tag higher, below the tank, two tags higher, one further down.
constexpr int SpotCount = 5;
constexpr int SpotBelow = 2;
constexpr int SpotFurtherBelow = 4;
/// Opacity: FadeStart - depth / (FadeDepthShare x the nearest depth), at least MinAlpha: tags up to 1.5 times the
/// nearest depth are opaque.
constexpr float FadeStart = 1.6f;
constexpr float FadeDepthShare = 2.5f;
constexpr float MinAlpha = 0.35f;

}  // namespace

void NameTagLayout::Update(const Camera* cam, std::span<TankView* const> tanks) {
    _count = static_cast<int>(std::min<std::size_t>(tanks.size(), MaxSeats));
    if (cam == nullptr || _count == 0) {
        return;
    }
    _laidOut = true;
    const auto width = static_cast<float>(cam->PixelWidth());
    const auto height = static_cast<float>(cam->PixelHeight());
    _screenHeight = height;
    float minDepth = std::numeric_limits<float>::max();
    int n = 0;
    for (int i = 0; i < _count; ++i) {
        _visible[static_cast<std::size_t>(i)] = false;
        const TankView* tank = tanks[static_cast<std::size_t>(i)];
        if (tank == nullptr || !tank->Object().ActiveInScene() || (Concealed && Concealed(i))) {
            continue;
        }
        const glm::vec3 s = cam->WorldToScreenPoint(tank->TagAnchor());
        if (s.z <= MinDepth || s.x < -SideMargin || s.x > width + SideMargin || s.y < -BottomMargin ||
            s.y > height + TopMargin) {
            continue;
        }
        const auto index = static_cast<std::size_t>(i);
        _anchor[index] = {s.x, height - s.y};
        _base[index] = height - cam->WorldToScreenPoint(tank->Transform().Position()).y;
        _depth[index] = s.z;
        // Insertion keeps equal depths in seat order.
        int at = n;
        while (at > 0 && _depth[static_cast<std::size_t>(_order[static_cast<std::size_t>(at - 1)])] > s.z) {
            _order[static_cast<std::size_t>(at)] = _order[static_cast<std::size_t>(at - 1)];
            --at;
        }
        _order[static_cast<std::size_t>(at)] = i;
        ++n;
        minDepth = std::min(minDepth, s.z);
    }
    int placed = 0;
    _led = -1;
    // The leading tag goes first, wherever its tank stands, so that the tag and marker of the tank whose turn it is
    // always find a place.
    const bool leads = std::find(_order.begin(), _order.begin() + n, Leading) != _order.begin() + n;
    if (leads) {
        PlaceSeat(Leading, placed, minDepth);
        _led = Leading;
        ++placed;
    }
    for (int k = 0; k < n; ++k) {
        const int s = _order[static_cast<std::size_t>(k)];
        if (s != Leading) {
            PlaceSeat(s, placed, minDepth);
            ++placed;
        }
    }
}

void NameTagLayout::PlaceSeat(int s, int placed, float minDepth) {
    const auto index = static_cast<std::size_t>(s);
    Place(s, placed);
    _visible[index] = true;
    _placed[static_cast<std::size_t>(placed)] = s;
    const float fade = FadeStart - _depth[index] / std::max(1.0f, FadeDepthShare * minDepth);
    _alpha[index] = std::max(MinAlpha, std::clamp(fade, 0.0f, 1.0f));
}

void NameTagLayout::Place(int s, int placed) {
    const auto index = static_cast<std::size_t>(s);
    const float x = _anchor[index].x;
    const float ay = _anchor[index].y;
    const float belowY = std::max(ay, _base[index] + BelowGap + AbovePixels);
    const float spots[SpotCount] = {ay, ay - TagPixels.y, belowY, ay - 2.0f * TagPixels.y, belowY + TagPixels.y};
    // Where no spot is free the tag still shows: a name and its health matter more than a clean picture. It takes
    // the first spot that only crowds a mark, else the first that covers another tag, else the first over the HUD
    // (which is drawn over it), else its own spot moved onto the screen.
    int crowded = -1;
    int covering = -1;
    int overHud = -1;
    for (int spot = 0; spot < SpotCount; ++spot) {
        const glm::vec2 p{x, spots[spot]};
        const Rect box = Box(p);
        if (box.Y < 0.0f || box.Y + box.Height > _screenHeight) {
            continue;
        }
        if (Blocked && Blocked(box)) {
            overHud = overHud < 0 ? spot : overHud;
            continue;
        }
        if (OverlapsPlaced(box, placed)) {
            covering = covering < 0 ? spot : covering;
            continue;
        }
        if (Crowded && Crowded(box)) {
            crowded = crowded < 0 ? spot : crowded;
            continue;
        }
        Set(s, p, spot, false);
        return;
    }
    if (crowded >= 0) {
        Set(s, {x, spots[crowded]}, crowded, false);
    } else if (covering >= 0) {
        Set(s, {x, spots[covering]}, covering, true);
    } else if (overHud >= 0) {
        Set(s, {x, spots[overHud]}, overHud, true);
    } else {
        // Every spot leaves the screen: the tag keeps to the edge its anchor is nearest.
        const float top = std::clamp(ay - AbovePixels, 0.0f, std::max(0.0f, _screenHeight - TagPixels.y));
        Set(s, {x, top + AbovePixels}, 0, true);
    }
}

Rect NameTagLayout::Box(glm::vec2 p) const {
    return {p.x - TagPixels.x / 2.0f, p.y - AbovePixels, TagPixels.x, TagPixels.y};
}

bool NameTagLayout::OverlapsPlaced(const Rect& box, int placed) const {
    const auto meets = [&box](const Rect& other) {
        return box.X < other.X + other.Width && box.X + box.Width > other.X && other.Y + other.Height > box.Y &&
               other.Y < box.Y + box.Height;
    };
    for (int k = 0; k < placed; ++k) {
        if (meets(Box(_pos[static_cast<std::size_t>(_placed[static_cast<std::size_t>(k)])]))) {
            return true;
        }
    }
    const Rect marker = LeadingMarker();
    return marker.Width > 0.0f && marker.Height > 0.0f && meets(marker);
}

Rect NameTagLayout::LeadingMarker() const {
    if (_led < 0) {
        return {};
    }
    const auto index = static_cast<std::size_t>(_led);
    const Rect& offset = _below[index] ? MarkerAtAnchor : MarkerOverTag;
    const glm::vec2 at = _below[index] ? _anchor[index] : _pos[index];
    return {at.x + offset.X, at.y + offset.Y, offset.Width, offset.Height};
}

void NameTagLayout::Set(int s, glm::vec2 p, int spot, bool forced) {
    _pos[static_cast<std::size_t>(s)] = p;
    _below[static_cast<std::size_t>(s)] = spot == SpotBelow || spot == SpotFurtherBelow;
    _forced[static_cast<std::size_t>(s)] = forced;
}

bool NameTagLayout::Forced(int seat) const {
    return Visible(seat) && _forced[static_cast<std::size_t>(seat)];
}

bool NameTagLayout::Visible(int seat) const {
    return seat >= 0 && seat < MaxSeats && seat < _count && _visible[static_cast<std::size_t>(seat)];
}

bool NameTagLayout::TryGet(int seat, glm::vec2& guiPos, float& alpha) const {
    if (!Visible(seat)) {
        guiPos = {0.0f, 0.0f};
        alpha = 0.0f;
        return false;
    }
    guiPos = _pos[static_cast<std::size_t>(seat)];
    alpha = _alpha[static_cast<std::size_t>(seat)];
    return true;
}

bool NameTagLayout::TryGetAnchor(int seat, glm::vec2& guiAnchor, bool& below) const {
    if (!Visible(seat)) {
        guiAnchor = {0.0f, 0.0f};
        below = false;
        return false;
    }
    guiAnchor = _anchor[static_cast<std::size_t>(seat)];
    below = _below[static_cast<std::size_t>(seat)];
    return true;
}

}  // namespace tarvik
