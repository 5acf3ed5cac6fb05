#pragma once

#include <vector>

#include "client/world/fx/line_fx.h"
#include "client/world/fx/particle_fx.h"
#include "client/world/fx/ring_fx.h"
#include "client/world/shots/shot_world.h"
#include "host/render/renderers/particle_system.h"

namespace tarvik::test {

/// A battle world whose effect pools start empty, with readers for what a shell effect left in them.
class ShapeFxWorld : public ShotWorld {
protected:
    void SetUp() override {
        ShotWorld::SetUp();
        Rig->SetEnabled(false);
        ClearPools();
    }

    void ClearPools() {
        World->Particles()->ClearAll();
        World->Rings()->ClearAll();
        World->Lines()->ClearAll();
        _linesAtClear = World->Lines()->Next();
    }

    [[nodiscard]] const std::vector<ParticleSystem::Particle>& Of(ParticleStyle style) const {
        return World->Particles()->System(style)->Particles();
    }
    [[nodiscard]] int Count(ParticleStyle style) const { return static_cast<int>(Of(style).size()); }
    [[nodiscard]] int AllParticles() const {
        return Count(ParticleStyle::Glow) + Count(ParticleStyle::Soft) + Count(ParticleStyle::Heavy) +
               Count(ParticleStyle::Streak);
    }
    /// Round rings now showing.
    [[nodiscard]] std::vector<const RingFx::Piece*> ShownRings() const {
        std::vector<const RingFx::Piece*> shown;
        for (const RingFx::Piece& piece : World->Rings()->Rings()) {
            if (piece.T && piece.T->ActiveSelf()) {
                shown.push_back(&piece);
            }
        }
        return shown;
    }
    /// Lines taken from the pool since the last ClearPools.
    [[nodiscard]] int ShownLines() const {
        return (World->Lines()->Next() - _linesAtClear + LineFx::PoolSize) % LineFx::PoolSize;
    }

private:
    int _linesAtClear = 0;
};

}  // namespace tarvik::test
