#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/system/phone_services.h"

namespace tarvik::test {

/// The web page the game runs in, for tests: its address is whatever `Href` holds, and it records the addresses it
/// was sent to (`Went`) or asked to open in a new tab (`Opened`), the text prompts it was asked for (`Prompts`) and
/// the answer of the last one, which the test calls in the page's place (`Answer`), and its full-screen requests.
class FakeWebPage final : public WebPage {
public:
    [[nodiscard]] bool FullScreen() const override { return Full; }
    void SetFullScreen(bool on) override {
        FullScreenAsks.push_back(on);
        if (RefuseFullScreen > 0) {
            --RefuseFullScreen;
            return;
        }
        Full = on;
    }
    void ShowPageButton(const std::optional<Rect>&) override {}
    void SetLanguage(std::string_view) override {}
    void Open(std::string_view url) override { Opened.emplace_back(url); }
    void Navigate(std::string_view url) override { Went.emplace_back(url); }
    [[nodiscard]] std::string Address() const override { return Href; }
    void PromptText(const PageTextRequest& request, PageTextAnswer answer) override {
        Prompts.push_back(request);
        Answer = std::move(answer);
    }

    bool Full = false;
    /// How many of the next full-screen requests the page refuses, as a browser refuses one outside a gesture.
    int RefuseFullScreen = 0;
    /// Every full-screen request, in order: on or off.
    std::vector<bool> FullScreenAsks;
    std::string Href;
    std::vector<std::string> Opened;
    std::vector<std::string> Went;
    std::vector<PageTextRequest> Prompts;
    PageTextAnswer Answer;
};

}  // namespace tarvik::test
