/*
 * Covers the window with a title, a text and a Close button for as long as the returned
 * subscription is held. Show switches the GUI to its built-in shader, then registers a callback
 * that runs Draw, which lays out the screen anew in each pass and asks App::Quit to end the
 * program on the button or a closing key. One Styles object per screen carries the fitted font
 * size and the scroll position from pass to pass.
 */
#include "host/app/error_screen.h"

#include <algorithm>
#include <memory>

#include "host/app/app.h"
#include "host/gui/gui.h"
#include "host/gui/gui_event.h"
#include "host/gui/gui_renderer.h"
#include "host/gui/gui_style.h"
#include "host/input/key.h"

namespace tarvik::ErrorScreen {
namespace {

constexpr int Depth = 0;
constexpr float Margin = 32.0f;
constexpr float TitleHeight = 40.0f;
constexpr float ButtonWidth = 140.0f;
constexpr float ButtonHeight = 40.0f;
constexpr int MinTextSize = 11;
constexpr Color Backdrop{0.035f, 0.09f, 0.17f, 1.0f};
constexpr Color ButtonFace{0.11f, 0.28f, 0.44f, 1.0f};
constexpr Color ButtonLit{0.16f, 0.38f, 0.58f, 1.0f};

struct Styles {
    GuiStyle Title;
    GuiStyle Text;
    GuiStyle Button;
    /// The text's style at the size that fits, and the area it was fitted to.
    GuiStyle Fitted;
    // No real area gives -1, as its sides are at least 1, so the first pass fits the text.
    float FittedFor = -1;
    float Scroll = 0;
};

Styles MakeStyles() {
    Styles styles;
    styles.Title.FontSize = 24;
    styles.Title.Bold = true;
    styles.Title.Normal.TextColor = {1.0f, 0.78f, 0.28f, 1.0f};
    styles.Text.FontSize = 17;
    styles.Text.WordWrap = true;
    styles.Text.RichText = false;
    styles.Text.Normal.TextColor = {0.88f, 0.93f, 1.0f, 1.0f};
    styles.Button.FontSize = 18;
    styles.Button.Bold = true;
    styles.Button.Alignment = TextAnchor::MiddleCenter;
    styles.Button.Normal.TextColor = Color::White();
    styles.Button.Hover.TextColor = Color::White();
    styles.Button.Active.TextColor = Color::White();
    return styles;
}

bool ClosingKey() {
    const GuiEvent& event = Gui::Event();
    return event.Type == GuiEventType::KeyDown &&
           (event.KeyCode == Key::Escape || event.KeyCode == Key::Return || event.KeyCode == Key::KeypadEnter);
}

// The text's style: the largest size at which it fits the area, down to the smallest that stays readable.
const GuiStyle& Fitted(Styles& styles, std::string_view text, const Rect& area) {
    // The text is not part of this key, so a Styles object must serve one text only; Show makes a
    // new one for each screen.
    if (styles.FittedFor != area.Width * 100000 + area.Height) {
        styles.FittedFor = area.Width * 100000 + area.Height;
        styles.Fitted = styles.Text;
        // From size 17 at most six steps lead to 11, where the loop ends even if the text is still
        // too high; Draw then scrolls it.
        while (styles.Fitted.FontSize > MinTextSize && styles.Fitted.CalcHeight(text, area.Width) > area.Height) {
            --styles.Fitted.FontSize;
        }
    }
    return styles.Fitted;
}

void Draw(const std::string& title, const std::string& text, Styles& styles) {
    const glm::vec2 screen = Gui::ScreenSize();
    // At 1280 by 720 the margin is 720 / 24 = 30, the button's corner lies at (1110, 650), and the
    // text area starts at y = 78 and is 564 high.
    const float margin = std::min(Margin, screen.y / 24);
    const float width = std::max(1.0f, screen.x - 2 * margin);
    const Rect close{screen.x - margin - ButtonWidth, screen.y - margin - ButtonHeight, ButtonWidth, ButtonHeight};
    const float top = margin + TitleHeight + 8;
    const Rect area{margin, top, width, std::max(1.0f, close.Y - 8 - top)};
    const GuiStyle& style = Fitted(styles, text, area);
    if (Gui::IsRepaint()) {
        Gui::DrawRoundedRect({0, 0, screen.x, screen.y}, Backdrop, 0);
        Gui::Label({margin, margin, width, TitleHeight}, title, styles.Title);
        const bool lit = close.Contains(Gui::PointerPosition());
        Gui::DrawRoundedRect(close, lit ? ButtonLit : ButtonFace, 8);
    }
    // On a window too small for it even at the smallest size, the text scrolls.
    const float height = style.CalcHeight(text, Gui::ScrollViewContentWidth(area, area.Height));
    // The scroll view runs in input passes too, not just in the repaint, and the position it
    // returns is kept for the next pass.
    if (height > area.Height) {
        styles.Scroll = Gui::BeginScrollView(area, styles.Scroll, height);
        Gui::Label({0, 0, Gui::ScrollViewContentWidth(area, height), height}, text, style);
        Gui::EndScrollView();
    } else if (Gui::IsRepaint()) {
        Gui::Label(area, text, style);
    }
    // A quit veto can refuse the request; the screen then simply stays up.
    if (Gui::Button(close, "Close", styles.Button) || ClosingKey()) {
        App::Quit(ExitCode);
    }
}

}  // namespace

Subscription Show(std::string title, std::string text) {
    // Whatever else is missing, the GUI can still draw with the copy of its shader that the program carries.
    GuiRenderer::UseBuiltInShader();
    // The lambda is not mutable, so Draw could not change a Styles captured by value; the pointer
    // also lets copies of the callback share one.
    auto styles = std::make_shared<Styles>(MakeStyles());
    return Gui::AddCallback(Depth,
                            [title = std::move(title), text = std::move(text), styles] { Draw(title, text, *styles); });
}

}  // namespace tarvik::ErrorScreen
