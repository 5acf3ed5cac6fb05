#pragma once

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/vec3.hpp>

#include "core/hex/cell_key.h"
#include "core/projectiles/projectile_trace.h"
#include "host/app/event.h"
#include "host/scene/behaviour.h"
#include "host/scene/ref.h"

namespace tarvik {

class AmbienceDirector;
class BattleWorld;
class GameCommand;
class LoopVoice;
class MusicDirector;
class ResolveResult;
class SfxDirector;
enum class SfxId;
struct EffectEvent;

/// Gives every presented battle event its sound. Attached to the battle world being shown, it learns each action's
/// weapon, traces and the materials of the cells it will touch when playback starts, then routes each presented
/// event to a sound placed in the world; world events also go to the ambience, blasts and kills to the music. A
/// looped grain voice follows how many cells slide each frame. Main thread only.
class SfxRouter {
public:
    SfxRouter(SfxDirector& sfx, MusicDirector& music, AmbienceDirector& amb, LoopVoice& grain);
    ~SfxRouter();
    SfxRouter(const SfxRouter&) = delete;
    SfxRouter& operator=(const SfxRouter&) = delete;

    /// Follows a battle world (none detaches); nothing when it is the one already attached.
    void Attach(BattleWorld* world);
    /// Stops following the world (which may be gone already) and silences the grain voice.
    void Detach();
    [[nodiscard]] BattleWorld* World() const;

    void OnReplayStarting(const ResolveResult* result, const GameCommand* command);
    void OnEffect(const EffectEvent* e);
    void OnDirtLanded(CellKey cell);
    /// Once a frame; sfxBus is the volume of the game-sound bus.
    void Update(float dt, float sfxBus);

    /// The family of the projectile's weapon ("blast" when unknown); weaponId receives the weapon.
    [[nodiscard]] std::string FamilyOf(int projectileId, std::optional<std::string>& weaponId) const;
    /// None for a negative id; the action's weapon without traces or without a trace naming one.
    [[nodiscard]] static std::optional<std::string> WeaponFor(int projectileId,
                                                              const std::optional<std::string>& actionWeapon,
                                                              const std::vector<ProjectileTrace>* traces);
    /// The last sample of the projectile's first non-empty trace, in scene coordinates.
    static bool TryEndPosition(int projectileId, const std::vector<ProjectileTrace>* traces, glm::vec3& position);
    [[nodiscard]] glm::vec3 CellPos(const std::optional<CellKey>& c) const;
    [[nodiscard]] glm::vec3 TankPos(int seat, const std::optional<CellKey>& fallback) const;
    /// The camera rig's focus point; the origin without world or rig.
    [[nodiscard]] glm::vec3 ListenerPos() const;
    /// The material sound captured for the cell when the action started; `MatEarth` otherwise.
    [[nodiscard]] SfxId MaterialAt(const std::optional<CellKey>& c) const;
    void OnEliminated(const EffectEvent& e);

    /// Level of the grain loop, 0..1.
    [[nodiscard]] float GrainLevel() const { return _grainLevel; }
    [[nodiscard]] int Kills() const { return _kills; }
    [[nodiscard]] const std::optional<std::string>& ActionWeapon() const { return _actionWeapon; }

private:
    void RouteEvent(const EffectEvent& e);

    SfxDirector& _sfx;
    MusicDirector& _music;
    AmbienceDirector& _amb;
    LoopVoice& _grain;
    std::unordered_map<CellKey, SfxId> _materials;
    std::unordered_map<std::string, std::string> _families;
    // Held as a behaviour so that this header needs no world header; World() casts.
    Ref<Behaviour> _world;
    Subscription _effectSub;
    Subscription _replaySub;
    Subscription _dirtSub;
    // The current action's traces, copied: the result may be gone before the last event is presented.
    std::vector<ProjectileTrace> _traceList;
    bool _hasTraces = false;
    std::optional<std::string> _actionWeapon;
    int _actionSeat = -1;
    int _kills = 0;
    bool _keelSound = false;
    bool _waveSound = false;
    int _movedThisFrame = 0;
    float _grainLevel = 0.0f;
};

}  // namespace tarvik
