/*
 * Draws the update dialog from the state of the update flow, read anew in each pass. The flow's
 * stage selects the body text and the main button, while the kind of update and the platform
 * settle the wording and whether a second button appears. Presses call back into the flow, which
 * moves the stage on, or ask the controller to dismiss the dialog. The layout uses fixed offsets
 * from the panel's top, except for the release notes, which move up under a short body.
 */
#include "client/app/screens/online/update_screen.h"

#include <algorithm>
#include <cmath>

#include "client/app/game_app.h"
#include "client/app/hud/overlays.h"
#include "client/app/updates/update_controller.h"
#include "client/services/updates/apk_download.h"
#include "client/services/updates/update_flow.h"
#include "client/services/updates/update_policy.h"
#include "client/ui/input/key_bindings.h"
#include "client/ui/kit/gui_text.h"
#include "client/ui/kit/text_fit.h"
#include "client/ui/kit/text_wrap.h"
#include "client/ui/kit/ui_skin.h"
#include "client/ui/loc/loc.h"
#include "core/text/utf16.h"
#include "host/app/app.h"
#include "host/gui/gui.h"

namespace tarvik {

namespace {

constexpr float PanelWidth = 600.0f;
// Has to hold the tallest button stack, that of the permission stage: 240 + 120 + 48 = 408 units
// from the top.
constexpr float PanelHeight = 430.0f;
constexpr int NotesShown = 120;
constexpr float BodyTop = 92.0f;
constexpr float BodyHeight = 96.0f;
// The lowest place for the notes, equal to BodyTop + BodyHeight + NotesGap = 92 + 96 + 8. The
// progress bar uses the same row.
constexpr float NotesTop = 196.0f;
constexpr float NotesGap = 8.0f;
constexpr float ButtonsTop = 240.0f;

// A button of the focus ring, drawn disabled (no pointer, no keyboard) when asked.
bool NavButton(MenuNav& nav, const Rect& r, std::string_view label, const TextFit::StylePtr& style, bool enabled) {
    const bool wasEnabled = Gui::Enabled();
    // Combined with the outer state, so a button is not enabled inside a GUI that is already
    // disabled. The old state is put back below, or the controls drawn afterwards would inherit
    // this one.
    Gui::SetEnabled(wasEnabled && enabled);
    TextFit::StylePtr fitted;
    const std::string shown = TextFit::Fit(style, label, r.Width, fitted);
    const bool pressed = nav.Button(r, shown, *fitted);
    Gui::SetEnabled(wasEnabled);
    // The second test makes sure a disabled button never reports a press, whatever the ring
    // returns.
    return pressed && enabled;
}

}  // namespace

UpdateScreen::UpdateScreen(UpdateController& controller) : _c(controller) {}

void UpdateScreen::HandleKeys() {
    _nav.HandleKeys();
    if (KeyBindings::Down(KeyAction::Cancel)) {
        _c.Dismiss();
    }
}

void UpdateScreen::Draw() {
    UpdateFlow& f = _c.Flow();
    Overlays::Backdrop();
    const Rect panel = Overlays::CenterPanel(PanelWidth, PanelHeight);
    const float px = panel.X;
    const float py = panel.Y;
    const float pw = panel.Width;
    const UiStyles& styles = UiSkin::Styles();
    const std::string title = Loc::T(f.Kind == UpdateKind::Forced ? "update.required" : "update.available");
    GuiText::Label(UiSkin::V(px, py + 14.0f, pw, 40.0f), title, *styles.CenterBold);
    const float x = px + 24.0f;
    const float w = pw - 48.0f;
    {
        const Rect r = UiSkin::V(x, py + 58.0f, w, 26.0f);
        TextFit::StylePtr fitted;
        const std::string shown = TextFit::Fit(styles.SmallCenter, Versions(f), r.Width, fitted);
        GuiText::Label(r, shown, *fitted);
    }
    const Rect bodyRect = UiSkin::V(x, py + BodyTop, w, BodyHeight);
    const std::string body = Body(f);
    TextWrap::Label(bodyRect, body, *styles.SmallWrap);
    const std::shared_ptr<ApkDownload>& download = f.Download();
    // The download may still be null in this stage; the notes, if there are any, are then shown
    // instead of the bar.
    if (f.Stage == UpdateStage::Downloading && download != nullptr) {
        // Verification has no fraction of its own here, so the bar stays full while it runs.
        const float frac = download->Verifying() ? 1.0f : download->Fraction();
        UiSkin::Bar(UiSkin::V(x, py + NotesTop, w, 22.0f), frac, UiSkin::Accent);
    } else if (f.Info.has_value() && !f.Info->Notes.empty()) {
        // The notes follow the body's own lines rather than a fixed row: a one-line body leaves no hole above them,
        // and the room down to the buttons takes a longer note without crowding them.
        const float bodyLines =
            styles.SmallWrap->CalcHeight(TextWrap::Wrap(body, styles.SmallWrap.get(), bodyRect.Width), bodyRect.Width) /
            UiSkin::Scale();
        // The body's height was divided by the scale to get virtual units. A body 20 high puts the
        // notes at 92 + 20 + 8 = 120 below the panel's top; one of 96 or more puts them at 196.
        const float notesY = std::min(py + NotesTop, py + BodyTop + std::min(BodyHeight, bodyLines) + NotesGap);
        const std::string notes = Loc::T("update.changes") + " " + Clip(f.Info->Notes, NotesShown);
        // The height is what remains above the buttons less the gap: 112 units for notes starting
        // at 120, and 36 at the lowest position.
        TextWrap::Label(UiSkin::V(x, notesY, w, py + ButtonsTop - NotesGap - notesY), notes, *styles.SmallWrap);
    }
    // The buttons take the middle 80% of the content: 441.6 of 552 units in a panel 600 wide.
    DrawButtons(f, x + w * 0.1f, py + ButtonsTop, w * 0.8f);
}

std::string UpdateScreen::Versions(UpdateFlow& f) {
    const std::string release =
        f.Info.has_value() && f.Info->HasRelease() ? f.Info->Label() : Loc::T("ui.b.update.checking_short");
    return Loc::F("ui.b.update.versions", f.Build().Label(), release);
}

// The stages named in the switch return a text of their own. The others fall through to a note put
// together from the kind, the platform and the flow's message, each addition on a new line.
std::string UpdateScreen::Body(UpdateFlow& f) {
    switch (f.Stage) {
        case UpdateStage::Checking:
            return Loc::T("update.checking");
        case UpdateStage::Downloading:
            return Progress(f.Download().get());
        case UpdateStage::NeedPermission:
            return Loc::T("ui.b.update.need_permission");
        case UpdateStage::Installing:
            return Loc::T("ui.b.update.installing");
        case UpdateStage::Failed:
            return f.Message;
        default:
            break;
    }
    // Comes before the note is built, so while a release is awaited neither the platform hints nor
    // the flow's message are shown.
    if (f.AwaitingRelease()) {
        return Loc::T("ui.b.update.awaiting_release");
    }
    std::string note;
    if (f.Kind == UpdateKind::Optional) {
        note = Loc::T("update.optional_note");
    } else {
        // Reached for every kind but Optional; the flag tells a refusal by the server from a build
        // that is no longer supported.
        note = Loc::T(f.FromServerGate ? "update.cant_connect" : "update.unsupported");
    }
    if (f.IsWindows() && f.LauncherPath().has_value()) {
        note += "\n" + Loc::T("ui.b.update.launcher_note");
    }
    if (f.IsWeb()) {
        // The player who looks for a download finds why there is none.
        note += "\n" + Loc::T("ui.b.update.web_note");
    }
    if (!f.Message.empty()) {
        note += "\n" + f.Message;
    }
    return note;
}

// Counts UTF-16 units, not bytes, so Cyrillic and Latin notes get the same allowance. The ellipsis
// comes on top of the limit: a longer text cut at 120 ends up with up to 121 units. A negative
// limit counts as 0.
std::string UpdateScreen::Clip(std::string_view s, int max) {
    const auto limit = static_cast<std::size_t>(std::max(0, max));
    if (Utf16::Length(s) <= limit) {
        return std::string(s);
    }
    return std::string(Utf16::Cut(s, limit)) + "…";
}

// Accepts null, which Body passes on when the flow has no download object yet.
std::string UpdateScreen::Progress(const ApkDownload* d) {
    if (d == nullptr) {
        return Loc::T("ui.b.update.preparing");
    }
    if (d->Verifying()) {
        return Loc::T("ui.b.update.verifying");
    }
    // An unknown size, 0 or less, drops the " / total" part instead of showing a zero.
    const std::string total = d->Total() > 0 ? " / " + UpdatePolicy::FormatBytes(d->Total()) : std::string();
    // Under the default rounding mode halves go to the even number, so a fraction of 0.125 shows
    // as 12 and 0.426 as 43.
    const auto percent = static_cast<int>(std::nearbyint(d->Fraction() * 100.0f));
    return Loc::F("ui.b.update.downloading", UpdatePolicy::FormatBytes(d->Done()), total, percent);
}

// Awaiting a release comes first because it overrides the platform's wording; DrawButtons disables
// the button in the same case.
std::string UpdateScreen::MainLabel(UpdateFlow& f) {
    if (f.AwaitingRelease()) {
        return Loc::T("ui.b.update.release_pending");
    }
    if (f.IsWeb()) {
        return Loc::T("online.refresh");
    }
    if (f.IsWindows()) {
        return Loc::T(f.LauncherPath().has_value() ? "ui.b.update.via_launcher" : "ui.b.update.open_download_page");
    }
    if (f.IsAndroid()) {
        // The size is named only when it is known; otherwise the plain label is used.
        if (f.Info.has_value() && f.Info->SizeBytes > 0) {
            return Loc::F("ui.b.update.get_sized", UpdatePolicy::FormatBytes(f.Info->SizeBytes));
        }
        return Loc::T("update.get");
    }
    return Loc::T("ui.b.common.ok");
}

void UpdateScreen::DrawButtons(UpdateFlow& f, float x, float y, float w) {
    const UiStyles& styles = UiSkin::Styles();
    _nav.Begin();
    // Top of the second button: the main button's 56 units and a gap of 8. A stage with more
    // buttons has to move it down.
    float next = y + 64.0f;
    switch (f.Stage) {
        case UpdateStage::Checking:
            // The result is ignored since the button is disabled; it only holds the place while
            // the check runs.
            NavButton(_nav, UiSkin::R(x, y, w, 56.0f), MainLabel(f), styles.Big, false);
            break;
        case UpdateStage::Downloading:
            if (NavButton(_nav, UiSkin::R(x, y, w, 56.0f), Loc::T("update.stop"), styles.Button, true)) {
                f.CancelDownload();
            }
            break;
        case UpdateStage::NeedPermission:
            if (NavButton(_nav, UiSkin::R(x, y, w, 56.0f), Loc::T("ui.b.update.open_settings"), styles.Big, true)) {
                f.OpenPermissionSettings();
            }
            if (NavButton(_nav, UiSkin::R(x, y + 64.0f, w, 48.0f), Loc::T("ui.b.update.allowed_continue"),
                          styles.Button, true)) {
                // The player confirms the permission by pressing this; the screen itself does not
                // test whether it was granted.
                f.Install();
            }
            // Two buttons stand above in this stage, so the next one starts at 64 + 48 + 8 = 120.
            next = y + 120.0f;
            break;
        case UpdateStage::Installing:
            if (NavButton(_nav, UiSkin::R(x, y, w, 56.0f), Loc::T("ui.b.update.reopen_installer"), styles.Big, true)) {
                f.Install();
            }
            break;
        case UpdateStage::Failed:
            if (NavButton(_nav, UiSkin::R(x, y, w, 56.0f), Loc::T("update.retry"), styles.Big, true)) {
                f.Retry();
            }
            break;
        default:
            if (NavButton(_nav, UiSkin::R(x, y, w, 56.0f), MainLabel(f), styles.Big, !f.AwaitingRelease())) {
                f.StartUpdate();
            }
            break;
    }
    const Rect second = UiSkin::R(x, next, w, 48.0f);
    // At most one of these is drawn, and skipping comes first. A forced update offers closing if
    // the flow permits it, and otherwise quitting, but not on the web and not during a download,
    // where the stop button is the way out.
    if (f.CanSkip()) {
        if (NavButton(_nav, second, Loc::T("update.skip"), styles.Button, true)) {
            _c.Dismiss();
        }
    } else if (f.Kind == UpdateKind::Forced && f.CanDismissForced()) {
        if (NavButton(_nav, second, Loc::T("ui.b.update.close_dev"), styles.Button, true)) {
            _c.Dismiss();
        }
    } else if (f.Kind == UpdateKind::Forced && !f.IsWeb() && f.Stage != UpdateStage::Downloading) {
        if (NavButton(_nav, second, Loc::T("update.quit"), styles.Button, true)) {
            // Quitting goes through the application object when there is one, and straight to the
            // host otherwise.
            if (GameApp* app = _c.App()) {
                app->QuitGame();
            } else {
                App::Quit();
            }
        }
    }
    _nav.End();
}

}  // namespace tarvik
