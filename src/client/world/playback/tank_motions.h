#pragma once

#include <glm/vec3.hpp>

#include "host/async/routine.h"
#include "host/render/color.h"
#include "host/scene/ref.h"

namespace tarvik {

class EventApplier;
class TankView;
struct EffectEvent;

/// The short motions of a seat's tank that events start: falls, glides, slides, teleports, tumbles off the island
/// and arcs (relocations, hurls, tornado throws). Each start marks the seat as moving on the applier before its frame
/// routine starts on the battle world's behaviour; each routine ends with the applier's EndMotion, which releases the
/// events held for the seat meanwhile. Stopping the world's routines ends a motion where it stands (the tanks are then
/// snapped). Falls, tumbles and arcs run on the world's replay scale, glides and slides on plain game time.
namespace TankMotions {

/// Flash of a teleport.
inline constexpr Color TeleportColor{0.6f, 0.5f, 1.0f, 1.0f};
/// Text colour of hurls and tornado throws.
inline constexpr Color ThrowTextColor{0.85f, 0.95f, 1.0f, 1.0f};
/// Text colour of a tumble off the island.
inline constexpr Color FallTextColor{1.0f, 0.55f, 0.3f, 1.0f};

/// Seconds a fall of that many layers takes: clamp(max(d, 1) x 0.07 + 0.2, 0.25, 1.1), 1.6 times that under a
/// parachute.
[[nodiscard]] float FallSeconds(float layers, bool chute);
/// Height and seconds of a warp between two points.
[[nodiscard]] float WarpHeight(glm::vec3 from, glm::vec3 to);
[[nodiscard]] float WarpSeconds(float height);

/// "TankFell" with a destination: drops the tank there, with a parachute after an airbrake.
void StartFall(EventApplier& applier, const EffectEvent& e);
/// "Glided": a wingsail glide to the destination.
void StartGlide(EventApplier& applier, const EffectEvent& e);
/// "TankPushed", "TankSlid" and, with gust streaks, "TankBlown": an eased slide to the destination or else the cell.
void StartSlide(EventApplier& applier, const EffectEvent& e, bool gust);
/// "TankTeleported": vanish in a flash, reappear at the destination.
void StartTeleport(EventApplier& applier, const EffectEvent& e);
/// "TankFell" without a destination: tumbles down below the island and stays there.
void StartTumble(EventApplier& applier, const EffectEvent& e);
/// "TankRelocated": a lift, a swap or a warp, by the event's detail.
void StartRelocate(EventApplier& applier, const EffectEvent& e);
/// "TankPushed" with detail "hurl": a flipping throw to the destination or else the cell.
void StartHurl(EventApplier& applier, const EffectEvent& e);
/// "TankSlid" with detail "tornado": a spinning throw to the destination.
void StartTornadoThrow(EventApplier& applier, const EffectEvent& e);

/// The frame routines; each ends with applier.EndMotion(seat) unless stopped first.
Routine Fall(EventApplier* applier, int seat, Ref<TankView> v, glm::vec3 from, glm::vec3 to, float duration, int layers,
             bool chute);
Routine Glide(EventApplier* applier, int seat, Ref<TankView> v, glm::vec3 from, glm::vec3 to);
Routine Slide(EventApplier* applier, int seat, Ref<TankView> v, glm::vec3 from, glm::vec3 to);
Routine Teleport(EventApplier* applier, int seat, Ref<TankView> v, glm::vec3 to);
Routine Tumble(EventApplier* applier, int seat, Ref<TankView> v);
/// A trail of alpha 0 draws none.
Routine Arc(EventApplier* applier, int seat, Ref<TankView> v, glm::vec3 from, glm::vec3 to, float height,
            float duration, float spinDeg, Color trail, bool follow);

}  // namespace TankMotions
}  // namespace tarvik
