#pragma once

#include "host/scene/behaviour.h"

namespace tarvik {

/// The ears: positioned sounds are heard from this object's position, panned by its right-hand
/// direction. With several enabled, the one enabled last listens; with none, the ears sit at the
/// origin facing +Z. Volume and pause belong to the whole output (see `Audio`).
class AudioListener final : public Behaviour {
protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace tarvik
