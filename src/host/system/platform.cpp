/*
 * Keeps one record of what the running machine offers and answers the platform queries from it.
 * The record is built when a getter or setter first asks for it, and that is when memory is
 * measured and the browser page is questioned. Setters overwrite single fields, which later
 * getters then return.
 */
#include "host/system/platform.h"

#include <unistd.h>

#include "host/system/browser_page.h"
#include "host/system/display.h"

namespace tarvik::Platform {
namespace {

int MeasuredMemoryMegabytes() {
    long pages = ::sysconf(_SC_PHYS_PAGES);
    long pageSize = ::sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0) {
        return 0;
    }
    // The product is taken in 64 bits, because the byte count can pass the range of a 32-bit long.
    // For example, 4194304 pages of 4096 bytes give 16384.
    return static_cast<int>(static_cast<long long>(pages) * pageSize / (1024LL * 1024));
}

// The build decides where the game starts: a web build runs in a page.
#ifdef TARVIK_WEB
constexpr PlatformKind BuildKind = PlatformKind::Web;
#else
constexpr PlatformKind BuildKind = PlatformKind::Desktop;
#endif

struct PlatformState {
    PlatformKind Kind = BuildKind;
    bool Touch = BrowserPage::TouchScreen();
    bool Mouse = BrowserPage::Mouse();
    float Dpi = 0.0f;
    SafeArea Safe;
    int Memory = MeasuredMemoryMegabytes();
    PhoneServices* Phone = nullptr;
    WebPage* Page = BrowserPage::Page();
};

PlatformState& State() {
    static PlatformState state;
    return state;
}

}  // namespace

PlatformKind Kind() {
    return State().Kind;
}
bool HasTouch() {
    return State().Touch;
}
bool HasMouse() {
    return State().Mouse;
}
float Dpi() {
    return State().Dpi;
}

SafeArea Safe() {
    const PlatformState& state = State();
    // Width alone decides whether an area was set. Otherwise the window is asked on each call, so
    // a 1280 by 720 window gives {0, 0, 1280, 720} and a resize is followed.
    if (state.Safe.Width > 0.0f) {
        return state.Safe;
    }
    glm::ivec2 size = Display::WindowSize();
    return {0.0f, 0.0f, static_cast<float>(size.x), static_cast<float>(size.y)};
}

int SystemMemoryMegabytes() {
    return State().Memory;
}
PhoneServices* Phone() {
    return State().Phone;
}
WebPage* Page() {
    return State().Page;
}

void SetKind(PlatformKind kind) {
    State().Kind = kind;
}
void SetHasTouch(bool touch) {
    State().Touch = touch;
}
void SetHasMouse(bool mouse) {
    State().Mouse = mouse;
}
void SetDpi(float dpi) {
    // A negative value becomes 0, and so does NaN, since its comparison is false.
    State().Dpi = dpi > 0.0f ? dpi : 0.0f;
}
void SetSafe(SafeArea area) {
    State().Safe = area;
}
void SetSystemMemoryMegabytes(int megabytes) {
    State().Memory = megabytes;
}
void SetPhone(PhoneServices* phone) {
    State().Phone = phone;
}
void SetPage(WebPage* page) {
    State().Page = page;
}

void Reset() {
    State() = PlatformState();
}

}  // namespace tarvik::Platform
