#pragma once

#include <span>
#include <vector>

#include <glm/vec3.hpp>

#include "host/scene/behaviour.h"
#include "host/scene/ref.h"

namespace tarvik {

class EnvView;
class TerrainView;
class ParticleFx;
class CameraRig;

/// Fire as particles: every burning cell of the mirror and every hazard cell is a flame position; each frame the
/// positions nearest the camera, up to the quality's emitter budget, give off flames, smoke and sparks through the
/// shared particle pools, leaning with FireLean. The list follows the mirror's fire revision. Each position carries a
/// size: a burning crown flames higher than a grass fire, a fresh fire higher than a dying one, and a cell in the
/// middle of a blaze higher than a lone one.
class FireView final : public Behaviour {
public:
    /// Flame particles a second from each chosen position, on average.
    static constexpr float FlamesPerSecond = 14.0f;

    FireView();
    ~FireView() override;

    /// Stores the collaborators (fx and rig may be absent) and forces a rebuild on the next frame.
    void Init(EnvView& env, TerrainView& terrain, ParticleFx* fx, CameraRig* rig);
    void Rebuild();
    /// A flame position; size 1 is a plain fire on the ground.
    void Add(glm::vec3 p, float size = 1.0f);
    /// count flame particles around p (r the hex radius), maybe one puff of smoke and one spark, all scaled by size.
    void Emit(glm::vec3 p, float r, int count, float size = 1.0f);

    /// How big a fire's flames are: by what burns (a crown, the cell itself or an open surface), the burning left
    /// (world phases) and how many of the six cells around it burn too. MinSize..MaxSize.
    [[nodiscard]] static float FlameSize(bool crown, bool solid, int burnLeft, int burningNeighbours);
    static constexpr float MinSize = 0.6f;
    static constexpr float MaxSize = 2.4f;

    /// The flame positions of the last rebuild, and their sizes.
    [[nodiscard]] std::span<const glm::vec3> Positions() const { return {_pos.data(), static_cast<size_t>(_count)}; }
    [[nodiscard]] std::span<const float> Sizes() const { return {_size.data(), static_cast<size_t>(_count)}; }
    /// Which positions emitted on the last frame that emitted.
    [[nodiscard]] bool Picked(int i) const { return _picked[static_cast<size_t>(i)] != 0; }
    [[nodiscard]] float Carry() const { return _carry; }

protected:
    void Update() override;

private:
    std::vector<glm::vec3> _pos;
    std::vector<float> _size;
    std::vector<float> _dist;
    std::vector<unsigned char> _picked;
    int _count = 0;
    int _seen = -1;
    Ref<Behaviour> _env;
    Ref<Behaviour> _terrain;
    Ref<Behaviour> _fx;
    Ref<Behaviour> _rig;
    float _carry = 0.0f;
};

}  // namespace tarvik
