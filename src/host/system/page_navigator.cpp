#include "host/system/page_navigator.h"

namespace tarvik {

namespace {

PageNavigator* Installed = nullptr;

}  // namespace

PageNavigator* PageNavigator::Current() {
    return Installed;
}

void PageNavigator::SetCurrent(PageNavigator* navigator) {
    Installed = navigator;
}

}  // namespace tarvik
