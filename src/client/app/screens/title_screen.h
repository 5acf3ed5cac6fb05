#pragma once

#include <memory>
#include <optional>
#include <string>

#include "client/app/screens/save_warning.h"
#include "client/app/screens/title_art.h"
#include "client/app/screens/title_intro.h"
#include "client/app/screens/title_opening.h"
#include "client/ui/kit/menu_nav.h"
#include "client/ui/language/language_selector.h"
#include "host/gui/rect.h"
#include "host/render/shading/color.h"

namespace tarvik {

class GameApp;
struct GuiStyle;

/// The main menu over the opening scene: five mode buttons (quick practice, match setup, online, tutorial, daily
/// challenge, in this order, which is also the focus order), the utility row (guide, display options, quit where
/// the platform allows it), the language button and a footer line. Until the practice map is ready, quick practice
/// and the tutorial are inactive and the footer shows the map error. Lives for the whole process. Main thread only.
class TitleScreen {
public:
    static constexpr Color Gold{1.0f, 0.78f, 0.28f, 1.0f};
    static constexpr Color Ice{0.48f, 0.87f, 1.0f, 1.0f};
    static constexpr Color Ink{0.035f, 0.09f, 0.17f, 1.0f};
    /// Focus numbers of the controls in drawing order.
    static constexpr int PracticeFocus = 0;
    static constexpr int SetupFocus = 1;
    static constexpr int OnlineFocus = 2;
    static constexpr int TutorialFocus = 3;
    static constexpr int DailyFocus = 4;

    /// The app is not owned and outlives the screen.
    explicit TitleScreen(GameApp& app);

    [[nodiscard]] bool IntroActive() const { return _intro.Active(); }
    [[nodiscard]] TitleIntro& Intro() { return _intro; }
    /// The card that says the data folder cannot be written.
    [[nodiscard]] const SaveWarning& Warning() const { return _saveWarning; }
    [[nodiscard]] LanguageSelector& Language() { return _language; }
    [[nodiscard]] const LanguageToast& Toast() const { return _toast; }
    [[nodiscard]] int Focus() const { return _nav.Focus(); }
    void SetFocus(int focus) { _nav.SetFocus(focus); }

    void HandleKeys();
    void Draw();
    /// Where the web page may show its own button over the title, in screen pixels: the corner the title keeps free;
    /// none while the language picker is open over it or the update banner's strip (of the last pass) reaches it.
    [[nodiscard]] std::optional<Rect> PageButtonSlot() const;
    /// Where the display's notice may stand over the title, virtual units: beside the menu's column at the top,
    /// below the language button where that sits at the top and clear of the corner and of the card beside the
    /// menu; on a screen too narrow for that, across the top above the word-mark, or where that leaves too little
    /// room, on the footer's line under the menu.
    [[nodiscard]] Rect NoticeSpan() const;

    /// The y of quick practice on a virtual screen.
    [[nodiscard]] static float MenuTop(float width, float height);
    [[nodiscard]] static Rect UtilitySlot(float width, float height, int index, int count);
    /// The footer's text: the keys hint off touch devices, and the font's origin in a development build.
    [[nodiscard]] const std::string& FooterText();

private:
    bool Mode(const Rect& bounds, const std::string& label, TitleArt::Symbol symbol, const std::string& subtitle);
    bool Utility(const Rect& bounds, const std::string& label);
    static void Surface(const Rect& r, Color face, Color edge, bool main);
    const GuiStyle& PrimaryLabel();
    /// A notice of the display shows on the footer's line, which gives way to it.
    [[nodiscard]] bool NoticeOnFooter() const;

    GameApp* _app;
    MenuNav _nav;
    LanguageSelector _language;
    LanguageToast _toast;
    TitleOpening _opening;
    TitleIntro _intro;
    SaveWarning _saveWarning;
    std::shared_ptr<const GuiStyle> _labelSource;
    std::shared_ptr<const GuiStyle> _primary;
    std::string _footer;
    int _footerVersion = -1;
    /// The labels of the current language.
    struct Labels {
        int Version = -1;
        std::string Practice;
        std::string PracticeShort;
        std::string Setup;
        std::string SetupShort;
        std::string Online;
        std::string Tutorial;
        std::string Daily;
        std::string Guide;
        std::string Display;
        std::string Quit;
        std::string DailyStatus;
    };
    const Labels& Texts();
    Labels _labels;
};

}  // namespace tarvik
