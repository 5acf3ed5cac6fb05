/*
 * Draws the update notices on top of the other screens and publishes where they lie. Draw clears
 * the shared static rectangles and reserve, then each piece that really appears fills in its own,
 * so other screens can lay themselves out around them. An offered update takes precedence over the
 * content refresh card, and the two are not drawn in the same pass. The U key and the strip's
 * button both lead to Act. The strip and the card finish by swallowing pointer events, after their
 * own controls have had their turn.
 */
#include "client/app/screens/online/update_banner.h"

#include <algorithm>

#include "client/app/updates/update_controller.h"
#include "client/net/build_info.h"
#include "client/services/updates/content_refresh.h"
#include "client/services/updates/update_flow.h"
#include "client/ui/input/game_input.h"
#include "client/ui/kit/gui_text.h"
#include "client/ui/kit/text_fit.h"
#include "client/ui/kit/ui_skin.h"
#include "client/ui/loc/loc.h"
#include "host/app/time.h"
#include "host/gui/gui.h"
#include "host/input/key.h"

namespace tarvik {

float UpdateBanner::FooterReserve = 0.0f;
Rect UpdateBanner::TopStrip{};
Rect UpdateBanner::VersionLine{};

namespace {

constexpr float StripWidth = 620.0f;
constexpr float StripY = 6.0f;
constexpr float StripHeight = 46.0f;
constexpr float CardHeight = 46.0f;
constexpr float CardMaxWidth = 460.0f;
// The card takes 42% of the screen's width until the cap of 460 applies, at a width of about 1095.
constexpr float CardWidthShare = 0.42f;

}  // namespace

UpdateBanner::UpdateBanner(UpdateController& controller) : _c(controller) {}

bool UpdateBanner::HasAction() const {
    return _c.Flow().Kind != UpdateKind::None;
}

void UpdateBanner::HandleKeys() {
    if (HasAction() && GameInput::Down(Key::U)) {
        Act();
    }
}

// Does not check for an offer itself: HandleKeys tests HasAction first, and DrawUpdate runs only
// when Draw has tested it.
void UpdateBanner::Act() {
    UpdateFlow& f = _c.Flow();
    if (f.Kind == UpdateKind::Optional && f.IsWeb()) {
        f.StartUpdate();
    } else {
        _c.OpenScreen();
    }
}

void UpdateBanner::Draw() {
    // Cleared before anything can return early; otherwise a notice that has gone would keep its
    // old area and screens such as the ranking would go on making room for it.
    FooterReserve = 0.0f;
    TopStrip = Rect{};
    VersionLine = Rect{};
    if (_c.OnTitle()) {
        DrawVersion();
    }
    if (HasAction()) {
        DrawUpdate();
    } else {
        DrawContent();
    }
}

void UpdateBanner::DrawVersion() {
    // The text is cached and rebuilt only when the localization version moves on, so a change of
    // language reaches it.
    if (_versionText.empty() || _versionLoc != Loc::Version()) {
        const BuildInfo& build = _c.Flow().Build();
        // The label already names the version in words ("Version 0.1.0 (build 57)"); the corner line is the short
        // form, "v" and the version.
        _versionText =
            build.IsDev() ? build.Label() : Loc::F("update.build.version_line", build.Version, build.BuildNumber);
        _versionLoc = Loc::Version();
    }
    const float w = UiSkin::Width();
    const float h = UiSkin::Height();
    const Rect corner{w - 280.0f, h - 30.0f, 270.0f, 24.0f};
    const Rect line = UiSkin::V(corner.X, corner.Y, corner.Width, corner.Height);
    TextFit::StylePtr style;
    const std::string shown = TextFit::Fit(UiSkin::Styles().Small, _versionText, line.Width, style);
    // The corner is the title's: a screen opened over the title may have a control there (on a phone's browser the
    // daily challenge's panel takes the screen's whole height, its play button down to the corner), and the line,
    // which nobody presses, gives way to it.
    const float textWidth = std::min(line.Width, style->CalcSize(shown).x);
    if (UiSkin::OverlapsHud({line.X, line.Y, textWidth, line.Height})) {
        return;
    }
    // The measured width is in scaled units while the published rectangle is virtual, hence the
    // division: 300 at a scale of 2 becomes 150. Where the line gives way above, the rectangle
    // stays empty from Draw's reset.
    VersionLine = {corner.X, corner.Y, textWidth / UiSkin::Scale(), corner.Height};
    GuiText::Label(line, shown, *style);
}

void UpdateBanner::DrawUpdate() {
    UpdateFlow& f = _c.Flow();
    std::string message;
    std::string button;
    // Tested before the platform, so a postponed forced update keeps its own wording on the web
    // too.
    if (_c.ForcedDeferred()) {
        message = Loc::T("update.banner_required");
        button = Loc::T("ui.b.update.now_u");
    } else if (f.IsWeb()) {
        message = Loc::T("ui.b.update.web_new");
        button = Loc::T("ui.b.update.refresh_u");
    } else {
        message = Loc::F("update.banner_new", f.Info ? f.Info->Label() : std::string());
        button = Loc::T("update.update_u");
    }
    const Rect strip = Strip(StripWidth, StripY);
    TopStrip = strip;
    const float x = strip.X;
    const float y = strip.Y;
    const float w = strip.Width;
    const UiStyles& styles = UiSkin::Styles();
    // At the full 620 width the message spans 12 to 392, the action button 396 to 548 and the
    // close button 554 to 612. A change to one of these offsets has to respect the others.
    TextFit::Label(UiSkin::V(x + 12.0f, y, w - 240.0f, StripHeight), message, styles.Small);
    const Rect action = UiSkin::R(x + w - 224.0f, y + 5.0f, 152.0f, 36.0f);
    TextFit::StylePtr actionStyle;
    const std::string actionText = TextFit::Fit(styles.Button, button, action.Width, actionStyle);
    if (GuiText::Button(action, actionText, *actionStyle)) {
        Act();
    }
    if (f.CanSkip()) {
        const Rect close = UiSkin::R(x + w - 66.0f, y + 5.0f, 58.0f, 36.0f);
        const std::string closeText = Loc::T("ui.common.close");
        const TextFit::StylePtr closeStyle = TextFit::Style(styles.Button, closeText, close.Width);
        if (GuiText::Button(close, closeText, *closeStyle)) {
            _c.Dismiss();
        }
    }
    // Must stay last: it uses up the event, and a press taken earlier would not reach the strip's
    // own buttons.
    Swallow(strip);
}

// Draws the panel as well as placing it. On a screen 600 wide, a requested 620 becomes 584 at x 8.
Rect UpdateBanner::Strip(float width, float y) {
    const float stripWidth = std::min(width, UiSkin::Width() - 16.0f);
    const float x = (UiSkin::Width() - stripWidth) / 2.0f;
    Gui::Box(UiSkin::R(x, y, stripWidth, StripHeight), {}, *UiSkin::Styles().Panel);
    return Rect{x, y, stripWidth, StripHeight};
}

void UpdateBanner::DrawContent() {
    const ContentRefresh& content = _c.Content();
    const float now = static_cast<float>(Time::RealSinceStartup());
    // A negative finish time means there is no finished refresh to report. One that finished at 10
    // s shows its summary until just before 14 s.
    const bool summary =
        !content.Running() && content.FinishedAt() >= 0.0f && now - content.FinishedAt() < SummarySeconds;
    // The card's corner is the battle HUD's action buttons: a refresh that runs on into a match (a sign-in's, a
    // resumed match) goes on unseen there, and its card returns with the next screen while its summary lasts.
    if ((!content.Running() && !summary) || _c.InMatch()) {
        return;
    }
    const float w = UiSkin::Width();
    const float h = UiSkin::Height();
    const float cw = std::min(w * CardWidthShare, CardMaxWidth);
    const float cx = w - cw - 8.0f;
    // On the title the card sits 30 units higher, ending at h - 36, which leaves the version line
    // from h - 30 to h - 6 uncovered.
    const float cy = _c.OnTitle() ? h - 82.0f : h - 52.0f;
    Gui::Box(UiSkin::R(cx, cy, cw, CardHeight), {}, *UiSkin::Styles().Panel);
    // The card's width, its 8 unit margin to the screen's edge and 8 more as a gap for whatever
    // lies to its left. It is set only past the early return, so a hidden card reserves nothing.
    FooterReserve = cw + 16.0f;
    const UiStyles& styles = UiSkin::Styles();
    if (!content.Running()) {
        TextFit::Label(UiSkin::V(cx + 12.0f, cy, cw - 24.0f, CardHeight), content.Summary(), styles.Small);
    } else {
        std::string line = Loc::F("ui.b.update.content_progress", content.Done(), content.Total());
        if (!content.Current().empty()) {
            line += " · " + content.Current();
        }
        TextFit::Label(UiSkin::V(cx + 12.0f, cy, cw - 24.0f, 34.0f), line, styles.Small);
        UiSkin::Bar(UiSkin::V(cx + 12.0f, cy + 32.0f, cw - 24.0f, 10.0f), content.Fraction(), UiSkin::Accent);
    }
    Swallow(Rect{cx, cy, cw, CardHeight});
}

void UpdateBanner::Swallow(const Rect& virtualRect) {
    GuiEvent& event = Gui::Event();
    const bool pointer = event.IsMouse() || event.Type == GuiEventType::Wheel;
    // The rectangle is scaled first so that it can be compared with the pointer's position.
    // Keyboard and drawing events are not pointer events and pass through.
    const Rect r = UiSkin::V(virtualRect.X, virtualRect.Y, virtualRect.Width, virtualRect.Height);
    if (pointer && r.Contains(Gui::PointerPosition())) {
        event.Use();
    }
}

}  // namespace tarvik
