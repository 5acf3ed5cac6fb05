#pragma once

#include <string>
#include <string_view>

#include "client/ui/kit/menu_nav.h"

namespace tarvik {

/// The modal language picker: one button per language, a hint and a close button. The owner calls `HandleKeys`
/// from its frame callback and `Draw` in its GUI passes.
class LanguageSelector {
public:
    /// `hintKey` names the text under the languages, which tells where the choice can be changed again; it is kept as
    /// given, so it names a literal.
    explicit LanguageSelector(std::string_view hintKey = "ui.language.hint") : _hintKey(hintKey) {}

    [[nodiscard]] bool IsOpen() const { return _open; }
    [[nodiscard]] std::string_view HintKey() const { return _hintKey; }
    /// Opens with the focus on the current language.
    void Open();
    void Close() { _open = false; }
    void HandleKeys();
    void Draw();

private:
    MenuNav _nav;
    std::string_view _hintKey;
    bool _open = false;
};

/// The banner offered once on a first run: both languages' names, and a click, a tap or the L key opens the selector.
/// It lasts 10 seconds of unscaled time.
class LanguageToast {
public:
    static constexpr float Duration = 10.0f;

    [[nodiscard]] bool Visible() const { return !_done && _shownAt >= 0; }
    /// Shown, or about to be: the top of the screen is taken.
    [[nodiscard]] bool VisibleOrPending() const;
    void HandleKeys(LanguageSelector& selector);
    /// `touch`: the player is on a touch screen, so the banner asks for a tap rather than a click or a key.
    void Draw(LanguageSelector& selector, bool touch);
    /// The line under the languages' names as last drawn on a wide banner; empty before.
    [[nodiscard]] const std::string& Hint() const { return _hint; }
    void OpenSelector(LanguageSelector& selector);
    void Finish();
    /// Where the banner sits for a virtual screen width.
    [[nodiscard]] static Rect Slot(float width);

private:
    double _shownAt = -1;
    bool _done = false;
    std::string _hint;
    int _hintVersion = -1;
    bool _hintTouch = false;
};

}  // namespace tarvik
