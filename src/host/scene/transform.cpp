/*
 * Keeps the local position, rotation and scale as the source values and derives the world matrix
 * and world rotation from them on demand. Local setters store a value and mark the subtree dirty;
 * world getters refresh first, which recomputes stale ancestors on the way. World setters convert
 * their argument through the parent and end in the local setters.
 */
#include "host/scene/transform.h"

#include <glm/ext/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "host/math/math.h"
#include "host/scene/scene_object.h"

namespace tarvik {
namespace {

const Transform* ParentOf(const Transform& transform) {
    SceneObject* parent = transform.Object().Parent();
    return parent != nullptr ? &parent->Transform() : nullptr;
}

float SafeInverse(float v) {
    return v != 0.0f ? 1.0f / v : 0.0f;
}

}  // namespace

void Transform::MarkDirty() {
    if (_dirty) {
        return;  // a dirty transform's descendants are dirty already
    }
    _dirty = true;
    for (SceneObject* child : _object.Children()) {
        child->Transform().MarkDirty();
    }
}

void Transform::Refresh() const {
    if (!_dirty) {
        return;
    }
    // Applied to a point from right to left: scale, rotation, translation. With position x 5,
    // scale 2 and no rotation, local x 1 becomes 7.
    glm::mat4 local = glm::translate(glm::mat4(1.0f), _position) * glm::mat4_cast(_rotation);
    local = glm::scale(local, _scale);
    if (const Transform* parent = ParentOf(*this)) {
        // Refreshing the parent before this flag clears leaves no clean transform under a dirty
        // parent, which the early return in MarkDirty relies on.
        parent->Refresh();
        _localToWorld = parent->_localToWorld * local;
        _worldRotation = parent->_worldRotation * _rotation;
    } else {
        _localToWorld = local;
        _worldRotation = _rotation;
    }
    _dirty = false;
}

glm::vec3 Transform::LocalEulerAngles() const {
    return Math::ToEuler(_rotation);
}

void Transform::SetLocalPosition(glm::vec3 position) {
    _position = position;
    MarkDirty();
}
void Transform::SetLocalRotation(glm::quat rotation) {
    // WorldToLocal uses the conjugate as the inverse, which holds only for a unit quaternion.
    _rotation = glm::normalize(rotation);
    MarkDirty();
}
void Transform::SetLocalScale(glm::vec3 scale) {
    _scale = scale;
    MarkDirty();
}
void Transform::SetLocalEulerAngles(glm::vec3 degrees) {
    SetLocalRotation(Math::Euler(degrees));
}

void Transform::SetLocal(glm::vec3 position, glm::quat rotation, glm::vec3 scale) {
    _position = position;
    _rotation = glm::normalize(rotation);
    _scale = scale;
    MarkDirty();
}

glm::vec3 Transform::Position() const {
    Refresh();
    return glm::vec3(_localToWorld[3]);
}

glm::quat Transform::Rotation() const {
    Refresh();
    return _worldRotation;
}

glm::vec3 Transform::EulerAngles() const {
    return Math::ToEuler(Rotation());
}

glm::vec3 Transform::LossyScale() const {
    const Transform* parent = ParentOf(*this);
    // Multiplies per axis up to the root and ignores rotations: a parent's (2, 1, 1) and an own
    // (3, 1, 1) give (6, 1, 1).
    return parent != nullptr ? parent->LossyScale() * _scale : _scale;
}

void Transform::SetPosition(glm::vec3 position) {
    const Transform* parent = ParentOf(*this);
    // On an axis where the parent's scale is 0, the local coordinate comes out as 0.
    SetLocalPosition(parent != nullptr ? parent->InverseTransformPoint(position) : position);
}

void Transform::SetRotation(glm::quat rotation) {
    const Transform* parent = ParentOf(*this);
    // The world rotation is kept apart from the matrix, so a parent's scale, even 0, does not enter.
    SetLocalRotation(parent != nullptr ? glm::inverse(parent->Rotation()) * rotation : rotation);
}

void Transform::SetEulerAngles(glm::vec3 degrees) {
    SetRotation(Math::Euler(degrees));
}

void Transform::SetPositionAndRotation(glm::vec3 position, glm::quat rotation) {
    // The position depends on the parent alone, so the rotation set next does not move it.
    SetPosition(position);
    SetRotation(rotation);
}

glm::vec3 Transform::Forward() const {
    return Rotation() * glm::vec3(0.0f, 0.0f, 1.0f);
}
glm::vec3 Transform::Right() const {
    return Rotation() * glm::vec3(1.0f, 0.0f, 0.0f);
}
glm::vec3 Transform::Up() const {
    return Rotation() * glm::vec3(0.0f, 1.0f, 0.0f);
}

void Transform::LookAt(glm::vec3 target, glm::vec3 worldUp) {
    glm::vec3 direction = target - Position();
    // Too short a direction has no usable heading, so the rotation stays as it was.
    if (glm::length(direction) <= Math::NormalizeEpsilon) {
        return;
    }
    SetRotation(Math::LookRotation(direction, worldUp));
}

const glm::mat4& Transform::LocalToWorld() const {
    Refresh();
    return _localToWorld;
}

glm::mat4 Transform::WorldToLocal() const {
    // Built from the inverse of each level, so that a scale of 0 gives 0 instead of dividing by it.
    glm::vec3 inverseScale(SafeInverse(_scale.x), SafeInverse(_scale.y), SafeInverse(_scale.z));
    // Undoes Refresh's steps in reverse: translation, rotation, then scale. With position x 5 and
    // scale 2, x 7 goes back to 1.
    glm::mat4 local = glm::scale(glm::mat4(1.0f), inverseScale) * glm::mat4_cast(glm::conjugate(_rotation)) *
                      glm::translate(glm::mat4(1.0f), -_position);
    const Transform* parent = ParentOf(*this);
    // The parent's inverse stands on the right because it applies first; the chain is rebuilt on
    // each call, not cached.
    return parent != nullptr ? local * parent->WorldToLocal() : local;
}

glm::vec3 Transform::TransformPoint(glm::vec3 local) const {
    return glm::vec3(LocalToWorld() * glm::vec4(local, 1.0f));
}
glm::vec3 Transform::TransformVector(glm::vec3 local) const {
    // A w of 0 cancels the matrix's translation column.
    return glm::vec3(LocalToWorld() * glm::vec4(local, 0.0f));
}
glm::vec3 Transform::InverseTransformPoint(glm::vec3 world) const {
    return glm::vec3(WorldToLocal() * glm::vec4(world, 1.0f));
}

}  // namespace tarvik
