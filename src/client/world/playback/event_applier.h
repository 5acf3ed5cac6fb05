#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include <glm/vec3.hpp>

#include "core/contracts/effect_event.h"
#include "core/env/state/sky.h"
#include "core/hex/cell_key.h"
#include "core/projectiles/projectile_trace.h"
#include "host/render/shading/color.h"

namespace tarvik {

class BattleWorld;
class WeaponFx;
class TankView;
struct ActionResolved;

/// Starts the tank motions of effect events: falls, glides, slides, teleports, tumbles, relocations, hurls and tornado
/// throws. The tank motions implement it and are handed to the applier with `EventApplier::SetMotions`. Each start
/// marks the seat with `EventApplier::MarkFalling` before its frame routine starts (only when the motion really
/// starts) and the routine ends with `EventApplier::EndMotion`.
class TankMotionStarter {
public:
    virtual ~TankMotionStarter() = default;
    /// "TankFell" with a target cell.
    virtual void StartFall(const EffectEvent& e) = 0;
    /// "Glided".
    virtual void StartGlide(const EffectEvent& e) = 0;
    /// "TankPushed" and "TankSlid" (gust off), "TankBlown" (gust on).
    virtual void StartSlide(const EffectEvent& e, bool gust) = 0;
    /// "TankTeleported".
    virtual void StartTeleport(const EffectEvent& e) = 0;
    /// "TankFell" without a target cell: off the island.
    virtual void StartTumble(const EffectEvent& e) = 0;
    /// "TankRelocated".
    virtual void StartRelocate(const EffectEvent& e) = 0;
    /// "TankPushed" with detail "hurl".
    virtual void StartHurl(const EffectEvent& e) = 0;
    /// "TankSlid" with detail "tornado".
    virtual void StartTornadoThrow(const EffectEvent& e) = 0;
};

/// Turns each effect event of a played-back action into visible changes of the battle scene (terrain cells set,
/// damaged, moved or grown; tanks shaken, eliminated or set in motion; environment views updated; particles, rings,
/// lines, camera shakes and floating texts), then publishes it through `BattleWorld::PresentEffect`. It never changes
/// game state. Events of a seat whose tank is in motion are held back, and shown and published when the motion ends.
/// One per battle world, made and driven by the action player. Main thread only.
class EventApplier {
public:
    static constexpr std::string_view StackedCombo = "stacked_disaster";
    static constexpr Color ComboTagColor{1.0f, 0.78f, 0.3f, 1.0f};
    static constexpr Color StackTagColor{0.55f, 0.9f, 1.0f, 1.0f};
    static constexpr Color WarpColor{0.7f, 0.5f, 1.0f, 1.0f};
    /// Added cells of one action shown growing; the rest appear at once.
    static constexpr int MaxGrown = 24;

    explicit EventApplier(BattleWorld& world);
    ~EventApplier();
    EventApplier(const EventApplier&) = delete;
    EventApplier& operator=(const EventApplier&) = delete;

    /// Binds the action and the traces about to be played (either may be absent or empty; the traces are copied) and
    /// forgets the per-playback memory: moving seats, airbrakes, combination powers, grown cells, the water flag and
    /// every held event (the held lists stay, empty). The landslide and rain-out memories are kept.
    void Reset(std::shared_ptr<const ActionResolved> action, std::span<const ProjectileTrace> traces);
    /// The same with neither an action nor traces; drops held events without publishing them.
    void Reset();

    /// Shows the event now and publishes it, or holds it while its seat is in motion and the kind waits for that.
    void Apply(const EffectEvent& e);
    /// Publishes, without showing, every event still held, seat list by seat list in the order the lists were made.
    void PresentHeld();
    /// Whether any seat's tank is in a motion started here.
    [[nodiscard]] bool AnyFalling() const { return !_falling.empty(); }
    /// The per-weapon reactions; the action player also plays each shell's end effect through it.
    [[nodiscard]] WeaponFx& Weapons() const { return *_fx; }
    /// The kinds that wait while their seat is in motion.
    [[nodiscard]] static bool HeldWhileFalling(std::string_view kind);

    /// Who starts the tank motions; none makes motion events claim and show nothing. Not owned.
    void SetMotions(TankMotionStarter* motions) { _motions = motions; }
    [[nodiscard]] TankMotionStarter* Motions() const { return _motions; }

    // For the tank motions.
    /// Called when a seat's motion ends: the seat stops moving and its held events are applied in order.
    void EndMotion(int seat);
    /// Marks the seat as moving; its held kinds wait from now on.
    void MarkFalling(int seat) { _falling.insert(seat); }
    [[nodiscard]] bool IsFalling(int seat) const { return _falling.contains(seat); }
    /// Whether the seat had consumed an airbrake while not falling; the mark is removed.
    bool TakeAirbrake(int seat) { return _airbrake.erase(seat) > 0; }
    void StartFall(const EffectEvent& e);
    void StartGlide(const EffectEvent& e);
    void StartSlide(const EffectEvent& e, bool gust);
    void StartTeleport(const EffectEvent& e);
    void StartTumble(const EffectEvent& e);
    void StartRelocate(const EffectEvent& e);
    void StartHurl(const EffectEvent& e);
    void StartTornadoThrow(const EffectEvent& e);

