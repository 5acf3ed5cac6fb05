#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "client/services/feel/callout_feed.h"
#include "client/services/feel/callout_kind.h"
#include "client/services/feel/camera_punch.h"
#include "client/services/feel/combo_rules.h"
#include "client/services/feel/kill_feed_log.h"
#include "client/services/feel/last_shot_book.h"
#include "client/services/feel/quip_director.h"
#include "client/services/feel/replay_scan.h"
#include "client/services/feel/screen_fx_state.h"
#include "client/services/feel/tank_juice.h"
#include "client/world/fx/damage_popper.h"
#include "client/world/playback/finale_focus.h"
#include "core/hex/cell_key.h"
#include "host/app/event.h"
#include "host/render/shading/color.h"
#include "host/scene/behaviour.h"
#include "host/scene/ref.h"

namespace tarvik {

class BattleSession;
class BattleState;
class BattleWorld;
class GameCommand;
class ResolveResult;
struct EffectEvent;

/// Turns the playback of each resolved action into battle feel: shake, hit-stop, camera punch, flash and vignette,
/// the kill cam with its letterbox and finale banner, warning rings of coming impacts, tank springs and landings,
/// persona quips, callouts, damage numbers, the kill feed and vibration. One per battle world, on the world's object;
/// it follows the world's ReplayStarting and EffectPresented and the session's restarts, and announces what it does
/// through FeelSignals. The battle HUD draws its feeds through Current. "now" is unscaled time; seats are 0..7 and
/// per-seat work ignores others. Main thread.
class FeelDirector final : public Behaviour, public FinaleFocus {
public:
    /// Before the camera punch, so that a frame's grade moves the camera in the same frame.
    static constexpr int ExecutionOrder = 5;
    static constexpr int MaxSeats = 8;
    static constexpr tarvik::Color CritColor{1.0f, 0.32f, 0.25f, 1.0f};
    static constexpr tarvik::Color OverkillColor{1.0f, 0.62f, 0.2f, 1.0f};
    static constexpr tarvik::Color NearColor{1.0f, 0.92f, 0.35f, 1.0f};
    static constexpr tarvik::Color ShieldColor{0.55f, 0.85f, 1.0f, 1.0f};
    static constexpr tarvik::Color ComboColor{1.0f, 0.74f, 0.22f, 1.0f};
    static constexpr tarvik::Color ThreatColor{1.0f, 0.3f, 0.2f, 0.8f};
    /// Axial steps of the six hex directions.
    static constexpr std::array<int, 6> DirQ{1, 1, 0, -1, -1, 0};
    static constexpr std::array<int, 6> DirR{0, -1, -1, 0, 1, 1};
    /// Seconds of hit-stop per unit of strength that a disaster combo holds playback.
    static constexpr float ComboHitStop = 0.08f;
    /// Seconds of playback the kill cam may cost one action.
    static constexpr float MaxKillCamExtra = 2.5f;
    /// Warning rings one action may show.
    static constexpr int MaxTelegraphRings = 6;
    /// The action player's longest flight at normal speed.
    static constexpr float MaxFlightSeconds = 5.0f;
    /// Seconds the camera follows a dying tank that falls out of the world.
    static constexpr float PlungeSeconds = 1.2f;

    FeelDirector();
    ~FeelDirector() override;

    /// The world object's director, added when missing, bound to the world and the session; none when either is
    /// missing. Attaching again to the same world rebinds the same director.
    static FeelDirector* Attach(BattleWorld* world, const std::shared_ptr<BattleSession>& session);
    /// The director bound last; none once it is destroyed.
    [[nodiscard]] static FeelDirector* Current();

    /// None before binding and once the world is gone.
    [[nodiscard]] BattleWorld* World() const;
    /// None before binding and once the session is gone.
    [[nodiscard]] BattleSession* Session() const { return _session.lock().get(); }
    [[nodiscard]] bool KillCamOn() const { return _killCam; }
    /// While the finale kill cam runs, the projectile of the last lethal shot; else -1.
    [[nodiscard]] int FinaleProjectileId() const override;
    /// While the finale kill cam runs, the seat of the last lethal hit; else -1.
    [[nodiscard]] int FinaleTargetSeat() const override;

    /// The feeds the HUD draws; made once, never replaced.
    CalloutFeed Callouts;
    KillFeedLog KillFeed;
    DamagePopper Popper;
    QuipDirector Quips;
    ScreenFxState ScreenFx;
    LastShotBook LastShots;
    ThreatBoard Threats;

