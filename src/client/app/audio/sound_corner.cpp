/*
 * Works out the corner button's place from the kind of screen: a fixed canvas corner, or the spot
 * right of a back button, withdrawn when the update strip is in the way.
 */
#include "client/app/audio/sound_corner.h"

#include "client/app/screens/online/online_lobby_screen.h"
#include "client/app/screens/online/online_room_screen.h"

namespace tarvik::SoundCorner {
namespace {

// Room between the corner button and a header that starts after it.
constexpr float HeaderGap = 12.0f;
// The paused battle's button sits this far above the canvas's bottom edge.
constexpr float BottomInset = H + 12.0f;

}  // namespace

// Rectangles that only share an edge do not overlap: one ending at x 10 and one starting at 10 are
// apart.
bool Overlap(const Rect& a, const Rect& b) {
    return a.X < b.X + b.Width && b.X < a.X + a.Width && a.Y < b.Y + b.Height && b.Y < a.Y + a.Height;
}

Rect After(const Rect& back) {
    return {back.X + back.Width + Gap, back.Y + (back.Height - H) / 2.0f, W, H};
}

// The header starts 132 units right of the back button: 8 gap, 112 button and 12 more.
float HeaderLeft(const Rect& back) {
    return back.X + back.Width + Gap + W + HeaderGap;
}

Rect Slot(CornerScreen screen, float /*w*/, float h) {
    switch (screen) {
        case CornerScreen::Title:
        case CornerScreen::Connecting:
            return {Gap, Gap, W, H};
        case CornerScreen::PausedBattle:
            return {Gap, h - BottomInset, W, H};
        case CornerScreen::Lobby:
            return After(OnlineLobbyScreen::BackRect);
        case CornerScreen::Room:
            return After(OnlineRoomScreen::LeaveRect);
        case CornerScreen::None:
            break;
    }
    return {};
}

// Widths are tested first because Overlap expects positive sizes.
Rect Free(CornerScreen screen, float w, float h, const Rect& topStrip) {
    const Rect slot = Slot(screen, w, h);
    if (slot.Width > 0.0f && topStrip.Width > 0.0f && Overlap(slot, topStrip)) {
        return {};
    }
    return slot;
}

}  // namespace tarvik::SoundCorner
