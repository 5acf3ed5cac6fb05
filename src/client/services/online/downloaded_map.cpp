/*
 * Formats a map's label from its catalogue entry alone, without the compiled map.
 */
#include "client/services/online/downloaded_map.h"

#include <fmt/format.h>

namespace tarvik {

std::string DownloadedMap::Label() const {
    return fmt::format("{} v{} ({})", Info.Slug, Info.VersionNo, Info.ShortHash());
}

}  // namespace tarvik
