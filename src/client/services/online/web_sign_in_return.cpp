/*
 * Carries a time stamp across the page change in the preferences: Leaving writes it, and Take in
 * the next start reads it, deletes it and judges its age.
 */
#include "client/services/online/web_sign_in_return.h"

#include <charconv>
#include <cstdint>
#include <string>

#include "host/app/time.h"
#include "host/system/platform.h"
#include "host/system/preferences.h"

namespace tarvik::WebSignInReturn {

void Leaving() {
    if (Platform::Page() == nullptr) {
        return;
    }
    // A string: the milliseconds since 1970 overflow the preferences' int.
    Preferences::SetString(Key, std::to_string(Time::UtcMillis()));
    Preferences::Flush();
}

bool Take() {
    if (!Preferences::Has(Key)) {
        return false;
    }
    const std::string text = Preferences::GetString(Key);
    // Deleted before the text is judged, so an unreadable or outdated mark is used up as well.
    Preferences::Delete(Key);
    Preferences::Flush();
    std::int64_t leftAt = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), leftAt);
    if (error != std::errc() || end != text.data() + text.size()) {
        return false;
    }
    // Negative when the clock was set back after the mark was made; such a mark does not count.
    const std::int64_t since = Time::UtcMillis() - leftAt;
    return since >= 0 && since <= WindowMillis;
}

}  // namespace tarvik::WebSignInReturn
