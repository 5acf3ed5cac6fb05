#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/terrain/material_def.h"
#include "core/terrain/material_id.h"
#include "core/terrain/terrain_cell.h"

namespace tarvik {

/// The terrain materials of a ruleset, keyed by exact (byte-wise) id. Read-only after construction; the addresses of
/// its definitions stay valid for its life, also when the catalogue is moved.
class MaterialCatalog {
public:
    MaterialCatalog() = default;
    /// Adds in order; a later definition with an id already present replaces the earlier one in its place.
    explicit MaterialCatalog(std::vector<MaterialDef> definitions);

    /// The four materials of the first rules generation: sand, soil, rock, metal.
    [[nodiscard]] static MaterialCatalog CreateDefault();
    /// The fourteen materials of every later generation.
    [[nodiscard]] static MaterialCatalog CreateV2();

    /// False for no id.
    [[nodiscard]] bool Contains(std::optional<std::string_view> id) const { return TryGet(id) != nullptr; }
    [[nodiscard]] bool Contains(MaterialId id) const { return TryGet(id) != nullptr; }
    /// Throws NotFoundError "Unknown material <id>" for an unknown or absent id.
    [[nodiscard]] const MaterialDef& Get(std::optional<std::string_view> id) const;
    [[nodiscard]] const MaterialDef& Get(MaterialId id) const;
    /// The definition, or null for an unknown or absent id. Never allocates.
    [[nodiscard]] const MaterialDef* TryGet(std::optional<std::string_view> id) const;
    [[nodiscard]] const MaterialDef* TryGet(MaterialId id) const;
    /// A fresh cell of the material at full durability; throws as Get does.
    [[nodiscard]] TerrainCell NewCell(std::string_view id) const;

    /// The ids in the order they were first added.
    [[nodiscard]] std::vector<std::string> Ids() const;
    /// Problem texts, empty when the catalogue is sound: unknown conversion targets, flammable materials that never
    /// burn out, and conversion cycles, by id in byte order.
    [[nodiscard]] std::vector<std::string> Validate() const;

    /// What the material turns into next: BurnsTo, else HeatTransformTo, else none.
    [[nodiscard]] static const std::optional<std::string>& Next(const MaterialDef& def);
    /// The durability a cell keeps when it changes from one material to another: its share of health rounded up, at
    /// least 1 and at most the new full durability; the new full durability when that is negative (indestructible)
    /// or when the old material has none. Throws as Get does for an unknown target.
    [[nodiscard]] int32_t ConvertDurability(std::optional<std::string_view> from, int32_t durability,
                                            std::string_view to) const;

private:
    /// Definitions in first-added order.
    std::vector<MaterialDef> _definitions;
    /// Position in _definitions by interned id index; -1 for none.
    std::vector<int32_t> _byId;
};

}  // namespace tarvik
