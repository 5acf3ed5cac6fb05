/*
 * Duplicates a weapon definition, rebuilding both effect lists through EffectDef::Copy.
 */
#include "core/rules/weapon_def.h"

namespace tarvik {

WeaponDef WeaponDef::Clone() const {
    WeaponDef copy = *this;
    // The member-wise copy already filled this list; without clearing, two effects would become
    // four.
    copy.Effects.clear();
    for (const EffectDef& e : Effects) {
        copy.Effects.push_back(e.Copy());
    }
    copy.FallbackEffects.clear();
    for (const EffectDef& e : FallbackEffects) {
        copy.FallbackEffects.push_back(e.Copy());
    }
    return copy;
}

}  // namespace tarvik
