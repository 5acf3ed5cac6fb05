#pragma once

namespace tarvik {

class WebPointer;

/// Sends the web build's page to the pointer's build.
namespace WebReload {

/// Logs where the page goes; on the web the page then navigates to that path on its own origin, or reloads when
/// there is no path. Nothing further off the web.
void Reload(const WebPointer* pointer);

}  // namespace WebReload
}  // namespace tarvik
