/*
 * Builds the labels from the `Loc` tables and keeps them in one static `Labels`. Every label
 * getter passes through `Refresh`, which rebuilds all three strings together when `Loc::Version`
 * moves, so callers can ask on every GUI pass cheaply.
 */
#include "client/ui/language/language_ui.h"

#include "client/ui/kit/menu_nav.h"
#include "client/ui/language/language_selector.h"
#include "client/ui/loc/loc.h"

namespace tarvik {

namespace {

// A middle dot with a space on each side.
constexpr std::string_view Separator = " \xC2\xB7 ";

struct Labels {
    int Version = -1;
    std::string Bilingual;
    std::string Toast;
    std::string Button;
    bool Built = false;
};

// The returned object is static, so references handed out stay valid, but a later call after a
// language change overwrites their text. Copy a label that must outlive the change.
Labels& Refresh() {
    static Labels labels;
    // `Built` forces the first build whatever number the version starts at.
    if (labels.Built && labels.Version == Loc::Version()) {
        return labels;
    }
    const GameLanguage lang = Loc::Current();
    const GameLanguage other = OtherLanguage(lang);
    // `TIn` takes each word from its own language's table, whereas `T` would follow the current
    // language.
    labels.Bilingual = Loc::TIn(lang, "language.label") + std::string(Separator) + Loc::TIn(other, "language.label");
    labels.Button = labels.Bilingual + ": " + LanguageUi::NativeName(lang);
    labels.Toast = Loc::TIn(GameLanguage::Ko, "language.label") + ": " + LanguageUi::NativeName(GameLanguage::Ko) +
                   std::string(Separator) + Loc::TIn(GameLanguage::En, "language.label") + ": " +
                   LanguageUi::NativeName(GameLanguage::En);
    labels.Version = Loc::Version();
    labels.Built = true;
    return labels;
}

}  // namespace

namespace LanguageUi {

std::string NativeName(GameLanguage lang) {
    return Loc::TIn(lang, "language.native");
}

const std::string& BilingualLabel() {
    return Refresh().Bilingual;
}

const std::string& ButtonLabel() {
    return Refresh().Button;
}

const std::string& ToastLine() {
    return Refresh().Toast;
}

bool MenuButton(MenuNav& nav, const Rect& r, const GuiStyle& style, LanguageSelector& selector) {
    if (nav.Button(r, ButtonLabel(), style)) {
        selector.Open();
        return true;
    }
    return false;
}

}  // namespace LanguageUi
}  // namespace tarvik
