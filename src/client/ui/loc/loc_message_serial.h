#pragma once

#include <cstdint>

#include "client/ui/loc/loc_message.h"

namespace tarvik {

/// Tells a text cache that a message shown frame after frame has changed, without putting it into words: a count
/// that moves each time the message differs from the one seen before. Comparing allocates nothing; only a changed
/// message is copied. A change of language is the cache's own concern.
class LocMessageSerial {
public:
    /// The count for this message: the same as last time while the message stays equal.
    [[nodiscard]] std::int64_t Of(const LocMessage& message) {
        if (!(message == _last)) {
            _last = message;
            ++_serial;
        }
        return _serial;
    }

private:
    LocMessage _last;
    std::int64_t _serial = 0;
};

}  // namespace tarvik