    /// The current action's pre-scan, for tests and the scenario runner.
    [[nodiscard]] const ReplayScan& Scan() const { return _scan; }
    /// An action is being played back.
    [[nodiscard]] bool ActionLive() const { return _actionLive; }
    /// Hit-stop seconds granted in this action.
    [[nodiscard]] float HitStopSpent() const { return _hitStopSpent; }
    /// Seconds of playback lost to the kill cam in this action.
    [[nodiscard]] float KillCamExtra() const { return _killCamExtra; }
    /// The fast-forward scale of this action: 1, 1.5 or 2.
    [[nodiscard]] float FastForward() const { return _ffScale; }
    /// A seat's hit points as playback shows them; 0 outside 0..7.
    [[nodiscard]] int HpOf(int seat) const;
    /// The seat's tank springs; none outside 0..7 or without a tank view.
    [[nodiscard]] TankJuice* Juice(int seat) const;

protected:
    void Update() override;
    /// Grades the frame's impacts once every update and routine of the frame has run.
    void LateUpdate() override;
    void OnDestroy() override;

private:
    // Binding and seats.
    void Bind(BattleWorld& world, const std::shared_ptr<BattleSession>& session);
    void Unbind();
    void OnRestarted();
    void ClearAll();
    void RefreshSeats();
    /// The seats' display names in the current language.
    void NameSeats();
    void RefreshPoses(const BattleState* state);
    [[nodiscard]] static int OpenSides(const BattleState& state, const CellKey& support);
    void ResetAllPoses();

    // Actions.
    void OnReplayStarting(const ResolveResult& r, const GameCommand& command);
    void FinishAction(const BattleState* shown, bool atEnd);
    void BeginTiming();
    void ResetTiming();
    [[nodiscard]] float FastForwardScale() const;
    [[nodiscard]] bool SlowMotionFair() const;
    void OnPresented(const EffectEvent& e);
    void FireHits(const EffectEvent& e);
    void Push(CalloutKind kind, int seat, int step);
    void Say(int seat, QuipTrigger trigger);

    // Grading.
    void FlushBucket();
    void ApplyGrade(int grade, glm::vec3 pos, bool direct);
    void GrantHitStop(float seconds, float now);

    // Reactions.
    void FiredJuice(int seat, bool heavy);
    void OnExploded(const EffectEvent& e);
    void NearMissFx(int seat, const CellKey& impact);
    void OnDamaged(const EffectEvent& e, int src, float now);
    void DirectFlash(int seat);
    void OnEliminated(const EffectEvent& e, int src, float now);
    void OnShieldAbsorbed(const EffectEvent& e, float now);
    void OnCombo(const EffectEvent& e, float now);

    // Kill cam, landings, telegraphs and finale.
    void UpdateKillCam(float dt, float now);
    void SetKillCam(bool on);
    void OnFell(const EffectEvent& e, float now);
    void AddLanding(int seat, int layers, bool chute, float seconds, bool scaled);
    void UpdateLandings(float dt);
    void UpdateTelegraph(float now);
    void MarkThreats(const ReplayScan::Impact& impact, float until);
    [[nodiscard]] std::string FinaleLine() const;
    void CelebrateWinners(const BattleState* state);

    // Seat helpers.
    [[nodiscard]] bool IsLocalSeat(int seat) const;
    [[nodiscard]] bool IsAi(int seat) const;
    [[nodiscard]] bool Allies(int a, int b) const;
    [[nodiscard]] std::string NameOf(int seat) const;
    [[nodiscard]] tarvik::Color ColorOf(int seat) const;
    [[nodiscard]] glm::vec3 Anchor(int seat) const;
    [[nodiscard]] CameraPunch* Punch() const;

    // The impact bucket of the current frame.
    bool _bBlast = false;
    bool _bDirect = false;
    glm::vec3 _bPos{0.0f};
    int _bRadius = 0;
    int _bCells = 0;
    int _bDamage = 0;
    int _bFall = 0;
    int _bKills = 0;

    uint64_t _nearFired = 0;
    std::array<int, MaxSeats> _shield{};
    bool _killCam = false;
    bool _slowOk = true;
    float _killCamScale = 0.3f;
    float _killCamExtra = 0.0f;
    bool _finaleShown = false;
    int _plungeSeat = -1;
    float _plungeUntil = 0.0f;
    float _hitStopSpent = 0.0f;
    float _tps = 30.0f;
    float _speed = 1.0f;
    int _rings = 0;
    uint64_t _threatSeen = 0;
    std::array<float, MaxSeats> _landLeft{};
    std::array<int, MaxSeats> _landLayers{};
    std::array<bool, MaxSeats> _landChute{};
    std::array<bool, MaxSeats> _landScaled{};
    std::array<int, MaxSeats> _closeLanding{};

    ReplayScan _scan;
    std::vector<CalloutHit> _hits;
    std::array<int, MaxSeats> _hp{};
    std::array<int, MaxSeats> _overkill{};
    std::array<std::optional<std::string>, MaxSeats> _lastDamage{};
    std::array<Ref<TankJuice>, MaxSeats> _juice{};
    std::vector<std::string> _names;
    int _namesVersion = -1;
    std::vector<tarvik::Color> _colors;
    Ref<CameraPunch> _punch;
    SourceCursor _cursor{-1};
    bool _actionLive = false;
    int _presented = 0;
    int _total = 0;
    int64_t _version = 0;
    int _turn = 0;
    float _ffScale = 1.0f;
    bool _hapticFired = false;
    bool _hapticHit = false;

    Ref<Behaviour> _world;
    std::weak_ptr<BattleSession> _session;
    Subscription _replayStarting;
    Subscription _presentedSub;
    Subscription _restarted;
};

}  // namespace tarvik