    // Shared operations.
    [[nodiscard]] BattleWorld& World() const { return _w; }
    /// A text floating half a unit above the seat's tank; nothing without a tank view.
    void TankText(int seat, std::string text, Color colour);
    /// Centre of the cell's prism in scene space.
    [[nodiscard]] glm::vec3 Center(const CellKey& cell) const;
    /// Centre of the cell's top face in scene space.
    [[nodiscard]] glm::vec3 TopFace(const CellKey& cell) const;
    /// The hex radius in scene units.
    [[nodiscard]] float Hex() const;
    /// Sets the cell to the material (keeping its object id) with a glow burst; nothing for an empty material.
    /// Durability 0 takes the catalogue's.
    void Transform(const CellKey& cell, std::optional<std::string_view> material, int durability, Color flash);
    /// Lifts the event's cell out of the terrain and sends it to its target cell as a moving proxy.
    void MoveCell(const EffectEvent& e, bool roll, float seconds);
    /// The weapon of the projectile's trace, else of the first trace; none without traces.
    [[nodiscard]] std::optional<std::string_view> WeaponOf(int projectileId) const;
    /// The scene point of the projectile's last recorded sample.
    [[nodiscard]] std::optional<glm::vec3> LastPositionOf(int projectileId) const;
    /// The last step of the projectile's flight (not normalised); zero with fewer than two samples.
    [[nodiscard]] glm::vec3 LastDirectionOf(int projectileId) const;

private:
    /// A held event, copied, and the same event in the current action's list when it came from there: released
    /// and published events keep their identity for the subscribers that match events by address.
    struct Held {
        EffectEvent Event;
        const EffectEvent* Original = nullptr;
    };
    struct HeldList {
        int Seat = 0;
        std::vector<Held> Events;
    };

    void Defer(const EffectEvent& e);
    void ReleaseDeferred(int seat);
    /// The event at that address in the current action's list; none for an event from elsewhere.
    [[nodiscard]] const EffectEvent* InAction(const EffectEvent& e) const;
    void Show(const EffectEvent& e);
    [[nodiscard]] const ProjectileTrace* TraceOf(int projectileId) const;
    [[nodiscard]] TankView* TankOf(int seat) const;
    [[nodiscard]] Color SideColorAt(const CellKey& cell) const;

    // Shot and terrain events.
    bool ShowOwn(const EffectEvent& e);
    void RemoveCell(const EffectEvent& e);
    void AddCell(const EffectEvent& e);
    [[nodiscard]] std::optional<int> DirtRainStart(const EffectEvent& e) const;
    void Eliminate(int seat, std::string_view reason);

    // Environment events.
    bool ShowEnv(const EffectEvent& e);
    void Strike(const EffectEvent& e);
    void Quake(const CellKey& epicentre, int radius, bool aftershock, bool shell);
    void QuakeSurfaceCracks(const CellKey& epicentre, int radius, bool aftershock);
    void BurnOut(const CellKey& cell, std::string_view detail);
    void Water(const EffectEvent& e);
    void EnvironmentDamageFx(const EffectEvent& e, TankView& tank);

    // Items, shields, hazards and charges.
    bool ShowItem(const EffectEvent& e);
    void ItemUsed(int seat, TankView* view, std::string_view item);
    [[nodiscard]] int PlantedChargeId(const CellKey& host, int fuseTurn) const;
    [[nodiscard]] int FuseAt(const CellKey& host) const;
    [[nodiscard]] std::optional<glm::vec3> ImpactOf(const EffectEvent& e) const;

    // Second-generation events.
    bool ShowV3(const EffectEvent& e);
    void Combo(const EffectEvent& e);
    void ComboGlow(glm::vec3 at);
    [[nodiscard]] glm::vec3 GroundAt(const CellKey& cell) const;
    void StatusFx(const EffectEvent& e);
    [[nodiscard]] static std::string StatusLabel(std::string_view kind);
    void LocalWeather(const EffectEvent& e);
    void MudFlow(const EffectEvent& e);
    void Mud(glm::vec3 at, int count);
    void Steam(glm::vec3 at, int count);
    void Doused(const EffectEvent& e);
    void Embers(glm::vec3 from, glm::vec3 to);
    void StormCloud(glm::vec3 ground);
    void Tether(const EffectEvent& e);
    void SlideCause(const EffectEvent& e);
    [[nodiscard]] static std::optional<std::string> SlideText(std::string_view detail);
    void ShellImpactV3(std::string_view weaponId, glm::vec3 at);
    void FloodPlume(glm::vec3 at, float hex);
    [[nodiscard]] glm::vec3 Bed(const CellKey& cell) const;

    BattleWorld& _w;
    std::unique_ptr<WeaponFx> _fx;
    TankMotionStarter* _motions = nullptr;
    std::set<int> _falling;
    std::set<int> _airbrake;
    /// Held events per seat; a seat's list is made on its first held event and kept, so the order is that of making.
    std::vector<HeldList> _deferred;
    std::unordered_map<int, int> _disasterPower;
    std::vector<ProjectileTrace> _traces;
    std::shared_ptr<const ActionResolved> _action;
    int _grown = 0;
    bool _waterShown = false;
    // Held as owners so that a later action at a reused address never passes for the one the text was shown for.
    std::shared_ptr<const ActionResolved> _mudslideFor;
    std::shared_ptr<const ActionResolved> _dousedFor;
};

/// Parsers of event details, locale-free.
namespace EventDetail {

/// The decimal integer in the text (optional sign, surrounding blanks allowed), else the fallback.
[[nodiscard]] int ParseInt(std::string_view s, int fallback);
/// The sky whose name equals the text; clear when none does.
[[nodiscard]] Sky ParseSky(std::string_view name);
/// The text after the first ">", or the whole text without one; none for an empty text.
[[nodiscard]] std::optional<std::string_view> After(std::string_view detail);
/// Trunk height of a felled tree: 4 for "tree.l", 3 for "tree.m", else 2.
[[nodiscard]] int TrunkLayers(std::string_view type);
/// Id and kind of a local weather detail "id:kind"; the id is -1 when it does not parse.
[[nodiscard]] std::pair<int, std::string_view> LocalWeatherIdKind(std::string_view detail);

}  // namespace EventDetail
}  // namespace tarvik
