#pragma once

#include <memory>

#include "core/effects/effect_context.h"
#include "core/hex/hex_layout.h"
#include "core/terrain/material_def.h"
#include "support/small_island.h"

namespace tarvik {

/// The small island for flight tests, with the effect context over it made on first use: tests add cells, tanks and
/// an environment as they need and then call Context().
class ProjectileFixture : public test::SmallIsland {
public:
    EffectContext& Context() {
        if (!_ctx) {
            _ctx = std::make_unique<EffectContext>(*State, *Rules);
        }
        return *_ctx;
    }

    const HexLayout& Layout() const { return State->Layout(); }

private:
    std::unique_ptr<EffectContext> _ctx;
};

}  // namespace tarvik
