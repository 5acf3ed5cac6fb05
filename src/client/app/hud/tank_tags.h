#pragma once

#include <cstddef>
#include <optional>
#include <span>

#include <glm/vec2.hpp>

#include "client/world/fx/floating_text_feed.h"
#include "host/gui/rect.h"
#include "host/render/shading/color.h"

namespace tarvik {

class BattleController;
class Camera;
class NameTagLayout;

/// The labels over the tanks (name, bounty, the bobbing turn marker, a hit-point bar and status badges), then the
/// last-known-position ghosts and the world's floating texts. The world's name tag layout places the tags; this feeds
/// it the sizes and the HUD-avoidance test. Virtual units. Main thread only, inside the GUI pass.
class TankTags {
public:
    TankTags() = delete;

    static constexpr int MinFontPx = 14;
    static constexpr float NameW = 136.0f;
    static constexpr float NameH = 26.0f;
    static constexpr float BarW = 76.0f;
    static constexpr float BarH = 11.0f;
    static constexpr float LabelW = 184.0f;
    static constexpr float HudMargin = 6.0f;
    /// Floating texts are drawn in rows of this size and never rise above `FeedTop`.
    static constexpr float FeedRowW = 160.0f;
    static constexpr float FeedRowH = 32.0f;
    static constexpr float FeedTop = 120.0f;
    /// The most boxes `DrawnTags` holds: a name with its bar and the badges of every seat, one turn marker and one
    /// bounty.
    static constexpr size_t MaxDrawn = 2 * 16 + 2;

    static constexpr Color HpHigh{0.35f, 0.9f, 0.4f, 1.0f};
    static constexpr Color HpMid{1.0f, 0.82f, 0.25f, 1.0f};
    static constexpr Color HpLow{1.0f, 0.35f, 0.3f, 1.0f};

    /// The whole pass; a tag that `covered` (virtual units, a modal panel drawn over the world later) would cover,
    /// wholly or in part, gives way to it rather than show through it or around its edge.
    static void Draw(BattleController& controller, std::optional<Rect> covered = std::nullopt);
    /// Paints the tags of this frame's `Draw` that found no spot off the HUD and lie over a panel: called once the
    /// panels they lie over are drawn, so that a tank's name and health read over them.
    static void DrawOverPanels(BattleController& controller);
    /// The GUI rect grown by the margin overlaps a HUD rect of the last repaint or the kill feed.
    [[nodiscard]] static bool NearHud(const Rect& box);
    static void DrawMarker(const NameTagLayout& layout, int seat, glm::vec2 point, float bob, const Rect& safe);
    /// The bar's colour for a hit-point fraction.
    [[nodiscard]] static Color HpColor(float fraction);
    /// The bar rect (GUI pixels) after the 6-pixel minimum height.
    [[nodiscard]] static Rect HpRect(const Rect& rect);
    static void DrawHp(const Rect& rect, float fraction);
    /// Draws the floating texts, each moved by its shift in the frame's label plan.
    static void DrawFeed(BattleController& controller, const Camera& camera);
    /// The row of a floating text whose point projects to `point` (virtual units) and whose text measures `ink`
    /// (virtual units): it starts 100 above the point and never above `FeedTop`. `inkBox` is the ink's box, centred
    /// in the row.
    [[nodiscard]] static Rect FeedRow(glm::vec2 point, glm::vec2 ink, Rect& inkBox);
    /// Where an entry of the floating text feed goes at unscaled time `now`, with its alpha; false for one that is
    /// behind the camera or faded out.
    static bool PlaceFeed(const FloatingTextFeed::Entry& entry, const Camera& camera, double now, Rect& row,
                          Rect& inkBox, float& alpha);
    /// What the tags of this frame's GUI pass cover, virtual units: each name (its whole ink) with its bar, the
    /// badges, the bounty and the turn marker; empty in a frame that drew no tags. Other world labels keep off these.
    [[nodiscard]] static std::span<const Rect> DrawnTags();
    /// Whether the tags were drawn (all, some or none of them) in this frame's GUI pass.
    [[nodiscard]] static bool DrawnThisFrame();
    /// The seat of each box of `DrawnTags`, in the same order.
    [[nodiscard]] static std::span<const int> DrawnTagSeats();
    /// The line of each name of this frame's GUI pass as drawn, virtual units: as wide as the name's ink and as high
    /// as its text, centred in the name's box; empty in a frame that drew no tags.
    [[nodiscard]] static std::span<const Rect> DrawnNames();
    static void EnsureStyles();
};

}  // namespace tarvik
