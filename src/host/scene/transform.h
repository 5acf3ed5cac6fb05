#pragma once

#include <glm/ext/quaternion_float.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace tarvik {

class SceneObject;

/// Position, rotation and scale of a scene object relative to its parent, and the world values
/// derived from them. Left-handed, Y up, +Z forward; angles in degrees, Euler order Ry * Rx * Rz.
class Transform {
public:
    [[nodiscard]] glm::vec3 LocalPosition() const { return _position; }
    [[nodiscard]] glm::quat LocalRotation() const { return _rotation; }
    [[nodiscard]] glm::vec3 LocalScale() const { return _scale; }
    [[nodiscard]] glm::vec3 LocalEulerAngles() const;
    void SetLocalPosition(glm::vec3 position);
    void SetLocalRotation(glm::quat rotation);
    void SetLocalScale(glm::vec3 scale);
    void SetLocalEulerAngles(glm::vec3 degrees);
    /// All three local values at once.
    void SetLocal(glm::vec3 position, glm::quat rotation, glm::vec3 scale = glm::vec3(1.0f));

    [[nodiscard]] glm::vec3 Position() const;
    [[nodiscard]] glm::quat Rotation() const;
    [[nodiscard]] glm::vec3 EulerAngles() const;
    /// World scale as far as a scale can describe it (exact without rotated, non-uniform parents).
    [[nodiscard]] glm::vec3 LossyScale() const;
    void SetPosition(glm::vec3 position);
    /// Works under a scaled parent too, and under a parent of scale 0.
    void SetRotation(glm::quat rotation);
    void SetEulerAngles(glm::vec3 degrees);
    void SetPositionAndRotation(glm::vec3 position, glm::quat rotation);

    /// World directions of the local +Z, +X and +Y axes (unit length).
    [[nodiscard]] glm::vec3 Forward() const;
    [[nodiscard]] glm::vec3 Right() const;
    [[nodiscard]] glm::vec3 Up() const;
    /// Turns the object so that +Z points at the target (nothing when it is at the target).
    void LookAt(glm::vec3 target, glm::vec3 worldUp = glm::vec3(0.0f, 1.0f, 0.0f));

    [[nodiscard]] const glm::mat4& LocalToWorld() const;
    /// Inverse of LocalToWorld; all zero rows give zero, not NaN, under a scale of 0.
    [[nodiscard]] glm::mat4 WorldToLocal() const;
    [[nodiscard]] glm::vec3 TransformPoint(glm::vec3 local) const;
    [[nodiscard]] glm::vec3 TransformVector(glm::vec3 local) const;  // rotation and scale
    [[nodiscard]] glm::vec3 InverseTransformPoint(glm::vec3 world) const;

    [[nodiscard]] SceneObject& Object() const { return _object; }

private:
    friend class SceneObject;
    explicit Transform(SceneObject& object) : _object(object) {}
    void MarkDirty();
    void Refresh() const;

    SceneObject& _object;
    glm::vec3 _position{0.0f};
    glm::quat _rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 _scale{1.0f};
    mutable glm::mat4 _localToWorld{1.0f};
    mutable glm::quat _worldRotation{1.0f, 0.0f, 0.0f, 0.0f};
    mutable bool _dirty = true;
};

}  // namespace tarvik
