#pragma once

#include "host/scene/behaviour.h"

namespace tarvik {

/// A marker a scene may carry: when it wakes and no application object exists yet, it adds one to its own object.
class TarvikBoot final : public Behaviour {
protected:
    void Awake() override;
};

}  // namespace tarvik
