#include "host/net/url_opener.h"

#include <emscripten.h>

#include "host/app/log.h"
#include "host/net/url_check.h"

namespace tarvik {

namespace {

// A new tab beside the game's page; the page stays as it is. False when the browser refused (a blocked pop-up).
// The new page gets no hold on the game's.
EM_JS(int, tarvik_open_tab, (const char* url), {
    const opened = window.open(UTF8ToString(url), "_blank");
    if (!opened) {
        return 0;
    }
    opened.opener = null;
    return 1;
});

}  // namespace

// The browser is the opener on the web: the address opens in a new tab of the page's own browser.
namespace UrlOpener {

bool IsOpenable(std::string_view url) {
    return NetDetail::IsAbsoluteUrl(url, "http", "https");
}

bool Open(std::string_view url) {
    if (!IsOpenable(url)) {
        Log::Warning("Not opening an address that is not an http or https URL");
        return false;
    }
    const std::string address(url);
    if (tarvik_open_tab(address.c_str()) == 0) {
        Log::Warning("The browser did not open a new tab");
        return false;
    }
    return true;
}

void SetOpener(std::string /*program*/, std::vector<std::string> /*leadingArgs*/) {}

void ResetOpener() {}

}  // namespace UrlOpener
}  // namespace tarvik
