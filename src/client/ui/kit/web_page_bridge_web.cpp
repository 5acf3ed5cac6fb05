// The page side of the web page bridge: the hosting page reports its device pixel ratio here when the game starts
// and whenever the ratio changes (the window moved to another screen, the browser zoomed).

#include <emscripten/emscripten.h>

#include "client/ui/kit/web_page_bridge.h"

extern "C" EMSCRIPTEN_KEEPALIVE void tarvik_page_pixel_ratio(double ratio) {
    // A page that reports nothing sensible leaves the ratio at 1.
    tarvik::WebPageBridge::SetPixelRatio(ratio > 0.0 && ratio < 16.0 ? static_cast<float>(ratio) : 1.0f);
}
