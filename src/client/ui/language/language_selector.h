#pragma once

#include "client/ui/kit/menu_nav.h"

namespace tarvik {

/// The modal language picker: one button per language, a hint and a close button. The owner calls `HandleKeys`
/// from its frame callback and `Draw` in its GUI passes.
class LanguageSelector {
public:
    [[nodiscard]] bool IsOpen() const { return _open; }
    /// Opens with the focus on the current language.
    void Open();
    void Close() { _open = false; }
    void HandleKeys();
    void Draw();

private:
    MenuNav _nav;
    bool _open = false;
};

/// The banner offered once on a first run: both languages' names, and a click or the L key opens the selector.
/// It lasts 10 seconds of unscaled time.
class LanguageToast {
public:
    static constexpr float Duration = 10.0f;

    [[nodiscard]] bool Visible() const { return !_done && _shownAt >= 0; }
    /// Shown, or about to be: the top of the screen is taken.
    [[nodiscard]] bool VisibleOrPending() const;
    void HandleKeys(LanguageSelector& selector);
    void Draw(LanguageSelector& selector);
    void OpenSelector(LanguageSelector& selector);
    void Finish();
    /// Where the banner sits for a virtual screen width.
    [[nodiscard]] static Rect Slot(float width);

private:
    double _shownAt = -1;
    bool _done = false;
};

}  // namespace tarvik
