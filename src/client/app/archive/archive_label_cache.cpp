/*
 * Supplies the language and skin counters by which Get tells that a kept label is stale.
 */
#include "client/app/archive/archive_label_cache.h"

#include "client/ui/kit/ui_skin.h"
#include "client/ui/loc/loc.h"

namespace tarvik {

int ArchiveLabelCache::LanguageVersion() {
    return Loc::Version();
}

uint64_t ArchiveLabelCache::SkinGeneration() {
    return UiSkin::Generation();
}

}  // namespace tarvik
