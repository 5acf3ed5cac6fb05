#pragma once

#include <glm/vec3.hpp>

#include "client/world/playback/event_applier.h"
#include "host/async/routine.h"
#include "host/render/shading/color.h"
#include "host/scene/ref.h"

namespace tarvik {

class TankView;
struct EffectEvent;

/// The short motions of a seat's tank that events start: falls, glides, slides, teleports, tumbles off the island
/// and arcs (relocations, hurls, tornado throws). Each start marks the seat as moving on the applier before its frame
/// routine starts on the battle world's behaviour; each routine ends with the applier's EndMotion, which releases the
/// events held for the seat meanwhile. Stopping the world's routines ends a motion where it stands (the tanks are then
/// snapped). Falls, tumbles and arcs run on the world's replay scale, glides and slides on plain game time. Made by
/// the action player beside its applier, which it serves. Main thread only.
class TankMotions final : public TankMotionStarter {
public:
    /// Flash of a teleport.
    static constexpr Color TeleportColor{0.6f, 0.5f, 1.0f, 1.0f};
    /// Text colour of hurls and tornado throws.
    static constexpr Color ThrowTextColor{0.85f, 0.95f, 1.0f, 1.0f};
    /// Text colour of a tumble off the island.
    static constexpr Color FallTextColor{1.0f, 0.55f, 0.3f, 1.0f};

    explicit TankMotions(EventApplier& applier);

    /// Seconds a fall of that many layers takes: clamp(max(d, 1) x 0.07 + 0.2, 0.25, 1.1), 1.6 times that under a
    /// parachute.
    [[nodiscard]] static float FallSeconds(float layers, bool chute);
    /// Height and seconds of a warp between two points.
    [[nodiscard]] static float WarpHeight(glm::vec3 from, glm::vec3 to);
    [[nodiscard]] static float WarpSeconds(float height);

    void StartFall(const EffectEvent& e) override;
    void StartGlide(const EffectEvent& e) override;
    void StartSlide(const EffectEvent& e, bool gust) override;
    void StartTeleport(const EffectEvent& e) override;
    void StartTumble(const EffectEvent& e) override;
    void StartRelocate(const EffectEvent& e) override;
    void StartHurl(const EffectEvent& e) override;
    void StartTornadoThrow(const EffectEvent& e) override;

    /// The frame routines; each ends with the applier's EndMotion(seat) unless stopped first.
    Routine Fall(int seat, Ref<TankView> v, glm::vec3 from, glm::vec3 to, float duration, int layers, bool chute);
    Routine Glide(int seat, Ref<TankView> v, glm::vec3 from, glm::vec3 to);
    Routine Slide(int seat, Ref<TankView> v, glm::vec3 from, glm::vec3 to);
    Routine Teleport(int seat, Ref<TankView> v, glm::vec3 to);
    Routine Tumble(int seat, Ref<TankView> v);
    /// A trail of alpha 0 draws none.
    Routine Arc(int seat, Ref<TankView> v, glm::vec3 from, glm::vec3 to, float height, float duration, float spinDeg,
                Color trail, bool follow);

private:
    void Run(Routine routine);

    EventApplier* _applier;
};

}  // namespace tarvik
