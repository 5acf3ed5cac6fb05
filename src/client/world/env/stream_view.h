#pragma once

#include <memory>
#include <span>
#include <vector>

#include <glm/vec3.hpp>

#include "host/render/shading/color.h"
#include "host/scene/behaviour.h"
#include "host/scene/ref.h"

namespace tarvik {

class CameraRig;
class EnvView;
class HexMarkBuilder;
class Mesh;
class ParticleFx;
class TerrainView;

/// The surface streams that rain runoff forms: every stream cell of the overlay becomes a translucent blue sheet on
/// the ground with a pale chevron pointing downstream (a pale spot where water pools), and the sheets nearest the
/// camera shed small water particles along the flow. Rebuilt whenever the mirror's overlay revision changes.
class StreamView final : public Behaviour {
public:
    /// One stream cell's emitter.
    struct Src {
        /// Centre of the sheet: the column centre at the bottom of the stream cell's layer, raised 0.04.
        glm::vec3 Pos{0.0f};
        /// Unit vector toward the downstream column (y 0); zero for a pool.
        glm::vec3 Dir{0.0f};
        /// Particle speed along Dir, 0.4..2.
        float Speed = 0.4f;
        /// Squared distance from the camera at the last emission pass; 0 after a rebuild.
        float Dist = 0.0f;
    };

    static constexpr Color32 Sheet{70, 150, 235, 150};
    static constexpr Color32 Chevron{225, 245, 255, 240};

    StreamView();
    ~StreamView() override;

    /// Stores the collaborators and forces a rebuild; the first time makes the mesh "StreamSheets".
    void Init(EnvView* env, TerrainView* terrain, ParticleFx* fx, CameraRig* rig);
    /// Emitters of the last rebuild.
    [[nodiscard]] int Count() const { return static_cast<int>(_src.size()); }
    [[nodiscard]] std::span<const Src> Sources() const { return _src; }
    /// Sheets and emitters from the mirror's overlay now.
    void Rebuild();
    /// None before the first Init.
    [[nodiscard]] const std::shared_ptr<tarvik::Mesh>& Mesh() const { return _mesh; }

    /// One frame: rebuild when stale, then emission from the nearest sheets.
    void Advance(float dt);

protected:
    void Update() override;
    void OnDestroy() override;

private:
    void Emit(const Src& src, float r, int count);

    std::vector<Src> _src;
    std::unique_ptr<HexMarkBuilder> _builder;
    std::shared_ptr<tarvik::Mesh> _mesh;
    // Held as behaviours so that this header needs no view header.
    Ref<Behaviour> _env;
    Ref<Behaviour> _terrain;
    Ref<Behaviour> _fx;
    Ref<Behaviour> _rig;
    int _seen = -1;
    float _carry = 0.0f;
};

}  // namespace tarvik
