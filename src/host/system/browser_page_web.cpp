// The page that hosts the web build, reached through the browser's own objects. The page may offer a button of its
// own beside the game: it installs `Module.tarvikPageButton(visible, slot)`, which is told when the game shows or hides
// it and where it may go (slot: x, y, width and height in the canvas's pixels, y down; null when hidden), and
// `Module.tarvikPageLanguage(code)`, told the game's language at start and whenever it changes. It asks the player for
// a line of text with `Module.tarvikPageText(request, answer)`: the request holds title, value, limit (in 16-bit units,
// 0 for none), secure, ok and cancel; the page calls answer(text) on confirm and answer(null) on cancel, once. A page
// without it, or whose prompt throws, cancels.

#include <emscripten/em_js.h>
#include <emscripten/emscripten.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

#include "host/system/browser_page.h"
#include "host/system/page_navigator.h"
#include "host/system/phone_services.h"

// clang-format off
EM_JS(int, tarvik_page_full_screen, (), {
    return document.fullscreenElement ? 1 : 0;
});

EM_JS(void, tarvik_page_set_full_screen, (int on), {
    if (on) {
        // The whole page, as the page's own button does: the page's text prompt shows over the canvas. One request
        // at a time: the game asks again where a touch's press was refused, and a request still under way would
        // only be refused a second time. A request that has not settled after a few seconds (a browser that never
        // answers, or one whose request gives no promise) no longer holds the next one back.
        const target = document.documentElement;
        const now = performance.now();
        const asked = Module.tarvikFullScreenAskedAt;
        if (!document.fullscreenElement && target.requestFullscreen && !(asked !== undefined && now - asked < 3000)) {
            Module.tarvikFullScreenAskedAt = now;
            const settled = () => {
                if (Module.tarvikFullScreenAskedAt === now) {
                    Module.tarvikFullScreenAskedAt = undefined;
                }
            };
            try {
                Promise.resolve(target.requestFullscreen()).then(settled, settled);
            } catch (error) {
                settled();
            }
        }
    } else if (document.fullscreenElement && document.exitFullscreen) {
        document.exitFullscreen().catch(() => {});
    }
});

EM_JS(void, tarvik_page_show_button, (int visible, float x, float y, float width, float height), {
    if (typeof Module.tarvikPageButton === "function") {
        Module.tarvikPageButton(visible !== 0, visible ? {x: x, y: y, width: width, height: height} : null);
    }
});

EM_JS(int, tarvik_page_touch_screen, (), {
    return navigator.maxTouchPoints > 0 || matchMedia("(any-pointer: coarse)").matches ? 1 : 0;
});

EM_JS(int, tarvik_page_mouse, (), {
    return matchMedia("(any-pointer: fine)").matches ? 1 : 0;
});

EM_JS(void, tarvik_page_language, (const char* code), {
    if (typeof Module.tarvikPageLanguage === "function") {
        Module.tarvikPageLanguage(UTF8ToString(code));
    }
});

EM_JS(void, tarvik_page_open, (const char* url), {
    window.open(UTF8ToString(url), "_blank", "noopener");
});

// What the game saved just before it leaves goes to the browser's storage first; a storage that never answers
// holds the page back for a few seconds at most.
EM_JS(void, tarvik_page_go, (const char* url), {
    const address = UTF8ToString(url);
    let gone = false;
    const go = () => {
        if (!gone) {
            gone = true;
            window.location.assign(address);
        }
    };
    if (typeof Module.tarvikWhenStored === "function") {
        Module.tarvikWhenStored(go);
        setTimeout(go, 3000);
    } else {
        go();
    }
});

EM_JS(void, tarvik_page_reload, (), {
    window.location.reload();
});

EM_JS(char*, tarvik_page_address, (), {
    const bytes = new TextEncoder().encode(String(window.location.href));
    const at = _tarvik_page_buffer(bytes.length + 1);
    HEAPU8.set(bytes, at);
    HEAPU8[at + bytes.length] = 0;
    return at;
});

