#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "host/gui/rect.h"
#include "host/system/page_text_prompts.h"
#include "host/system/touch_keyboard.h"

namespace tarvik {

/// A phone's own services. This desktop has none; tests install a fake through Platform::SetPhone.
class PhoneServices {
public:
    virtual ~PhoneServices() = default;
    virtual void Vibrate(int milliseconds) = 0;
    /// Offers a text and, when not empty, a file to the phone's share sheet.
    virtual void Share(std::string_view text, std::string_view filePath) = 0;
    /// The platform's key box: a secret stored under an alias, sealed by the device.
    virtual bool StoreSecret(std::string_view alias, std::string_view secret) = 0;
    [[nodiscard]] virtual std::optional<std::string> LoadSecret(std::string_view alias) = 0;
    virtual void DeleteSecret(std::string_view alias) = 0;
    /// Hands a downloaded package to the system's installer; false when it refused.
    virtual bool InstallPackage(std::string_view filePath) = 0;
    /// Whether the phone has an on-screen keyboard the game can open.
    [[nodiscard]] virtual bool TouchKeyboardSupported() const { return false; }
    /// Opens the on-screen keyboard; none when it cannot.
    [[nodiscard]] virtual std::unique_ptr<TouchKeyboard> OpenKeyboard(const TouchKeyboardRequest& request) {
        (void)request;
        return nullptr;
    }
};

/// The web page the game runs in. Off the web there is none; tests install a fake through Platform::SetPage.
class WebPage {
public:
    virtual ~WebPage() = default;
    [[nodiscard]] virtual bool FullScreen() const = 0;
    virtual void SetFullScreen(bool on) = 0;
    /// Shows the page's own button beside the game (for the title screen) in a slot the game keeps free for it, in
    /// the canvas's pixels (y down); none hides it.
    virtual void ShowPageButton(const std::optional<Rect>& slot) = 0;
    /// The game's language ("en", "ko"), which the page's own texts follow (the button's label among them).
    virtual void SetLanguage(std::string_view code) = 0;
    /// Opens an address in a new tab.
    virtual void Open(std::string_view url) = 0;
    /// The page itself goes to an address (leaving the game).
    virtual void Navigate(std::string_view url) = 0;
    /// The page's own address as the browser shows it; "" when it has none.
    [[nodiscard]] virtual std::string Address() const = 0;
    /// Asks the player for one line of text in the page's own dialog, over the game; the answer comes on the main
    /// thread, between frames. A second prompt replaces one still open, which is cancelled. A page without a dialog
    /// cancels at once.
    virtual void PromptText(const PageTextRequest& request, PageTextAnswer answer) = 0;
};

}  // namespace tarvik
