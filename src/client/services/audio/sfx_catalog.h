#pragma once

#include <array>

#include "client/services/audio/sfx_entry.h"
#include "client/services/audio/sfx_id.h"

namespace tarvik {

/// The fixed table of every sound effect of the game: built once, read-only afterwards, safe to
/// read from any thread.
namespace SfxCatalog {

/// Every row, index = `Id`.
[[nodiscard]] const std::array<SfxEntry, SfxCount>& All();
/// The row of an id; `id` must lie below `SfxId::Count`.
[[nodiscard]] const SfxEntry& Get(SfxId id);

}  // namespace SfxCatalog
}  // namespace tarvik
