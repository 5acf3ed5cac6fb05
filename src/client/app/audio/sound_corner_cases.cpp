/*
 * Runs the corner button's placement through each pairing of screen size and interface scale and
 * collects a text for each rule broken. Run turns a physical size into canvas units, then
 * CheckSlot compares the plain slot with the canvas edges and with the rectangles from BusyRects.
 * A second pass asks SoundCorner::Free for the slot beside an update strip and checks that the two
 * stay apart.
 */
#include "client/app/audio/sound_corner_cases.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "client/app/audio/sound_corner.h"
#include "client/app/screens/online/online_lobby_screen.h"
#include "client/app/screens/online/online_room_screen.h"
#include "client/app/screens/title_layout.h"
#include "client/ui/kit/ui_skin.h"
#include "client/ui/language/language_selector.h"
#include "core/math/rounding.h"

namespace tarvik::SoundCornerCases {
namespace {

// The update strip across the top of the canvas: at most this wide, 6 units down and 46 high.
constexpr float StripWidth = 620.0f;
constexpr float StripTop = 6.0f;
constexpr float StripHeight = 46.0f;
// Canvas sizes come from a float division, so the right and bottom edges get this much slack.
constexpr float Tolerance = 0.01f;
// Sizes of the dialogs drawn in the middle of the canvas.
constexpr float ConnectingWidth = 520.0f;
constexpr float ConnectingHeight = 220.0f;
constexpr float PauseMenuWidth = 360.0f;
constexpr float PauseMenuHeight = 392.0f;

std::string Text(const Rect& r) {
    return fmt::format("({:.1f}, {:.1f}, {:.1f}, {:.1f})", r.X, r.Y, r.Width, r.Height);
}

// Lists what the button must not cover on a screen. The title's rectangles come from its layout
// and the back buttons from their screens, but the dialogs and the lobby and room areas are
// numbers written here, which must follow any change to what is drawn.
std::vector<Rect> BusyRects(CornerScreen screen, float w, float h) {
    switch (screen) {
        case CornerScreen::Title: {
            const TitleLayout layout = TitleLayout::For(w, h);
            return {layout.Logo,  layout.Practice,  layout.Tutorial, layout.Setup,          layout.Online,
                    layout.Daily, layout.Utilities, layout.Language, LanguageToast::Slot(w)};
        }
        case CornerScreen::Connecting: {
            // On a low canvas the dialog shrinks to leave 4 units above and below: a height of 200
            // gives a dialog of 192.
            const float d = std::min(h - 8.0f, ConnectingHeight);
            return {{(w - ConnectingWidth) / 2.0f, (h - d) / 2.0f, ConnectingWidth, d}};
        }
        case CornerScreen::PausedBattle: {
            const float d = std::min(h - 8.0f, PauseMenuHeight);
            return {{(w - PauseMenuWidth) / 2.0f, (h - d) / 2.0f, PauseMenuWidth, d}};
        }
        case CornerScreen::Lobby: {
            const Rect back = OnlineLobbyScreen::BackRect;
            const float left = SoundCorner::HeaderLeft(back);
            // Splits the lobby in two columns with 8 units between them. At a width of 1280 the
            // split is 704, so the left one spans 8 to 704 and the right one 712 to 1272.
            const float f = std::floor(0.55f * w);
            return {back,
                    {left, 8.0f, std::max(1.0f, w - 20.0f - left), 44.0f},
                    {8.0f, 60.0f, f - 8.0f, h - 130.0f},
                    {f + 8.0f, 60.0f, w - f - 16.0f, 150.0f}};
        }
        case CornerScreen::Room: {
            const Rect leave = OnlineRoomScreen::LeaveRect;
            // The header starts where HeaderLeft puts it, and its width is kept to at least 1, so
            // even on a very narrow canvas it is still tested.
            const float left = SoundCorner::HeaderLeft(leave);
            return {leave,
                    {left, 8.0f, std::max(1.0f, w - 10.0f - left), 44.0f},
                    {16.0f, 60.0f, w - 32.0f, 62.0f},
                    {16.0f, 132.0f, 0.6f * w, h - 220.0f}};
        }
        case CornerScreen::None:
            break;
    }
    return {};
}

void CheckSlot(std::vector<std::string>& failures, const std::string& tag, CornerScreen screen, const Rect& slot,
               float w, float h) {
    const std::string name = CornerScreenName(screen);
    // Without a slot the remaining tests have nothing to measure, so one failure is enough.
    if (slot.Width <= 0.0f) {
        failures.push_back(tag + " " + name + ": no slot");
        return;
    }
    if (slot.X < 0.0f || slot.Y < 0.0f || slot.X + slot.Width > w + Tolerance || slot.Y + slot.Height > h + Tolerance) {
        failures.push_back(tag + " " + name + ": slot " + Text(slot) + " leaves the canvas");
    }
    for (const Rect& busy : BusyRects(screen, w, h)) {
        // Empty rectangles are skipped because Overlap is meant for positive sizes.
        if (busy.Width > 0.0f && busy.Height > 0.0f && SoundCorner::Overlap(slot, busy)) {
            failures.push_back(fmt::format("{} {}: slot {} overlaps {}", tag, name, Text(slot), Text(busy)));
        }
    }
}

}  // namespace

std::vector<std::string> Run() {
    std::vector<std::string> failures;
    // None is left out: it has no slot and would be reported as a failure.
    constexpr std::array<CornerScreen, 5> CornerScreens = {CornerScreen::Title, CornerScreen::Lobby, CornerScreen::Room,
                                                           CornerScreen::Connecting, CornerScreen::PausedBattle};
    constexpr std::array<CornerScreen, 3> StripScreens = {CornerScreen::Title, CornerScreen::Lobby, CornerScreen::Room};
    for (const glm::vec2 size : Screens) {
        for (const float user : UserScales) {
            // A larger scale means a smaller canvas: 1920 by 1080 at a scale of 2 leaves 960 by
            // 540 units for the same button.
            const float scale = UiSkin::ComputeScale(size.y, size.x, size.y, 0.0f, user, 0.0f);
            const float w = size.x / scale;
            const float h = size.y / scale;
            const std::string tag =
                fmt::format("{}x{} x{:.2f} (canvas {}x{})", static_cast<int>(size.x), static_cast<int>(size.y), user,
                            static_cast<int>(RoundHalfEven(w)), static_cast<int>(RoundHalfEven(h)));
            for (const CornerScreen screen : CornerScreens) {
                CheckSlot(failures, tag, screen, SoundCorner::Slot(screen, w, h), w, h);
            }
            // The strip keeps at least 8 units free on each side: a canvas 400 wide gives a strip
            // of 384 starting at x 8.
            const float s = std::min(w - 16.0f, StripWidth);
            const Rect strip{(w - s) / 2.0f, StripTop, s, StripHeight};
            for (const CornerScreen screen : StripScreens) {
                const Rect slot = SoundCorner::Free(screen, w, h, strip);
                // Free itself decides with Overlap, so comparing the edges directly here also
                // catches a mistake in that function. An empty slot passes, since a hidden button
                // covers nothing.
                if (slot.Width > 0.0f && slot.X < strip.X + strip.Width && slot.X + slot.Width > strip.X &&
                    slot.Y < StripTop + StripHeight && slot.Y + slot.Height > StripTop) {
                    failures.push_back(tag + " " + CornerScreenName(screen) + ": corner overlaps the update strip");
                }
            }
        }
    }
    return failures;
}

}  // namespace tarvik::SoundCornerCases
