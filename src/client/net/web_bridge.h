#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace tarvik {

/// The page that hosts the web build: navigation relative to the API base and the page's own path.
namespace WebBridge {

/// Opens ServerConfig::Current().ApiBase() + path: the hosting page goes there in the web build, the system
/// browser opens it elsewhere.
void Navigate(std::string_view path);

/// The path of the hosting page's address, without query or fragment; "/" when there is no page address,
/// when it is not an absolute URL or when its path is empty.
[[nodiscard]] std::string CurrentPath();
/// The same for a given address.
[[nodiscard]] std::string PathOf(std::string_view address);

/// Where to come back to after the page has left the game (the sign-in): the path and query of the hosting page's
/// address, so that the game starts again with the same arguments. Always a path of the page's own origin: "/" when
/// the path is not one, as it stands or once its percent escapes are decoded ("https://a.b//elsewhere/",
/// "https://a.b/%2F%2Felsewhere/", "https://a.b/%5Celsewhere/"); in the query, spaces, controls and backslashes are
/// percent-encoded. "/" when there is no page address.
[[nodiscard]] std::string ReturnAddress();
/// The same for a given address.
[[nodiscard]] std::string ReturnAddressOf(std::string_view address);

/// The page's text-entry prompt: a dialog of the hosting page with the title, one input that starts with `value`
/// (at most `limit` 16-bit units, masked when `secure`) and the two buttons. The callback gets the confirmed text
/// on the main thread, between frames; a cancel, or another prompt opened meanwhile, never calls it. Off the web
/// there is no page: nothing opens and the callback is never called.
void OpenText(std::string_view title, std::string_view value, int limit, bool secure, std::string_view ok,
              std::string_view cancel, const std::function<void(std::string)>& callback);

}  // namespace WebBridge
}  // namespace tarvik
