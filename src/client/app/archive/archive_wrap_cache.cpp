/*
 * Lets cached wraps go stale once UiSkin reports another generation.
 */
#include "client/app/archive/archive_wrap_cache.h"

#include "client/ui/kit/ui_skin.h"

namespace tarvik {

uint64_t ArchiveWrapCache::SkinGeneration() {
    return UiSkin::Generation();
}

}  // namespace tarvik
