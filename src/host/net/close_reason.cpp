#include "host/net/close_reason.h"

namespace tarvik {

std::string FitCloseReason(std::string reason) {
    if (reason.size() > MaxCloseReasonBytes) {
        std::size_t end = MaxCloseReasonBytes;
        // Back off the continuation bytes of the character that the cut would split.
        while (end > 0 && (static_cast<unsigned char>(reason[end]) & 0xC0) == 0x80) {
            --end;
        }
        reason.resize(end);
    }
    return reason;
}

}  // namespace tarvik
