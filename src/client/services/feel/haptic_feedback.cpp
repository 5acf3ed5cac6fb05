#include "client/services/feel/haptic_feedback.h"

#include <exception>

#include "client/services/feel/feel_settings.h"
#include "host/system/phone_services.h"
#include "host/system/platform.h"

namespace tarvik {
namespace HapticFeedback {

void Pulse(int milliseconds, int amplitude) {
    static_cast<void>(amplitude);
    if (!FeelSettings::Haptics()) {
        return;
    }
    PhoneServices* phone = Platform::Phone();
    if (phone == nullptr) {
        return;
    }
    // A vibration is never worth a failed frame: whatever the phone's bridge throws is dropped.
    try {
        phone->Vibrate(milliseconds);
    } catch (const std::exception&) {
    } catch (...) {
    }
}

void Fire(bool heavy) {
    if (heavy) {
        Pulse(35, 150);
    } else {
        Pulse(20, 100);
    }
}

void Hit() {
    Pulse(65, 220);
}

}  // namespace HapticFeedback
}  // namespace tarvik
