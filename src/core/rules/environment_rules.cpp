/*
 * Sorts map radii into three size tiers and picks limits by tier, from a table or from the three
 * pool fields.
 */
#include "core/rules/environment_rules.h"

#include <algorithm>

namespace tarvik {

std::shared_ptr<EnvironmentRules> EnvironmentRules::CreateDefault() {
    return std::make_shared<EnvironmentRules>();
}

int EnvironmentRules::Tier(int radius) {
    if (radius < 9) {
        return 0;
    }
    return radius < 15 ? 1 : 2;
}

int EnvironmentRules::ByRadius(const std::vector<int>& table, int radius) {
    if (table.empty()) {
        return 0;
    }
    // Radius 20 is tier 2, cut to index 1 in a two-entry table. The empty check above keeps size()
    // - 1 from wrapping.
    size_t index = std::min(static_cast<size_t>(Tier(radius)), table.size() - 1);
    return table[index];
}

int EnvironmentRules::MaxPoolCells(int radius) const {
    switch (Tier(radius)) {
        case 0:
            return MaxPoolCells0;
        case 1:
            return MaxPoolCells1;
        default:
            return MaxPoolCells2;
    }
}

}  // namespace tarvik
