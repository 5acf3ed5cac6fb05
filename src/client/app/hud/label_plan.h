#pragma once

#include <span>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "host/gui/rect.h"

namespace tarvik {

class BattleController;
class Camera;
class HexLayout;
struct CellKey;

/// Where this frame's moving battle labels go. Each label has its own place over its point: the damage numbers with
/// their subtitles, the damage popper's free labels, the world's floating texts, the speech bubbles and the last
/// shot's caption. One pass over all of them, in that order, keeps each off what stays where it is (the tanks, their
/// tags and turn marker, the marks of the last shots, the threat marks, the callout banner, the kill feed, the HUD
/// panels and the hazards' labels of the last frame) and off the labels placed before it; the caption takes a free
/// place beside its mark or none. The drawers add a label's shift to their own place. Built once a frame on the
/// repaint pass; virtual units.
class LabelPlan {
public:
    LabelPlan() = delete;

    enum class Kind { Stack, PopLabel, Feed, Bubble, Caption };

    /// The most floating texts that step around the other labels; later ones keep their own place.
    static constexpr int MaxFeed = 24;
    /// Half the width and the height of the box a tank's body covers, world units.
    static constexpr float BodyReach = 0.65f;
    static constexpr float BodyHeight = 0.7f;

    /// The screen box of a tank's body standing at `base`, virtual units: the box around its hull and turret,
    /// projected. False where a corner lies behind the camera.
    static bool BodyBox(const Camera& camera, glm::vec3 base, Rect& box);

    /// The screen box of a cell's top face, virtual units. False where a corner lies behind the camera.
    static bool FaceBox(const Camera& camera, const HexLayout& layout, const CellKey& cell, Rect& box);

    /// Plans this frame's labels unless that is done; on the repaint pass only. Without a camera nothing moves.
    static void Ensure(BattleController& controller, const Camera& camera);
    /// How far the label moves from its own place: seat for a number, slot for a label or bubble, list index for
    /// a floating text, 0 for the caption. Zero for anything the plan of this frame did not move.
    [[nodiscard]] static glm::vec2 Shift(Kind kind, int index);
    /// The last shot's caption found no free place beside its mark in this frame's plan: it is left out.
    [[nodiscard]] static bool CaptionLeftOut();

    /// What this frame's plan keeps its labels off (tags, tanks, marks, banner, kill feed and panels), virtual
    /// units; empty when no plan of this frame was made. Labels placed after the plan keep off these too.
    [[nodiscard]] static std::span<const Rect> Fixed();

    /// Forgets the plan (tests).
    static void ResetForTests();
};

}  // namespace tarvik
