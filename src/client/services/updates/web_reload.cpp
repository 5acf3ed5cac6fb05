/*
 * Asks the policy for a target path, logs it and hands it to the page navigator, with an empty
 * path meaning a plain reload. The log comes first, so it is written even without a navigator.
 */
#include "client/services/updates/web_reload.h"

#include "client/net/web_bridge.h"
#include "client/services/updates/update_policy.h"
#include "host/app/log.h"
#include "host/system/page_navigator.h"

namespace tarvik::WebReload {

void Reload(const WebPointer* pointer) {
    const std::string path = UpdatePolicy::WebReloadPath(WebBridge::CurrentPath(), pointer);
    Log::Info("[Update] web reload (WebGL only) -> " + (path.empty() ? std::string("location.reload()") : path));
    PageNavigator* page = PageNavigator::Current();
    if (page == nullptr) {
        return;
    }
    if (path.empty()) {
        page->Reload();
    } else {
        page->Navigate(path);
    }
}

}  // namespace tarvik::WebReload