EM_JS(void, tarvik_page_text, (int id, const char* title, const char* value, int limit, int secure, const char* ok,
                               const char* cancel), {
    let answered = false;
    const answer = (text) => {
        if (answered) {
            return;
        }
        answered = true;
        if (text === null || text === undefined) {
            _tarvik_page_text_answer(id, 0, 0, 0);
            return;
        }
        const bytes = new TextEncoder().encode(String(text));
        const at = _tarvik_page_buffer(bytes.length + 1);
        HEAPU8.set(bytes, at);
        _tarvik_page_text_answer(id, 1, at, bytes.length);
    };
    if (typeof Module.tarvikPageText !== "function") {
        answer(null);
        return;
    }
    // A page whose dialog fails cancels the prompt rather than the game's frame.
    try {
        Module.tarvikPageText({
            title: UTF8ToString(title),
            value: UTF8ToString(value),
            limit: limit,
            secure: secure !== 0,
            ok: UTF8ToString(ok),
            cancel: UTF8ToString(cancel),
        }, answer);
    } catch (error) {
        console.error("[Page] the text prompt failed: " + error);
        answer(null);
    }
});
// clang-format on

extern "C" EMSCRIPTEN_KEEPALIVE void* tarvik_page_buffer(int size) {
    return std::malloc(static_cast<std::size_t>(size > 0 ? size : 1));
}

namespace tarvik {

namespace {

class HostingPage final : public WebPage, public PageNavigator {
public:
    [[nodiscard]] bool FullScreen() const override { return tarvik_page_full_screen() != 0; }
    void SetFullScreen(bool on) override { tarvik_page_set_full_screen(on ? 1 : 0); }
    void ShowPageButton(const std::optional<Rect>& slot) override {
        const Rect where = slot.value_or(Rect{});
        tarvik_page_show_button(slot.has_value() ? 1 : 0, where.X, where.Y, where.Width, where.Height);
    }
    void SetLanguage(std::string_view code) override { tarvik_page_language(std::string(code).c_str()); }
    void Open(std::string_view url) override { tarvik_page_open(std::string(url).c_str()); }
    // Both moves go through the browser's history, so Back returns to the game.
    void Navigate(std::string_view url) override { tarvik_page_go(std::string(url).c_str()); }
    void Reload() override { tarvik_page_reload(); }
    [[nodiscard]] std::string Address() const override {
        char* text = tarvik_page_address();
        std::string address(text);
        std::free(text);
        return address;
    }
    void PromptText(const PageTextRequest& request, PageTextAnswer answer) override {
        // Opened first: a page without a dialog answers from inside the call.
        const int id = _prompts.Open(std::move(answer));
        tarvik_page_text(id, request.Title.c_str(), request.Value.c_str(), request.Limit, request.Secure ? 1 : 0,
                         request.Ok.c_str(), request.Cancel.c_str());
    }

    void AnswerText(int id, std::optional<std::string> text) { _prompts.Answer(id, std::move(text)); }

private:
    PageTextPrompts _prompts;
};

HostingPage& Hosting() {
    static HostingPage page;
    return page;
}

}  // namespace

namespace BrowserPage {

WebPage* Page() {
    return &Hosting();
}

PageNavigator* Navigator() {
    return &Hosting();
}

bool TouchScreen() {
    return tarvik_page_touch_screen() != 0;
}

bool Mouse() {
    return tarvik_page_mouse() != 0;
}

}  // namespace BrowserPage
}  // namespace tarvik

// The page's answer to a text prompt: the text it takes back (`confirmed`), or a cancel.
extern "C" EMSCRIPTEN_KEEPALIVE void tarvik_page_text_answer(int id, int confirmed, char* text, int length) {
    std::optional<std::string> answer;
    if (confirmed != 0 && text != nullptr) {
        answer.emplace(text, static_cast<std::size_t>(length > 0 ? length : 0));
    }
    std::free(text);
    tarvik::Hosting().AnswerText(id, std::move(answer));
}
