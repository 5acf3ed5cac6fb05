#include "host/system/page_navigator.h"

#include "host/system/browser_page.h"

namespace tarvik {

namespace {

// The hosting page from start-up on the web.
PageNavigator*& Installed() {
    static PageNavigator* installed = BrowserPage::Navigator();
    return installed;
}

}  // namespace

PageNavigator* PageNavigator::Current() {
    return Installed();
}

void PageNavigator::SetCurrent(PageNavigator* navigator) {
    Installed() = navigator;
}

}  // namespace tarvik
