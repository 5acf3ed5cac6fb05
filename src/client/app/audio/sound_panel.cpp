/*
 * Keeps the sound dialog's open state and selected row, and edits the volumes and the mute
 * directly in AudioPrefs, so the keys and the drawn sliders work on the same values. Both
 * HandleKeys and the corner button lead to Open, which may pause a local battle; Close saves the
 * preferences and undoes that pause. Draw and DrawCorner exclude each other through Visible.
 */
#include "client/app/audio/sound_panel.h"

#include "client/app/battle/battle_controller.h"
#include "client/app/screens/controls_guide.h"
#include "client/match/session/battle_session.h"
#include "client/services/audio/audio_prefs.h"
#include "client/ui/input/game_input.h"
#include "client/ui/kit/loc_text.h"
#include "client/ui/kit/text_fit.h"
#include "client/ui/kit/ui_skin.h"
#include "core/math/rounding.h"
#include "host/gui/gui.h"
#include "host/math/math.h"

namespace tarvik {
namespace {

constexpr int Rows = AudioPrefs::ChannelCount;

using AudioPrefs::Channel;

// Rows follow the order of the Channel values, so a row must lie in 0 to Rows - 1.
Channel ChannelAt(int row) {
    return static_cast<Channel>(row);
}

}  // namespace

// Built once on the first call; later calls hand out references to the same texts, so drawing a
// percentage builds no string.
const std::array<std::string, 21>& SoundPanel::Percents() {
    static const std::array<std::string, 21> texts = [] {
        std::array<std::string, 21> built;
        for (int i = 0; i < 21; ++i) {
            built[static_cast<std::size_t>(i)] = std::to_string(i * 5) + "%";
        }
        return built;
    }();
    return texts;
}

// A volume of 0.125 is 2.5 steps and gives 10%, while 0.375 is 7.5 steps and gives 40%. NaN fails
// v == v and counts as 0. The clamp comes before the cast, because converting a float that does
// not fit an int is undefined.
const std::string& SoundPanel::Pct(float v) {
    const float steps = v == v ? RoundHalfEven(v * 20.0f) : 0.0f;
    const int i = steps <= 0.0f ? 0 : steps >= 20.0f ? 20 : static_cast<int>(steps);
    return Percents()[static_cast<std::size_t>(i)];
}

void SoundPanel::Toggle(const std::shared_ptr<BattleController>& battle) {
    if (Visible) {
        Close();
    } else {
        Open(battle);
    }
}

// The pause is remembered only when this call made it, which is what lets Close leave a player's
// own pause alone.
void SoundPanel::Open(const std::shared_ptr<BattleController>& battle) {
    _row = 0;
    Visible = true;
    // Online matches are never paused; a battle the player paused before stays the player's to resume.
    if (battle != nullptr && battle->Session().Driver() == nullptr && !battle->Session().Paused) {
        battle->SetPaused(true);
        _paused = battle;
        _pausedByPanel = true;
    }
}

void SoundPanel::Close() {
    Visible = false;
    AudioPrefs::Save();
    if (_pausedByPanel) {
        // The battle may be gone or already resumed by now, so it is resumed only if it still
        // exists and is still paused.
        if (const std::shared_ptr<BattleController> battle = _paused.lock();
            battle != nullptr && battle->Session().Paused) {
            battle->SetPaused(false);
        }
    }
    _paused.reset();
    _pausedByPanel = false;
}

// Two quick F7 taps in one frame cancel out. The Shift state read here applies to all presses of
// the frame. Since F7 is handled first, a panel opened by it already takes this frame's F8 to F10.
void SoundPanel::HandleKeys(const std::shared_ptr<BattleController>& battle) {
    // Each press is a toggle or a step of its own, however many quick taps came between two frames.
    for (int press = GameInput::Presses(AudioPrefs::MuteKey); press > 0; --press) {
        if (GameInput::Shift()) {
            Toggle(battle);
        } else {
            AudioPrefs::SetMuted(!AudioPrefs::Muted());
        }
    }
    if (!Visible) {
        return;
    }
    for (int press = GameInput::Presses(Key::F8); press > 0; --press) {
        // Stepping back adds Rows - 1 instead of subtracting 1, so row 0 wraps to the last row
        // without going negative.
        _row = GameInput::Shift() ? (_row + Rows - 1) % Rows : (_row + 1) % Rows;
    }
    for (int press = GameInput::Presses(Key::F9); press > 0; --press) {
        AudioPrefs::Set(ChannelAt(_row), AudioPrefs::Get(ChannelAt(_row)) - Step);
    }
    for (int press = GameInput::Presses(Key::F10); press > 0; --press) {
        AudioPrefs::Set(ChannelAt(_row), AudioPrefs::Get(ChannelAt(_row)) + Step);
    }
}

const std::string& SoundPanel::HintText() {
    return LocText::Of(ControlsGuide::PreferTouch() ? "audio.panel.keys_touch" : "audio.panel.keys");
}

const std::string& SoundPanel::CornerText() {
    return LocText::Of(AudioPrefs::Muted() ? "audio.corner.off" : "audio.corner.on");
}

// The inset is taken off both sides: a button 112 pixels wide with an inset of 10 pixels leaves 92
// for the text.
std::shared_ptr<const GuiStyle> SoundPanel::CornerStyle(const std::string& text, float buttonWidthPx) {
    // Fitted inside the rounded border: fitted to the whole width, the text runs over the button's edges.
    const float textWidth = buttonWidthPx - 2.0f * static_cast<float>(UiSkin::Px(CornerTextInset));
    return TextFit::Style(UiSkin::Styles().Button, text, textWidth);
}

const std::string& SoundPanel::TitleText() {
    return LocText::Of("settings.sound");
}

std::shared_ptr<const GuiStyle> SoundPanel::TitleStyle(const std::string& text, float widthPx) {
    return TextFit::Style(UiSkin::Styles().CenterBold, text, widthPx);
}

void SoundPanel::DrawCorner(const std::shared_ptr<BattleController>& battle, const Rect& slot) {
    if (Visible || slot.Width <= 0.0f) {
        return;
    }
    const std::string& text = CornerText();
    const Rect r = UiSkin::R(slot.X, slot.Y, slot.Width, slot.Height);
    if (Gui::Button(r, text, *CornerStyle(text, r.Width))) {
        Open(battle);
    }
}

void SoundPanel::Draw() {
    if (!Visible) {
        return;
    }
    const UiStyles& st = UiSkin::Styles();
    const float w = UiSkin::Width();
    const float h = UiSkin::Height();
    const float x0 = (w - W) / 2.0f;
    const float y0 = (h - H) / 2.0f;
    // The backdrop covers the whole canvas and must be drawn before the dialog, which would
    // otherwise lie under it.
    Gui::Box(UiSkin::R(0.0f, 0.0f, w, h), {}, *st.Panel);
    Gui::Box(UiSkin::R(x0, y0, W, H), {}, st.Modal != nullptr ? *st.Modal : *st.Panel);
    const std::string& title = TitleText();
    const Rect titleRect = UiSkin::V(x0 + 20.0f, y0 + 12.0f, 400.0f, 36.0f);
    Gui::Label(titleRect, title, *TitleStyle(title, titleRect.Width));
    for (int i = 0; i < Rows; ++i) {
        // Five rows 46 apart put the last label at 244 to 280, just above the buttons at 284;
        // another row would run into them.
        const float dy = 46.0f * static_cast<float>(i);
        const float value = AudioPrefs::Get(ChannelAt(i));
        const std::string& label = LocText::Of(AudioPrefs::LabelKeys[static_cast<std::size_t>(i)]);
        const Rect labelRect = UiSkin::V(x0 + 20.0f, y0 + 60.0f + dy, 120.0f, 36.0f);
        const TextFit::StylePtr& base = i == _row ? st.LabelBold : st.Label;
        Gui::Label(labelRect, label, *TextFit::Style(base, label, labelRect.Width));
        const float moved = Gui::HorizontalSlider(UiSkin::V(x0 + 140.0f, y0 + 64.0f + dy, 210.0f, 28.0f), value, 0.0f,
                                                  1.0f, *st.Slider, *st.Thumb);
        // Only a real move is written back. Otherwise each pass would store all the volumes again
        // and the last row would always end up selected.
        if (!Math::Approximately(moved, value)) {
            AudioPrefs::Set(ChannelAt(i), moved);
            _row = i;
        }
        // Read again, so the text shows a value the slider changed in this very pass.
        Gui::Label(UiSkin::V(x0 + 360.0f, y0 + 60.0f + dy, 64.0f, 36.0f), Pct(AudioPrefs::Get(ChannelAt(i))),
                   *st.Label);
    }
    // Read once, so the label, the style and the effect of a click agree.
    const bool muted = AudioPrefs::Muted();
    const std::string& muteText = LocText::Of(muted ? "settings.unmute" : "settings.mute");
    const Rect muteRect = UiSkin::V(x0 + 20.0f, y0 + 284.0f, 190.0f, 44.0f);
    if (Gui::Button(muteRect, muteText, *TextFit::Style(muted ? st.Selected : st.Button, muteText, muteRect.Width))) {
        AudioPrefs::SetMuted(!muted);
    }
    const std::string& closeText = LocText::Of("ui.common.close");
    const Rect closeRect = UiSkin::V(x0 + 230.0f, y0 + 284.0f, 190.0f, 44.0f);
    // Closing does not leave the method: the hint is still drawn and the click is still consumed
    // below, so it does not go on to what lies behind.
    if (Gui::Button(closeRect, closeText, *TextFit::Style(st.Button, closeText, closeRect.Width))) {
        Close();
    }
    const std::string& hint = HintText();
    const Rect hintRect = UiSkin::V(x0 + 20.0f, y0 + 336.0f, 400.0f, 32.0f);
    Gui::Label(hintRect, hint, *TextFit::Style(st.Small, hint, hintRect.Width));
    // This must stay last, since an event used earlier would be lost to the panel's own slider and
    // buttons.
    if (Gui::Event().IsMouse()) {
        Gui::Event().Use();
    }
}

}  // namespace tarvik
