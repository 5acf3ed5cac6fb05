#pragma once

#include <string>

#include "host/gui/rect.h"

namespace tarvik {

class UpdateController;

/// What the update flow shows over the other screens while the update screen is not blocking: the version line on
/// the title screen, a strip at the top announcing an update, or a card at the bottom right with the content
/// refresh (never over a match, whose HUD has its buttons there). It lies over live buttons, so a press on any part of
/// it is taken here and reaches nothing below. Virtual units. Main thread.
class UpdateBanner {
public:
    static constexpr float SummarySeconds = 4.0f;
    /// The width the content card takes at the bottom right in this frame; 0 without one.
    static float FooterReserve;
    /// The update strip drawn in this frame (virtual units); empty without one.
    static Rect TopStrip;
    /// The text of the title's version line drawn in this frame (virtual units); empty without one, also where a
    /// control of the screen under the banner lies in the corner.
    static Rect VersionLine;

    explicit UpdateBanner(UpdateController& controller);

    /// The flow has an update to offer.
    [[nodiscard]] bool HasAction() const;
    /// U acts on the offered update.
    void HandleKeys();
    /// An optional web update reloads at once; anything else opens the update screen.
    void Act();
    /// One GUI pass of the banner, drawn after (over) every screen.
    void Draw();

    void DrawVersion();
    void DrawUpdate();
    void DrawContent();
    /// A panel strip at most `width` wide, centred, at y; its virtual rectangle.
    Rect Strip(float width, float y);

private:
    /// Takes a pointer event that falls on a virtual rectangle of the banner.
    static void Swallow(const Rect& virtualRect);

    UpdateController& _c;
    std::string _versionText;
    int _versionLoc = -1;
};

}  // namespace tarvik
