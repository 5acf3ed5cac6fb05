#pragma once

#include <array>
#include <string>

#include <glm/ext/quaternion_float.hpp>
#include <glm/vec3.hpp>

#include "host/render/cameras/camera.h"
#include "host/render/renderers/renderer.h"
#include "host/scene/behaviour.h"
#include "host/scene/ref.h"
#include "host/scene/scene_object.h"

namespace tarvik {

class BattleWorld;

/// One thrown piece of a shell shape, described completely: shape, path, radial drift, rotation and spin, size
/// curve, life, gravity and minimum on-screen size.
struct ShapePiece {
    std::string ShapeId;
    glm::vec3 From{0.0f};
    glm::vec3 To{0.0f};
    /// Seconds from From to To; 0 or less puts the piece at To at once.
    float MoveTime = 0.0f;
    /// Direction of the drift away from the path point.
    glm::vec3 Radial{0.0f};
    /// Drift at the start and at the end, in multiples of the current size.
    float OffFrom = 0.0f;
    float OffTo = 0.0f;
    glm::quat Rotation{1.0f, 0.0f, 0.0f, 0.0f};
    /// World axis of the spin; a zero axis becomes world up on launch.
    glm::vec3 SpinAxis{0.0f};
    /// Total spin over the whole life, degrees.
    float SpinDeg = 0.0f;
    /// Base size, scene units.
    float Diameter = 1.0f;
    float SizeFrom = 1.0f;
    float SizeTo = 1.0f;
    /// Seconds; at least 0.05 after launch.
    float Life = 0.05f;
    /// Least on-screen size in pixels; 0 or less turns the boost off.
    float MinPx = 0.0f;
    /// Downward acceleration of the path point, scene units per second squared.
    float Gravity = 0.0f;
};

/// A small pool of thrown shell-shape pieces (canister wedges, net shreds, beam tips), animated for their life and
/// then hidden. Handed out in strict rotation: a thirteenth launch cuts the oldest piece short. On the child
/// "ShapePieces" of the battle world, made on first use.
class ShapePieceFx final : public Behaviour {
public:
    static constexpr int PoolSize = 12;
    /// Fraction of the life after which the size starts moving to its end value.
    static constexpr float ShrinkFrom = 0.6f;
    static constexpr int LayerCount = 4;

    /// One pooled piece: "Piece<i>" with four layer children "L0".."L3".
    struct Slot {
        Ref<SceneObject> T;
        std::array<Ref<MeshRenderer>, LayerCount> R;
        ShapePiece P;
        float Age = 0.0f;
    };

    ShapePieceFx() = default;

    /// None for no world; else the first pool among the world's children (inactive ones too), else a new one.
    static ShapePieceFx* For(BattleWorld* world);

    /// Plays one piece in the next slot.
    void Launch(const ShapePiece& piece);
    /// Deactivates every slot.
    void ClearAll();

    [[nodiscard]] const std::array<Slot, PoolSize>& Slots() const { return _slots; }
    [[nodiscard]] int Next() const { return _next; }

    /// On-screen boost of a piece of that diameter at a point: minPx over its pixel size when smaller, else 1; 1
    /// when minPx or diameter is 0 or less, or without a camera.
    [[nodiscard]] static float MinPxFactor(const Camera* camera, glm::vec3 at, float diameter, float minPx);

protected:
    void Awake() override;
    void Update() override;

private:
    void Place(Slot& slot);

    std::array<Slot, PoolSize> _slots;
    int _next = 0;
    Ref<Camera> _camera;
};

}  // namespace tarvik
