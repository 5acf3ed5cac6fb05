#pragma once

#include <string>

#include "client/ui/loc/game_language.h"
#include "host/gui/gui_style.h"
#include "host/gui/rect.h"

namespace tarvik {

class LanguageSelector;
class MenuNav;

/// Bilingual labels of the language controls, so that a player who cannot read the current language still finds
/// them. Rebuilt after a change of language. Main thread only.
namespace LanguageUi {

/// The language's own name, written in it.
[[nodiscard]] std::string NativeName(GameLanguage lang);
/// The current language's word for language, " · ", the other language's word.
[[nodiscard]] const std::string& BilingualLabel();
/// `BilingualLabel`, ": " and the current language's own name.
[[nodiscard]] const std::string& ButtonLabel();
/// Korean first, then English, whatever the current language.
[[nodiscard]] const std::string& ToastLine();
/// A focusable button labelled `ButtonLabel` that opens the selector; true when pressed.
bool MenuButton(MenuNav& nav, const Rect& r, const GuiStyle& style, LanguageSelector& selector);

}  // namespace LanguageUi
}  // namespace tarvik
