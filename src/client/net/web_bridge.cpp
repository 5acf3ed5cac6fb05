#include "client/net/web_bridge.h"

#include <algorithm>
#include <optional>
#include <utility>

#include <fmt/format.h>

#include "client/net/auth/query_string.h"
#include "client/net/server_config.h"
#include "host/app/log.h"
#include "host/net/url_opener.h"
#include "host/system/phone_services.h"
#include "host/system/platform.h"

namespace tarvik {

namespace {

// A character that a path of the page's own may not hold as it stands: a control, a space or a backslash, which
// browsers read as a slash.
bool IsUnsafeInPath(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte <= 0x20 || byte == 0x7f || c == '\\';
}

// A web address, or a path on the page's own origin. The server's address can come from the page's own address
// (its arguments), and an address of another scheme would run as the page's script.
bool IsPageDestination(std::string_view url) {
    if (UrlOpener::IsOpenable(url)) {
        return true;
    }
    if (!url.starts_with('/') || (url.size() > 1 && (url[1] == '/' || url[1] == '\\'))) {
        return false;
    }
    return std::none_of(url.begin(), url.end(), IsUnsafeInPath);
}

// Whether a path of the page's own stays one however often whoever reads it decodes its percent escapes: "/%2F%2Fx",
// "/%5Cx" and "/%09/x" (browsers drop tabs and line breaks) are a way to another host for a server that decodes the
// path before it redirects. A decoded space is a space.
bool StaysOnOrigin(std::string_view path) {
    constexpr int Rounds = 4;
    if (std::any_of(path.begin(), path.end(), IsUnsafeInPath)) {
        return false;
    }
    std::string decoded(path);
    for (int round = 0; round < Rounds; ++round) {
        const bool unsafe =
            std::any_of(decoded.begin(), decoded.end(), [](char c) { return c != ' ' && IsUnsafeInPath(c); });
        if (decoded.starts_with("//") || unsafe) {
            return false;
        }
        std::string next = QueryString::Decode(decoded);
        if (next == decoded) {
            return true;
        }
        decoded = std::move(next);
    }
    return false;
}

}  // namespace

namespace WebBridge {

void Navigate(std::string_view path) {
    std::string url = ServerConfig::Current().ApiBase() + std::string(path);
    if (WebPage* page = Platform::Page()) {
        if (!IsPageDestination(url)) {
            Log::Warning("The page does not go to an address that is neither a web address nor one of its own paths");
            return;
        }
        page->Navigate(url);
        return;
    }
    UrlOpener::Open(url);
}

std::string CurrentPath() {
    const WebPage* page = Platform::Page();
    return PathOf(page != nullptr ? page->Address() : std::string());
}

std::string PathOf(std::string_view address) {
    std::size_t colon = address.find("://");
    if (colon == std::string_view::npos || colon == 0) {
        return "/";
    }
    std::string_view rest = address.substr(colon + 3);
    std::size_t pathStart = rest.find_first_of("/?#");
    if (pathStart == std::string_view::npos || rest[pathStart] != '/') {
        return "/";
    }
    std::string_view path = rest.substr(pathStart);
    path = path.substr(0, path.find_first_of("?#"));
    return path.empty() ? "/" : std::string(path);
}

std::string ReturnAddress() {
    const WebPage* page = Platform::Page();
    return ReturnAddressOf(page != nullptr ? page->Address() : std::string());
}

std::string ReturnAddressOf(std::string_view address) {
    std::string path = PathOf(address);
    if (!StaysOnOrigin(path)) {
        return "/";
    }
    const std::size_t scheme = address.find("://");
    if (scheme == std::string_view::npos || scheme == 0) {
        return path;
    }
    std::string_view rest = address.substr(scheme + 3);
    rest = rest.substr(0, rest.find('#'));
    const std::size_t question = rest.find('?');
    if (question == std::string_view::npos) {
        return path;
    }
    std::string back = path;
    for (char c : rest.substr(question)) {
        if (IsUnsafeInPath(c)) {
            back += fmt::format("%{:02X}", static_cast<unsigned char>(c));
        } else {
            back += c;
        }
    }
    return back;
}

void OpenText(std::string_view title, std::string_view value, int limit, bool secure, std::string_view ok,
              std::string_view cancel, const std::function<void(std::string)>& callback) {
    WebPage* page = Platform::Page();
    if (page == nullptr) {
        return;
    }
    PageTextRequest request;
    request.Title = std::string(title);
    request.Value = std::string(value);
    request.Limit = std::max(limit, 0);
    request.Secure = secure;
    request.Ok = std::string(ok);
    request.Cancel = std::string(cancel);
    page->PromptText(request, [callback](std::optional<std::string> text) {
        if (text.has_value() && callback) {
            callback(std::move(*text));
        }
    });
}

}  // namespace WebBridge
}  // namespace tarvik
