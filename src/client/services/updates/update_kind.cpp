/*
 * Maps an update kind to its fixed name; a value outside the enum reads as "None".
 */
#include "client/services/updates/update_kind.h"

namespace tarvik {

std::string_view UpdateKindName(UpdateKind kind) {
    switch (kind) {
        case UpdateKind::Optional:
            return "Optional";
        case UpdateKind::Forced:
            return "Forced";
        default:
            return "None";
    }
}

}  // namespace tarvik
