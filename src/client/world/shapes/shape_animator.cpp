/*
 * Computes how a flying shell shape is turned, shaken and animated, as functions of flight time,
 * velocity and the ShapeSpec. Nothing is stored between calls, so the same inputs give the same
 * pose. TurnRate yields the signed rate that Orient uses for banking, and Phase yields the offset
 * that Orient and LayerPose add to their spins. Only AnimateLayer and ResetLayer write to a
 * Transform.
 */
#include "client/world/shapes/shape_animator.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "client/world/shapes/shape_catalog.h"
#include "client/world/shapes/shape_spec.h"
#include "host/math/math.h"
#include "host/scene/transform.h"

namespace tarvik::ShapeAnimator {
namespace {

constexpr float TwoPi = 2.0f * Math::Pi;
constexpr glm::vec3 WorldUp{0.0f, 1.0f, 0.0f};
constexpr glm::vec3 WorldForward{0.0f, 0.0f, 1.0f};
constexpr float WobbleDeg = 20.0f;
constexpr float DigWobbleDeg = 10.0f;
constexpr float JitterAmp = 0.03f;
// In radians per second, which makes about 12 shakes a second on the x axis.
constexpr float JitterW = 75.398224f;

// Vectors shorter than about 1e-4 have no usable direction and give the fallback, which avoids a
// division by zero.
glm::vec3 UnitOr(glm::vec3 v, glm::vec3 otherwise) {
    return glm::dot(v, v) > 1e-8f ? glm::normalize(v) : otherwise;
}

}  // namespace

float Phase(std::string_view weaponId) {
    return static_cast<float>(ShapeCatalog::StableHash(weaponId) % 360);
}

glm::quat Look(glm::vec3 fwd) {
    // A look rotation needs an up hint that is not parallel to fwd. The switch comes within about
    // 2.6 degrees of vertical, and fwd must be a unit vector for that to hold.
    glm::vec3 up = std::abs(fwd.y) > 0.999f ? WorldForward : WorldUp;
    return Math::LookRotation(fwd, up);
}

glm::quat Orient(const ShapeSpec& s, float phaseDeg, glm::vec3 velocity, float t, float turnRateDeg) {
    // Rate is in turns per second: 0.5 after one second with a phase of 90 gives 270 degrees.
    float b = s.Rate * 360.0f * t + phaseDeg;
    glm::vec3 fwd = UnitOr(velocity, WorldForward);
    // The modes that use flat keep the heading but ignore climb and dive.
    glm::vec3 flat = UnitOr({velocity.x, 0.0f, velocity.z}, WorldForward);
    glm::quat result;
    switch (s.Orient) {
        case OrientMode::NLock:
            result = Look(fwd);
            break;
        case OrientMode::T:
            result = s.Has(ShapeFlags::DiagonalAxis) ? Math::AngleAxis(b, DiagonalAxis)
                                                     : Math::LookRotation(flat, WorldUp) * Math::Euler({b, 0.0f, 0.0f});
            break;
        case OrientMode::U:
            result = Math::Euler({0.0f, b, 0.0f});
            break;
        case OrientMode::H: {
            float heading = std::atan2(flat.x, flat.z) * Math::Rad2Deg;
            result = Math::Euler({0.0f, b + heading, 0.0f});
            break;
        }
        default: {
            float roll = b;
            if (s.Has(ShapeFlags::Bank)) {
                // Banking replaces the spin. A turn rate of 60 rolls by -21 degrees, and the limit
                // is reached at 100.
                roll = std::clamp(-BankPerDegPerSec * turnRateDeg, -MaxBankDeg, MaxBankDeg);
            }
            result = Look(fwd) * Math::Euler({0.0f, 0.0f, roll});
            break;
        }
    }
    if (s.Wobble > 0.0f) {
        float pitch = WobbleDeg * std::sin(phaseDeg * Math::Deg2Rad + s.Wobble * TwoPi * t);
        // Multiplying on the right turns the shape about its own side axis, after the orientation
        // is set.
        result = result * Math::Euler({pitch, 0.0f, 0.0f});
    }
    if (s.Has(ShapeFlags::DigWobble)) {
        result = result * Math::Euler({0.0f, DigWobbleDeg * std::sin(6.0f * Math::Pi * t), 0.0f});
    }
    return result;
}

glm::vec3 Offset(const ShapeSpec& s, float t) {
    if (!s.Has(ShapeFlags::Jitter)) {
        return glm::vec3(0.0f);
    }
    float w = JitterW * t;
    // The unequal frequencies and starting angles keep the three axes from moving in step along
    // one line.
    return {JitterAmp * std::sin(w), JitterAmp * std::sin(1.31f * w + 1.0f), JitterAmp * std::sin(0.77f * w + 2.0f)};
}

float TurnRate(glm::vec3 prev, glm::vec3 cur, float dt) {
    if (dt <= 1e-5f) {
        return 0.0f;
    }
    float pp = prev.x * prev.x + prev.z * prev.z;
    float cc = cur.x * cur.x + cur.z * cur.z;
    if (pp < 1e-8f || cc < 1e-8f) {
        return 0.0f;
    }
    float both = pp * cc;
    float angle = 0.0f;
    if (both >= 1e-30f) {
        float dot = prev.x * cur.x + prev.z * cur.z;
        // Rounding can push the cosine just past 1, where acos would return NaN.
        angle = std::acos(std::clamp(dot / std::sqrt(both), -1.0f, 1.0f)) * Math::Rad2Deg;
    }
    // Turning from +Z to +X counts as negative: a quarter turn that way in half a second gives
    // -180.
    if (prev.x * cur.z - prev.z * cur.x < 0.0f) {
        angle = -angle;
    }
    return angle / dt;
}

void LayerPose(const LayerAnim& a, float t, float phaseDeg, glm::vec3& pos, glm::quat& rot, glm::vec3& scale) {
    // The rest pose is written first, so a motion sets just the part it changes.
    pos = glm::vec3(0.0f);
    rot = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    scale = glm::vec3(1.0f);
    switch (a.Motion) {
        case PartMotion::SpinY:
            rot = Math::Euler({0.0f, a.Rate * 360.0f * t + phaseDeg, 0.0f});
            break;
        case PartMotion::SpinZ:
            rot = Math::Euler({0.0f, 0.0f, a.Rate * 360.0f * t + phaseDeg});
            break;
        case PartMotion::SlideZ:
            pos = {0.0f, 0.0f, a.Amp * std::sin(a.Rate * TwoPi * t)};
            break;
        case PartMotion::Pulse:
            // An Amp of 0.1 swings the size between 0.9 and 1.1.
            scale = glm::vec3(1.0f + a.Amp * std::sin(a.Rate * TwoPi * t));
            break;
        default:
            break;
    }
}

void AnimateLayer(Transform& tr, const LayerAnim& a, float t, float phaseDeg) {
    if (a.Motion == PartMotion::None) {
        return;
    }
    glm::vec3 pos;
    glm::quat rot;
    glm::vec3 scale;
    LayerPose(a, t, phaseDeg, pos, rot, scale);
    tr.SetLocal(pos, rot, scale);
}

void ResetLayer(Transform& tr) {
    tr.SetLocal(glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f), glm::vec3(1.0f));
}

}  // namespace tarvik::ShapeAnimator
