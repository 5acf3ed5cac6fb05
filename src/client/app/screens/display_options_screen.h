#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "client/ui/kit/menu_nav.h"
#include "client/ui/language/language_selector.h"
#include "host/gui/rect.h"

namespace tarvik {

/// The display options overlay: full screen or window, the window size on desktop, the interface size, how much
/// terrain opens up in front of tanks, vibration and the language; a second page shows the recorded diagnostics one
/// entry at a time, with a copy button. Every change goes straight to the settings that hold it. Main thread only.
class DisplayOptionsScreen {
public:
    /// The texts of the see-through levels, Off to High.
    static constexpr std::array<std::string_view, 4> SeeThroughKeys = {
        "ui.a.display.see_through_off",
        "ui.a.display.see_through_low",
        "ui.a.display.see_through_normal",
        "ui.a.display.see_through_high",
    };
    /// Preference of device vibration (1 on, 0 off).
    static constexpr std::string_view HapticsPrefKey = "Tarvik.Feel.Haptics";

    [[nodiscard]] bool Visible() const { return _visible; }
    void SetVisible(bool visible) { _visible = visible; }
    /// Opens on the options page, focus 0, the language selector closed and a fresh list of window sizes.
    void Show();
    void Hide() { _visible = false; }
    /// Once a frame while visible.
    void HandleKeys();
    /// In every GUI pass; nothing while closed.
    void Draw();
    /// Where the display's notice goes while the panel shows, virtual units: on the options page's info line, or
    /// on the diagnostics page's note under its title; in the panel and clear of its title; none while closed.
    [[nodiscard]] std::optional<Rect> NoticeSlot() const;

    void DrawIssues();
    /// The browser's full-screen button; `full` is the current state.
    void WebButton(const Rect& r, bool full);
    /// The line under the options: the screen size, and on desktop the mode and the toggle hint.
    [[nodiscard]] std::string Info(bool desktop, bool full) const;
    /// "Window: W x H" for the current screen, cached per size and language.
    [[nodiscard]] const std::string& WindowSizeLabel();
    /// Steps to the next larger (delta > 0) or smaller offered window size, wrapping.
    void StepWindowSize(int delta);

    /// Device vibration, kept in the preferences.
    [[nodiscard]] static bool Haptics();
    static void SetHaptics(bool on);

    [[nodiscard]] const std::optional<std::vector<std::string>>& Issues() const { return _issues; }
    [[nodiscard]] int Issue() const { return _issue; }
    /// Opens the diagnostics page on the newest entry.
    void OpenIssues();
    [[nodiscard]] MenuNav& Nav() { return _nav; }
    [[nodiscard]] MenuNav& LogNav() { return _logNav; }
    [[nodiscard]] LanguageSelector& Language() { return _language; }

private:
    bool _visible = false;
    MenuNav _nav;
    // Opened from here, the selector does not send the player to the display options for a later change.
    LanguageSelector _language{"ui.language.hint_here"};
    std::optional<std::vector<glm::ivec2>> _sizes;
    std::string _sizeLabel;
    int _sizeKey = -1;
    int _sizeVersion = -1;
    bool _webPressed = false;
    // What the press of the current click asked for: full screen on or off.
    bool _webWanted = false;
    MenuNav _logNav;
    std::optional<std::vector<std::string>> _issues;
    int _issue = 0;
    // The info line's (or the diagnostics note's) place in the last pass that drew the panel.
    std::optional<Rect> _noticeSlot;
};

}  // namespace tarvik
