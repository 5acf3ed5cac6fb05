/*
 * Keeps one cached set of three button texts and shows them either as a column beside the pause
 * menu or as a row below it. Draw runs the keys first, then the text refresh, then the layout, so
 * a change made by key is already in the labels of the same pass, while a click, handled during
 * drawing, reaches them with the next Refresh. Both layouts end in the same Buttons helper. The
 * settings themselves live in FeelSettings; the static state here holds just the texts and the
 * values they were built from.
 */
#include "client/app/hud/feel_options_panel.h"

#include <algorithm>
#include <array>

#include "client/app/audio/sound_corner.h"
#include "client/app/audio/tarvik_audio.h"
#include "client/app/screens/controls_guide.h"
#include "client/services/feel/feel_settings.h"
#include "client/ui/kit/gui_text.h"
#include "client/ui/kit/loc_text.h"
#include "client/ui/kit/text_fit.h"
#include "client/ui/kit/ui_skin.h"
#include "client/ui/loc/loc.h"
#include "host/gui/gui.h"

namespace tarvik {

namespace {

// The pause menu's panel, centred and as tall as the screen allows.
constexpr float PauseH = 392.0f;
constexpr float SideGap = 12.0f;
// Room needed on each side of the pause menu: the panel's 256, the 12 of SideGap and 4 left at the
// screen's edge. The side layout thus starts at a width of 904, where (904 - 360) / 2 is 272.
constexpr float MinSide = FeelOptionsPanel::PanelW + 16.0f;
constexpr float CompactBottom = 111.0f;
constexpr float CompactGap = 4.0f;
constexpr float CompactMaxW = 220.0f;
constexpr float CompactH = 44.0f;
// Room kept between the paused battle's sound corner and the row beside it.
constexpr float CornerGap = 8.0f;

// The numbers are the inputs the texts were built from. Refresh stores 0 or 1 in Shake and Touch,
// so their initial -1 matches nothing and the first Refresh builds the texts.
struct PanelState {
    std::array<std::string, 3> Texts;
    int Intensity = -1;
    int Shake = -1;
    int Quips = -1;
    int Version = -1;
    int Touch = -1;
};

PanelState& State() {
    static PanelState state;
    return state;
}

// A button whose text shrinks to one line on narrow buttons.
bool FittedButton(const Rect& r, const std::string& text) {
    const TextFit::StylePtr style = TextFit::Style(UiSkin::Styles().Button, text, r.Width);
    return GuiText::Button(r, text, *style);
}

void Buttons(const std::array<Rect, 3>& rects) {
    const PanelState& state = State();
    if (FittedButton(rects[0], state.Texts[0])) {
        FeelOptionsPanel::CycleIntensity();
    }
    if (FittedButton(rects[1], state.Texts[1])) {
        FeelOptionsPanel::ToggleShake();
    }
    if (FittedButton(rects[2], state.Texts[2])) {
        FeelOptionsPanel::CycleBanter();
    }
}

}  // namespace

void FeelOptionsPanel::CycleIntensity() {
    FeelSettings::SetIntensity(FeelSettings::Intensity() + 1);
}

void FeelOptionsPanel::ToggleShake() {
    FeelSettings::SetShake(!FeelSettings::Shake());
}

void FeelOptionsPanel::CycleBanter() {
    FeelSettings::SetQuips(FeelSettings::NextQuipMode(FeelSettings::Quips()));
}

void FeelOptionsPanel::HandleKeys() {
    GuiEvent& e = Gui::Event();
    if (e.Type != GuiEventType::KeyDown) {
        return;
    }
    // The open sound panel works its rows with the same keys.
    if (TarvikAudio::SoundPanelOpen()) {
        return;
    }
    switch (e.KeyCode) {
        case Key::F8:
            CycleIntensity();
            break;
        case Key::F9:
            ToggleShake();
            break;
        case Key::F10:
            CycleBanter();
            break;
        default:
            // Returns before Use, so a key not listed here stays available to whatever handles the
            // event next.
            return;
    }
    e.Use();
}

void FeelOptionsPanel::Refresh() {
    PanelState& state = State();
    const int intensity = FeelSettings::Intensity();
    const int shake = FeelSettings::Shake() ? 1 : 0;
    const int quips = static_cast<int>(FeelSettings::Quips());
    // A touch screen has no F keys: its buttons name none.
    const int touch = ControlsGuide::PreferTouch() ? 1 : 0;
    // Each input of the texts has to be part of this test; one left out would leave a stale label
    // until another input changed.
    if (intensity == state.Intensity && shake == state.Shake && quips == state.Quips &&
        Loc::Version() == state.Version && touch == state.Touch) {
        return;
    }
    state.Intensity = intensity;
    state.Shake = shake;
    state.Quips = quips;
    state.Version = Loc::Version();
    state.Touch = touch;
    const std::string shakeState = Loc::T(shake != 0 ? "ui.a.fx.on" : "ui.a.fx.off");
    if (touch != 0) {
        state.Texts[0] = Loc::F("ui.a.fx.intensity_touch", FeelSettings::IntensityName());
        state.Texts[1] = Loc::F("ui.a.fx.shake_touch", shakeState);
        state.Texts[2] = Loc::F("ui.a.fx.banter_touch", FeelSettings::QuipName(FeelSettings::Quips()));
    } else {
        state.Texts[0] = Loc::F("ui.a.fx.intensity", FeelSettings::IntensityName());
        state.Texts[1] = Loc::F("ui.a.fx.shake", shakeState);
        state.Texts[2] = Loc::F("ui.a.fx.banter", FeelSettings::QuipName(FeelSettings::Quips()));
    }
}

void FeelOptionsPanel::Draw() {
    HandleKeys();
    Refresh();
    const float w = UiSkin::Width();
    const float h = UiSkin::Height();
    if ((w - PauseW) / 2.0f >= MinSide) {
        const float x = (w + PauseW) / 2.0f + SideGap;
        const float y = (h - PanelH) / 2.0f;
        const UiStyles& styles = UiSkin::Styles();
        const Rect box = UiSkin::R(x, y, PanelW, PanelH);
        if (styles.Modal != nullptr) {
            Gui::Box(box, {}, *styles.Modal);
        }
        GuiText::Label(UiSkin::V(x, y + 4.0f, PanelW, 30.0f), LocText::Of("ui.a.fx.title"), *styles.CenterBold);
        Buttons({UiSkin::R(x + 12.0f, y + 40.0f, 232.0f, 50.0f), UiSkin::R(x + 12.0f, y + 96.0f, 232.0f, 50.0f),
                 UiSkin::R(x + 12.0f, y + 152.0f, 232.0f, 50.0f)});
    } else if (h >= CompactMinHeight) {
        // On a narrow screen lower than 499 nothing is drawn, but the keys were handled above and
        // still work.
        DrawCompact(CompactTop(h));
    }
}

float FeelOptionsPanel::CompactTop(float height) {
    // 111 above the bottom, unless that lies over the pause panel, whose last row holds main menu and quit: on
    // shorter screens the row comes down to just under the panel.
    const float shown = std::min(PauseH, height - 8.0f);
    // The pause panel is centred. At height 800 it ends at 204 + 392 = 596 and the row stays at
    // 689; at 499 it ends at 445.5, so the row moves from 388 down to 449.5 and ends at 493.5,
    // still on the screen.
    const float panelBottom = (height - shown) / 2.0f + shown;
    const float top = height - CompactBottom;
    return top >= panelBottom + CompactGap ? top : panelBottom + CompactGap;
}

std::array<Rect, 3> FeelOptionsPanel::CompactRects(float y, float width, float height) {
    // The 24 is two gaps of 4 plus 8 at each side. At width 400 the buttons are about 125 wide and
    // the row starts at 8; at 800 the cap of 220 applies and it starts at 66.
    float w = std::min((width - 24.0f) / 3.0f, CompactMaxW);
    float x0 = (width - 3.0f * w - 8.0f) / 2.0f;
    // The paused battle's sound corner keeps its place at the bottom left: a row moved down beside it starts right
    // of it, narrower buttons if the screen needs them.
    const Rect corner = SoundCorner::Slot(CornerScreen::PausedBattle, width, height);
    if (corner.Width > 0.0f && y < corner.Y + corner.Height && y + CompactH > corner.Y) {
        const float left = corner.X + corner.Width + CornerGap;
        if (x0 < left) {
            x0 = left;
            // Three buttons, two gaps and 8 at the right edge have to fit from left onwards. With
            // left at 200 on a width of 600, w drops from 192 to 128 and the row ends at 592.
            w = std::min(w, (width - CornerGap - left - 8.0f) / 3.0f);
        }
    }
    return {Rect{x0, y, w, CompactH}, Rect{x0 + w + 4.0f, y, w, CompactH},
            Rect{x0 + 2.0f * (w + 4.0f), y, w, CompactH}};
}

// Draws the texts as they stand, so Refresh has to run first.
void FeelOptionsPanel::DrawCompact(float y) {
    const std::array<Rect, 3> rects = CompactRects(y, UiSkin::Width(), UiSkin::Height());
    Buttons({UiSkin::R(rects[0].X, rects[0].Y, rects[0].Width, rects[0].Height),
             UiSkin::R(rects[1].X, rects[1].Y, rects[1].Width, rects[1].Height),
             UiSkin::R(rects[2].X, rects[2].Y, rects[2].Width, rects[2].Height)});
}

const std::string& FeelOptionsPanel::Text(int i) {
    // An index outside 0 to 2 throws std::out_of_range; a negative one becomes a huge size_t and
    // is caught too. The reference stays valid, but its text changes with a later Refresh.
    return State().Texts.at(static_cast<size_t>(i));
}

void FeelOptionsPanel::ResetForTests() {
    State() = PanelState();
}

}  // namespace tarvik
