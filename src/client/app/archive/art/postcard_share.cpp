/*
 * Joins subject and text into one message and passes it with the file path to the phone service,
 * turning any std::exception on the way into a logged warning and false.
 */
#include "client/app/archive/art/postcard_share.h"

#include <exception>
#include <string>

#include "host/app/log.h"
#include "host/system/phone_services.h"
#include "host/system/platform.h"

namespace tarvik::PostcardShare {

bool SharePng(std::string_view path, std::string_view subject, std::string_view text) {
    if (path.empty()) {
        return false;
    }
    try {
        PhoneServices* phone = Platform::Phone();
        // The throw lands in the catch below, so a missing phone service takes the same warning
        // path as a failed share.
        if (phone == nullptr) {
            throw std::runtime_error("this platform has no share sheet");
        }
        // The share sheet takes one text: the subject leads it when there is one.
        std::string message(subject);
        if (!message.empty() && !text.empty()) {
            message += "\n";
        }
        message += text;
        phone->Share(message, path);
        return true;
    } catch (const std::exception& e) {
        Log::Warning(std::string("postcard share failed: ") + e.what());
        return false;
    }
}

}  // namespace tarvik::PostcardShare
