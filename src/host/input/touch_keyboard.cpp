/*
 * Forwards on-screen keyboard requests to the one device pointer held in a function-local static,
 * which starts null, so `Open` returns null until `Set` installs a device reporting support.
 */
#include "host/input/touch_keyboard.h"

namespace tarvik {

namespace {

TouchKeyboardDevice*& Installed() {
    static TouchKeyboardDevice* device = nullptr;
    return device;
}

}  // namespace

bool TouchKeyboard::Supported() {
    return Installed() != nullptr && Installed()->Supported();
}

std::shared_ptr<TouchKeyboardHandle> TouchKeyboard::Open(std::string_view text, const TouchKeyboardOptions& options) {
    if (!Supported()) {
        return nullptr;
    }
    return Installed()->Open(text, options);
}

void TouchKeyboard::Set(TouchKeyboardDevice* device) {
    Installed() = device;
}

}  // namespace tarvik
