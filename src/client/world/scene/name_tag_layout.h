#pragma once

#include <array>
#include <functional>
#include <span>

#include <glm/vec2.hpp>

#include "host/gui/rect.h"

namespace tarvik {

class Camera;
class TankView;

/// Where each tank's name tag goes on the screen this frame: tags of up to 16 tanks, the leading tank's first and
/// then nearest first, each at the first free spot (at the anchor, one tag higher, below the tank, and where those
/// are taken two tags higher or one further down) that is on screen, not over the HUD and neither over another tag
/// nor crowding a mark, and fainter with distance. Every tank in the pass gets its tag: where no spot is free, one
/// that crowds a mark, else one that covers another tag, else one over the HUD, else its own spot moved onto the
/// screen; such a tag is forced. Positions are GUI pixels, origin top left, y down. Made by the battle world, laid
/// out late in each frame; the HUD sets the sizes and the blocking test and reads the results while it draws.
class NameTagLayout {
public:
    static constexpr int MaxSeats = 16;

    /// Size of one tag box.
    glm::vec2 TagPixels{150.0f, 34.0f};
    /// How far the box top sits above the tag's position.
    float AbovePixels = 30.0f;
    /// True for a box that must not be used (over the HUD); none lets every box be used.
    std::function<bool(const Rect&)> Blocked;
    /// True for a box that had better not be used (over a mark on the ground): taken only where no other spot is
    /// free.
    std::function<bool(const Rect&)> Crowded;
    /// True for a seat whose tank is hidden from the viewer: it gets no tag and takes no room from the others, which
    /// would otherwise give way to a tag nobody sees. None lays out every seat.
    std::function<bool(int)> Concealed;
    /// The seat whose tag is placed before all others (the tank whose turn it is); -1 for none.
    int Leading = -1;
    /// The leading tag's turn marker, which the other tags keep off: its box relative to the tag's position, or,
    /// where the tag sits below the tank, to the tank's anchor. Empty boxes for none.
    Rect MarkerOverTag{};
    Rect MarkerAtAnchor{};

    /// The layout pass: projects each tank's tag anchor and places the tags, nearest first. Without a camera or
    /// tanks the last pass's results stay.
    void Update(const Camera* cam, std::span<TankView* const> tanks);

    /// The seat's tag position and opacity when it was placed in the last pass; otherwise (0, 0), 0 and false.
    bool TryGet(int seat, glm::vec2& guiPos, float& alpha) const;
    /// The seat's projected anchor and whether its tag sits below the tank; the same test as TryGet.
    bool TryGetAnchor(int seat, glm::vec2& guiAnchor, bool& below) const;

    /// The seat's tag found no spot free of the other tags and of the HUD in the last pass, and covers one of them;
    /// false for a seat without a tag.
    [[nodiscard]] bool Forced(int seat) const;

    /// A pass has laid the tags out (with a camera) since the layout was made.
    [[nodiscard]] bool LaidOut() const { return _laidOut; }

    /// The seat whose tag the last pass placed first as the leading one; -1 for none.
    [[nodiscard]] int Led() const { return _led; }

    /// The tag box of a tag position.
    [[nodiscard]] Rect Box(glm::vec2 p) const;

private:
    [[nodiscard]] bool Visible(int seat) const;
    void Place(int s, int placed);
    /// Places seat `s` as the `placed`-th tag, with its opacity.
    void PlaceSeat(int s, int placed, float minDepth);
    void Set(int s, glm::vec2 p, int spot, bool forced);
    [[nodiscard]] bool OverlapsPlaced(const Rect& box, int placed) const;
    /// The leading tag's marker box once that tag is placed; an empty box otherwise.
    [[nodiscard]] Rect LeadingMarker() const;

    std::array<glm::vec2, MaxSeats> _pos{};
    std::array<glm::vec2, MaxSeats> _anchor{};
    std::array<float, MaxSeats> _base{};
    std::array<float, MaxSeats> _alpha{};
    std::array<float, MaxSeats> _depth{};
    std::array<bool, MaxSeats> _visible{};
    std::array<bool, MaxSeats> _below{};
    std::array<bool, MaxSeats> _forced{};
    std::array<int, MaxSeats> _order{};
    std::array<int, MaxSeats> _placed{};
    int _count = 0;
    float _screenHeight = 0.0f;
    bool _laidOut = false;
    // The leading seat of this pass once its tag is placed, else -1.
    int _led = -1;
};

}  // namespace tarvik
