/*
 * Turns the seconds left in a turn into a rounded-up number, a colour and a shrinking bar. The
 * Draw that takes the controller reads the time, draws nothing when there is none, and picks the
 * compact or the full form. Both forms go through ShownSeconds, TimerColor and a text cache that
 * outlives the frame, which formats a number on first use and is emptied when the localisation
 * version changes.
 */
#include "client/app/hud/turn_timer_view.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "client/app/battle/battle_controller.h"
#include "client/app/hud/hud_panels.h"
#include "client/ui/kit/text_fit.h"
#include "client/ui/kit/ui_skin.h"
#include "client/ui/loc/loc.h"
#include "core/math/rounding.h"
#include "host/gui/gui.h"

namespace tarvik {
namespace {

constexpr int CachedSeconds = 100;
constexpr float FullHeight = 42.0f;
constexpr float RightInset = 218.0f;
constexpr float BottomInset = 198.0f;

struct Caches {
    std::array<std::string, CachedSeconds> Full;
    std::array<std::string, CachedSeconds> Compact;
    int Loc = -1;
};

// Both text getters enter here, so a new localisation version empties the two arrays before either
// is read. A reference handed out earlier then refers to an emptied string, so callers fetch the
// text anew for each draw.
Caches& EnsureCacheLocale() {
    static Caches caches;
    if (caches.Loc != Loc::Version()) {
        caches.Loc = Loc::Version();
        for (std::string& s : caches.Full) {
            s.clear();
        }
        for (std::string& s : caches.Compact) {
            s.clear();
        }
    }
    return caches;
}

}  // namespace

std::string TurnTimerView::Label(int seconds) {
    return seconds <= 0 ? Loc::T("ui.a.timer.off") : Loc::F("ui.a.timer.seconds", seconds);
}

Rect TurnTimerView::Bounds(float width, float height) {
    return {width - RightInset, height - BottomInset, Width, FullHeight};
}

int TurnTimerView::ShownSeconds(float secondsLeft) {
    // NaN and huge values land inside the cache too.
    const float s = std::ceil(secondsLeft);
    // The upper bound is tested before the cast, because converting a float beyond the range of
    // int is undefined. NaN fails both comparisons and gives 0; 4.2 has already become 5.
    return s >= 99.0f ? 99 : s > 0.0f ? static_cast<int>(s) : 0;
}

const std::string& TurnTimerView::Text(int seconds) {
    std::string& text = EnsureCacheLocale().Full.at(static_cast<size_t>(std::clamp(seconds, 0, CachedSeconds - 1)));
    if (text.empty()) {
        text = Loc::F("ui.a.timer.left", std::clamp(seconds, 0, CachedSeconds - 1));
    }
    return text;
}

const std::string& TurnTimerView::CompactText(int seconds) {
    std::string& text = EnsureCacheLocale().Compact.at(static_cast<size_t>(std::clamp(seconds, 0, CachedSeconds - 1)));
    if (text.empty()) {
        text = Loc::F("ui.a.timer.seconds", std::clamp(seconds, 0, CachedSeconds - 1));
    }
    return text;
}

Color TurnTimerView::TimerColor(float secondsLeft) {
    const Color base = secondsLeft <= WarnSeconds ? Warn : Normal;
    if (secondsLeft > PulseSeconds) {
        return base;
    }
    const float f = std::clamp(secondsLeft - std::floor(secondsLeft), 0.0f, 1.0f);
    // The fraction is near 1 just after a whole second, so the flash starts bright and fades.
    // Squaring and rounding to eighths leave at most nine shades: 4.5 seconds left gives 0.25
    // times 0.7, or 0.175 of the way to white.
    const float pulse = std::clamp(RoundHalfEven(f * f * 8.0f) / 8.0f * 0.7f, 0.0f, 1.0f);
    return {base.R + (1.0f - base.R) * pulse, base.G + (1.0f - base.G) * pulse, base.B + (1.0f - base.B) * pulse,
            base.A + (1.0f - base.A) * pulse};
}

void TurnTimerView::Draw(const BattleController& controller, bool pickerOpen) {
    float left = 0.0f;
    float total = 0.0f;
    if (!controller.TryGetTurnTime(left, total)) {
        return;
    }
    if (pickerOpen) {
        const Rect bar = HudPanels::TopBarBounds(controller);
        DrawCompact(bar.X + bar.Width - CompactWidth, 36.0f, left);
        return;
    }
    // The other overload takes a centre, so half the width is added; its left edge then matches
    // Bounds.
    Draw(UiSkin::Width() - RightInset + Width / 2.0f, UiSkin::Height() - BottomInset, left, total);
}

void TurnTimerView::Draw(float centerX, float y, float secondsLeft, float totalSeconds) {
    if (totalSeconds <= 0.0f) {
        return;
    }
    const float x = centerX - Width / 2.0f;
    const Color colour = TimerColor(secondsLeft);
    Gui::DrawTexture(UiSkin::R(x, y, Width, FullHeight), *UiSkin::Tex({0.0f, 0.0f, 0.0f, 0.5f}));
    UiSkin::OutlinedLabel(UiSkin::V(x, y, Width, 32.0f), Text(ShownSeconds(secondsLeft)), *UiSkin::Styles().CenterBold,
                          colour);
    const Rect track = UiSkin::V(x + 10.0f, y + 32.0f, 180.0f, 6.0f);
    Gui::DrawTexture(track, *UiSkin::Tex({1.0f, 1.0f, 1.0f, 0.18f}));
    const float fraction = std::clamp(secondsLeft / totalSeconds, 0.0f, 1.0f);
    const Color saved = Gui::Tint();
    // The fill is drawn white so that the tint alone colours it. The tint outlasts this call, so
    // the saved one is put back afterwards.
    Gui::SetTint(colour);
    Gui::DrawTexture({track.X, track.Y, track.Width * fraction, track.Height}, *UiSkin::Tex(Color::White()));
    Gui::SetTint(saved);
}

void TurnTimerView::DrawCompact(float x, float y, float secondsLeft) {
    const std::string& text = CompactText(ShownSeconds(secondsLeft));
    const Rect r = UiSkin::R(x, y, CompactWidth, 24.0f);
    UiSkin::OutlinedLabel(r, text, *TextFit::Style(UiSkin::Styles().SmallCenter, text, r.Width),
                          TimerColor(secondsLeft));
}

}  // namespace tarvik
