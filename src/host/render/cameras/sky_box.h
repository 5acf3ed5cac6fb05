#pragma once

#include <memory>

#include "host/scene/behaviour.h"

namespace tarvik {

class Material;

/// On a camera's object: the material that the camera draws behind the scene when it clears to
/// the sky. The material's shader receives the full view as one triangle at the far plane.
class SkyBox final : public Behaviour {
public:
    std::shared_ptr<tarvik::Material> Material;
};

}  // namespace tarvik
