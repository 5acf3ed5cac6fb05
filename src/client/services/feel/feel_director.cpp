/*
 * Reacts to the playback of one battle action at a time. The start of a replay scans the action,
 * works out its callouts and resets the per-action counters; each presented effect then goes to
 * its reaction, which may add to the impact bucket of the frame, and releases the callouts tied to
 * it. Update sets the playback speed and ticks the feeds, and LateUpdate turns the bucket into a
 * single grade for shake, hit-stop, punch and screen effects. Effects count only while an action
 * is live, so the start handler must run before them, and restarts, new bindings and action ends
 * all pass through the same timing reset.
 */
#include "client/services/feel/feel_director.h"

#include <algorithm>

#include "client/match/session/battle_driver.h"
#include "client/match/session/battle_session.h"
#include "client/match/session/remote_battle.h"
#include "client/services/archive/chronicle_data.h"
#include "client/services/archive/match_chronicle.h"
#include "client/services/feel/callout_texts.h"
#include "client/services/feel/feel_settings.h"
#include "client/services/feel/feel_signals.h"
#include "client/services/feel/haptic_feedback.h"
#include "client/services/feel/impact_grader.h"
#include "client/services/texts/texts.h"
#include "client/ui/kit/literal_text.h"
#include "client/ui/kit/seat_colors.h"
#include "client/ui/loc/loc.h"
#include "client/world/camera/camera_rig.h"
#include "client/world/fx/fx_quality.h"
#include "client/world/fx/weapon_styles.h"
#include "client/world/scene/battle_world.h"
#include "client/world/terrain/tank_view.h"
#include "core/battle/resolver/resolve_result.h"
#include "core/battle/state/battle_state.h"
#include "core/contracts/action_resolved.h"
#include "core/contracts/effect_event.h"
#include "core/contracts/effect_kinds.h"
#include "core/rules/ruleset.h"
#include "host/app/time.h"
#include "host/scene/scene_object.h"

namespace tarvik {

namespace {

// The director bound last. It is a plain pointer without ownership, so both OnDestroy and the
// destructor clear it, and only when it still names the director going away.
FeelDirector* g_current = nullptr;

// Guards the per-seat arrays: seats 0 to 7 pass, while -1 for nature and anything from 8 up do
// not.
bool InSeats(int seat) {
    return seat >= 0 && seat < FeelDirector::MaxSeats;
}

/// Each channel moved that share of the way to 1.
tarvik::Color Lighten(const tarvik::Color& c, float share) {
    // With share 0.2 a channel of 0.5 becomes 0.6 and one of 1.0 stays as it is. Alpha is raised
    // in the same way.
    return {c.R + (1.0f - c.R) * share, c.G + (1.0f - c.G) * share, c.B + (1.0f - c.B) * share,
            c.A + (1.0f - c.A) * share};
}

// Searches by the seat number stored in the tank, not by its place in the list. The result points
// into the state, so it is valid only as long as that state lives and its tank list is not
// changed.
const TankState* TankOf(const BattleState& state, int seat) {
    for (const TankState& tank : state.Tanks) {
        if (tank.Seat == seat) {
            return &tank;
        }
    }
    return nullptr;
}

}  // namespace

FeelDirector::FeelDirector() {
    _hits.reserve(8);
}

// A director bound later may already have taken over as current; the check keeps this one from
// switching off the damage numbers of its successor.
FeelDirector::~FeelDirector() {
    if (g_current == this) {
        g_current = nullptr;
        DamagePopper::Active = false;
    }
}

// Reuses a director already on the world's object, so attaching a new session to the same world
// keeps the feeds and their addresses. The settings are loaded again on each successful attach.
FeelDirector* FeelDirector::Attach(BattleWorld* world, const std::shared_ptr<BattleSession>& session) {
    if (world == nullptr || session == nullptr) {
        return nullptr;
    }
    FeelSettings::Load();
    FeelDirector* director = world->Object().Get<FeelDirector>();
    if (director == nullptr) {
        director = &world->Object().Add<FeelDirector>();
    }
    director->Bind(*world, session);
    return director;
}

FeelDirector* FeelDirector::Current() {
    return g_current;
}

// The cast holds because Bind is the only place that sets the reference, and it stores a
// BattleWorld.
BattleWorld* FeelDirector::World() const {
    return static_cast<BattleWorld*>(_world.Get());
}

// Both conditions matter: a finale found by the scan gives no projectile until the kill cam really
// runs, and a kill cam for an ordinary kill gives none either.
int FeelDirector::FinaleProjectileId() const {
    return _killCam && _scan.Finale ? _scan.LastLethalProjectileId : -1;
}

int FeelDirector::FinaleTargetSeat() const {
    return _killCam && _scan.Finale ? _scan.LastLethalSeat : -1;
}

int FeelDirector::HpOf(int seat) const {
    return InSeats(seat) ? _hp[static_cast<size_t>(seat)] : 0;
}

TankJuice* FeelDirector::Juice(int seat) const {
    return InSeats(seat) ? _juice[static_cast<size_t>(seat)].Get() : nullptr;
}

CameraPunch* FeelDirector::Punch() const {
    return _punch.Get();
}

// --- Binding ---

void FeelDirector::Bind(BattleWorld& world, const std::shared_ptr<BattleSession>& session) {
    // Drops the old subscriptions first; otherwise binding again would leave handlers on the
    // former world or session until each token is replaced.
    Unbind();
    _world = &world;
    _session = session;
    _replayStarting = world.ReplayStarting.Subscribe(
        [this](const ResolveResult& r, const GameCommand& command) { OnReplayStarting(r, command); });
    _presentedSub = world.EffectPresented.Subscribe([this](const EffectEvent& e) { OnPresented(e); });
    _restarted = session->Restarted.Subscribe([this] { OnRestarted(); });
    _punch = CameraPunch::Ensure(world.Rig());
    g_current = this;
    DamagePopper::Active = true;
    // Clearing comes before the refresh: it resets the poses of the springs held so far, and the
    // refresh then replaces those references and sets the poses from the new state.
    ClearAll();
    RefreshSeats();
}

void FeelDirector::Unbind() {
    // The tokens outlive their sources: a world or session freed first leaves nothing to remove.
    _replayStarting.Reset();
    _presentedSub.Reset();
    _restarted.Reset();
}

void FeelDirector::OnDestroy() {
    Unbind();
    // Listeners are told of the end only if a kill cam was running, so the flag is read here
    // before it is cleared below.
    if (_killCam) {
        FeelSignals::RaiseKillCam(false);
    }
    _killCam = false;
    if (CameraPunch* punch = Punch()) {
        punch->Clear();
    }
    FeelSignals::SetReplayScale(1.0f);
    if (g_current == this) {
        g_current = nullptr;
        DamagePopper::Active = false;
    }
}

void FeelDirector::OnRestarted() {
    ClearAll();
    RefreshSeats();
}

// Empties the feeds and drops the live action without finishing it: no winners are celebrated and
// no poses are taken from a state. Effects still arriving are ignored until the next replay start.
void FeelDirector::ClearAll() {
    Callouts.Clear();
    KillFeed.Clear();
    Popper.Clear();
    Quips.Clear();
    ScreenFx.Clear();
    LastShots.Clear();
    Threats.Clear();
    _scan.Clear();
    _hits.clear();
    _actionLive = false;
    ResetTiming();
    ResetAllPoses();
}

void FeelDirector::ResetAllPoses() {
    for (const Ref<TankJuice>& juice : _juice) {
        if (TankJuice* springs = juice.Get()) {
            springs->ResetPose();
        }
    }
}

void FeelDirector::RefreshSeats() {
    BattleSession* session = Session();
    BattleWorld* world = World();
    const BattleState* state = session != nullptr ? session->State().get() : nullptr;
    NameSeats();
    _colors.clear();
    if (session != nullptr && state != nullptr) {
        _colors = SeatColors::Build(*state);
    }
    for (int seat = 0; seat < MaxSeats; ++seat) {
        TankView* view = world != nullptr ? world->Tank(seat) : nullptr;
        // Each of the eight slots is assigned, also with a null view, so none keeps springs from
        // an earlier binding.
        _juice[static_cast<size_t>(seat)] = TankJuice::Ensure(view);
    }
    RefreshPoses(state);
}

// Sets the resting look of the tanks from a state. A null state leaves the poses as they are, and
// a dead tank gets both signs switched off.
void FeelDirector::RefreshPoses(const BattleState* state) {
    if (state == nullptr) {
        return;
    }
    for (const TankState& tank : state->Tanks) {
        TankJuice* springs = Juice(tank.Seat);
        if (springs == nullptr) {
            continue;
        }
        // The flag shows at 10 hit points and below; at 11 it is off.
        springs->SetFlag(tank.Alive && tank.Hp <= 10);
        // Three or more of the six sides must be open before the tank teeters.
        springs->SetTeeter(tank.Alive && OpenSides(*state, tank.Support) > 2);
    }
}

// Counts the hex neighbours with no ground at the height of the supporting cell or one layer
// below. For a support on layer 5, a neighbour solid on layer 4 is a mere step and counts as
// closed; one whose highest solid cell is on layer 3 counts as open.
int FeelDirector::OpenSides(const BattleState& state, const CellKey& support) {
    int open = 0;
    for (size_t d = 0; d < DirQ.size(); ++d) {
        int q = support.Q + DirQ[d];
        int r = support.R + DirR[d];
        if (!state.Terrain.IsSolid(q, r, support.Layer) && !state.Terrain.IsSolid(q, r, support.Layer - 1)) {
            ++open;
        }
    }
    return open;
}

// --- Actions ---

void FeelDirector::OnReplayStarting(const ResolveResult& r, const GameCommand& command) {
    BattleSession* session = Session();
    if (session == nullptr) {
        return;
    }
    // Held for the whole start: the session's previous state may be replaced by a handler later on.
    std::shared_ptr<BattleState> before = session->PreviousState();
    // The former action was still live when this one began. It must be closed before the counters
    // below are overwritten, since FinishAction compares the old presented count with the old
    // total. Winners are not celebrated on this path.
    if (_actionLive) {
        FinishAction(before.get(), false);
    }
    // Without an event there is nothing to follow: the action stays not live, and OnPresented
    // ignores whatever arrives.
    if (r.Event == nullptr) {
        return;
    }
    const ActionResolved& action = *r.Event;
    // The scan must come before the timing and speed choices below, which read its last tick,
    // actor and damage.
    _scan.Scan(&r, &command, before.get());
    _version = action.Version;
    _turn = action.TurnNo;
    _hapticFired = false;
    _hapticHit = false;
    _presented = 0;
    _total = static_cast<int>(action.OrderedEffects.size());
    // The chronicle has not yet recorded this action: its round data is the round as it stood before it.
    const ChronicleData* round = MatchChronicle::Round();
    const bool firstKillDone = round != nullptr && round->TotalKills > 0;
    const std::vector<int>* lastDamagedBy = round != nullptr ? &round->LastDamagedBy : nullptr;
    // The callouts are all decided up front, but each waits in the list until the effect it points
    // at is presented. Those pointers refer to the events of this very action.
    ComboRules::Evaluate(&action, before.get(), firstKillDone, lastDamagedBy, _hits);
    for (int seat = 0; seat < MaxSeats; ++seat) {
        const TankState* tank = before != nullptr ? TankOf(*before, seat) : nullptr;
        auto i = static_cast<size_t>(seat);
        // Playback starts from the values before the action, so the shown numbers do not give away
        // the result. A seat without a tank, or a missing earlier state, starts at 0.
        _hp[i] = tank != nullptr ? tank->Hp : 0;
        _shield[i] = tank != nullptr ? tank->ShieldHp : 0;
        _overkill[i] = 0;
        _lastDamage[i].reset();
    }
    // A fresh cursor for each action, since the source of an event depends on the events stepped
    // before it.
    _cursor = SourceCursor(action.Seat);
    Popper.BeginAction();
    BeginTiming();
    _ffScale = FastForwardScale();
    _slowOk = SlowMotionFair();
    // Set last, once the counters, hits and speeds all belong to the new action.
    _actionLive = true;
}

void FeelDirector::BeginTiming() {
    ResetTiming();
    BattleWorld* world = World();
    // Fallback of 30 ticks a second for a world without rules or with a tick length that is not
    // positive, which also avoids a division by zero below.
    _tps = 30.0f;
    if (world != nullptr && world->RulesPtr() != nullptr && world->Rules().TickSeconds > 0.0) {
        _tps = 1.0f / static_cast<float>(world->Rules().TickSeconds);
    }
    // Estimates how much faster than normal a long flight plays. At 30 ticks a second the limit of
    // 5 seconds is 150 ticks, so an action ending at tick 300 gives 2, while one ending at tick 90
    // stays at 1.
    _speed = std::max(1.0f, static_cast<float>(_scan.LastTick) / (_tps * MaxFlightSeconds));
}

// Returns the kill cam, hit-stop budget, rings, landings and playback speed to rest. It runs when
// an action starts, when it finishes and when everything is cleared, so nothing is carried into
// the next action.
void FeelDirector::ResetTiming() {
    SetKillCam(false);
    _killCamExtra = 0.0f;
    _finaleShown = false;
    _plungeUntil = 0.0f;
    _hitStopSpent = 0.0f;
    _plungeSeat = -1;
    _rings = 0;
    _threatSeen = 0;
    _nearFired = 0;
    _landLeft.fill(0.0f);
    _closeLanding.fill(0);
    ScreenFx.LetterboxTarget = 0.0f;
    if (BattleWorld* world = World()) {
        world->ReplayScale = 1.0f;
    }
    FeelSignals::SetReplayScale(1.0f);
}

float FeelDirector::FastForwardScale() const {
    BattleSession* session = Session();
    if (session == nullptr || session->Driver() != nullptr) {
        return 1.0f;
    }
    if (_scan.Actor < 0 || !session->IsAiSeat(_scan.Actor)) {
        return 1.0f;
    }
    for (int seat = 0; seat < MaxSeats; ++seat) {
        if (_scan.Damaged(seat) && !session->IsAiSeat(seat)) {
            return 1.0f;
        }
    }
    return _scan.TotalDamage <= 0 ? 2.0f : 1.5f;
}

// Decides whether hit-stop may be granted in this action. Battles without a remote driver always
// allow it.
bool FeelDirector::SlowMotionFair() const {
    BattleSession* session = Session();
    const auto* online = session != nullptr ? dynamic_cast<const IRemoteBattle*>(session->Driver()) : nullptr;
    if (online == nullptr) {
        return true;
    }
    // Catching up with the server must not be slowed, nor may slow motion eat into the player's own turn.
    if (!online->HasClient() || online->QueuedSteps() > 0) {
        return false;
    }
    const std::shared_ptr<BattleState> state = session->State();
    // While the match runs, slow motion is fair only if the turn now belongs to another seat; once
    // it has ended, nobody's turn can be shortened.
    if (state != nullptr && !state->IsEnded()) {
        return state->CurrentSeat != online->MySeat();
    }
    return true;
}

// Closes the live action, with the state the tanks should now match. atEnd is true when playback
// ran out by itself and false when the next action cut in.
void FeelDirector::FinishAction(const BattleState* shown, bool atEnd) {
    // Read before anything is reset. An action without effects counts as complete, as 0 >= 0.
    bool complete = _presented >= _total;
    _actionLive = false;
    ResetTiming();
    Threats.Clear();
    _hits.clear();
    // After a cut-short playback its callouts and numbers would hang over the next scene, so they
    // go at once; after a complete one they stay and run out through their own ticks.
    if (!complete) {
        Callouts.Clear();
        Popper.Clear();
    }
    ResetAllPoses();
    RefreshPoses(shown);
    BattleSession* session = Session();
    if (atEnd && session != nullptr && session->IsOver()) {
        CelebrateWinners(session->State().get());
    }
}

void FeelDirector::OnPresented(const EffectEvent& e) {
    if (!_actionLive) {
        return;
    }
    ++_presented;
    // The cursor steps on each event of a live action, even those no branch below handles, because
    // skipping one could give later events the wrong source.
    int src = _cursor.Step(e);
    float now = static_cast<float>(Time::UnscaledNow());
    const std::string_view kind = e.Kind.has_value() ? std::string_view(*e.Kind) : std::string_view();
    if (kind == EffectKinds::Fired) {
        bool heavy = WeaponStyles::Get(e.Detail.value_or("")).Heavy;
        FiredJuice(e.Seat, heavy);
        // One firing vibration per action, however many shots it fires, and only for a seat played
        // on this device.
        if (!_hapticFired && IsLocalSeat(e.Seat)) {
            HapticFeedback::Fire(heavy);
            _hapticFired = true;
        }
        Say(e.Seat, QuipTrigger::Fire);
    } else if (kind == EffectKinds::Exploded) {
        OnExploded(e);
    } else if (kind == EffectKinds::TankDamaged) {
        OnDamaged(e, src, now);
    } else if (kind == EffectKinds::TankEliminated) {
        OnEliminated(e, src, now);
    } else if (kind == EffectKinds::TankFell) {
        OnFell(e, now);
    } else if (kind == EffectKinds::Glided) {
        // The drop is the start layer minus the end layer: gliding from layer 9 to layer 4 gives
        // 5. Without both cells there is no drop to work out.
        if (e.Cell.has_value() && e.ToCell.has_value()) {
            AddLanding(e.Seat, e.Cell->Layer - e.ToCell->Layer, true, 0.9f, false);
        }
    } else if (kind == EffectKinds::CellRemoved || kind == EffectKinds::CellMoved) {
        // Lost cells only add weight to an impact of the same frame; by themselves they never
        // cause a grade.
        ++_bCells;
    } else if (kind == EffectKinds::ShieldRaised) {
        if (InSeats(e.Seat)) {
            _shield[static_cast<size_t>(e.Seat)] = e.Amount;
        }
    } else if (kind == EffectKinds::ShieldAbsorbed) {
        OnShieldAbsorbed(e, now);
    } else if (kind == EffectKinds::DisasterInteraction) {
        OnCombo(e, now);
    }
    // Runs after the branches, so a callout appears once the hit points, shields and other
    // reactions of its event are up to date.
    FireHits(e);
}

void FeelDirector::FireHits(const EffectEvent& e) {
    // Taken out before any is shown: a push may not see the list half-walked.
    for (size_t i = 0; i < _hits.size();) {
        // Compares addresses, not contents, so two events with equal values still release only
        // their own callouts. It works only while the world presents the action's own event
        // objects and not copies.
        if (_hits[i].Trigger != &e) {
            ++i;
            continue;
        }
        CalloutHit hit = _hits[i];
        // The index stays put after the erase, since the next hit has moved into this place.
        _hits.erase(_hits.begin() + static_cast<std::ptrdiff_t>(i));
        if (hit.Kind == CalloutKind::CloseLanding && InSeats(hit.Seat)) {
            // A close landing is held for its seat instead of being pushed now. The step is raised
            // to at least 1 because 0 in this array means that none is waiting.
            _closeLanding[static_cast<size_t>(hit.Seat)] = std::max(hit.Step, 1);
        } else {
            Push(hit.Kind, hit.Seat, hit.Step);
        }
    }
}

void FeelDirector::NameSeats() {
    BattleSession* session = Session();
    const BattleState* state = session != nullptr ? session->State().get() : nullptr;
    // Remembered before the early return below, so Update does not try again each frame when there
    // is no state to name.
    _namesVersion = Loc::Version();
    _names.clear();
    if (session == nullptr || state == nullptr) {
        return;
    }
    int n = std::min(static_cast<int>(state->Tanks.size()), MaxSeats);
    IBattleDriver* driver = session->Driver();
    for (int i = 0; i < n; ++i) {
        // A driver's names are players' own: the callouts and feeds show them as written, never as markup.
        std::string name = driver != nullptr ? LiteralText::Of(driver->SeatName(i)) : std::string();
        // An empty driver name falls back to the localized seat name, so each listed seat gets an
        // entry and the index stays equal to the seat.
        _names.push_back(!name.empty() ? std::move(name) : Texts::SeatName(i, session->IsAiSeat(i)));
    }
}

void FeelDirector::Push(CalloutKind kind, int seat, int step) {
    tarvik::Color color = kind == CalloutKind::NatureKill ? DamagePopper::NatureColor : Lighten(ColorOf(seat), 0.2f);
    // The finale, and the special seat -2, show the finale line in place of a single player's
    // name.
    std::string name = kind == CalloutKind::Finale || seat == -2 ? FinaleLine() : NameOf(seat);
    Callouts.Push(kind, CalloutTexts::Title(kind, step), CalloutTexts::Sub(kind, step, name), color,
                  ComboRules::Priority(kind));
    FeelSignals::RaiseCallout(kind, seat, step);
}

void FeelDirector::Say(int seat, QuipTrigger trigger) {
    // The bound is the list of names, not MaxSeats, so seats without a tank in the battle stay
    // silent, as does nature.
    if (seat < 0 || seat >= static_cast<int>(_names.size())) {
        return;
    }
    bool ai = IsAi(seat);
    bool spoke = Quips.Say(seat, ai, trigger, _version, _turn, HpOf(seat), Anchor(seat), ColorOf(seat),
                           static_cast<float>(Time::UnscaledNow()));
    // The signal goes out only for a winning line that a computer player really spoke; Quips may
    // decline to speak.
    if (trigger == QuipTrigger::Win && spoke && ai) {
        FeelSignals::RaisePersonaQuote(seat);
    }
}

// --- Per frame ---

void FeelDirector::Update() {
    BattleWorld* world = World();
    BattleSession* session = Session();
    if (world == nullptr || session == nullptr) {
        return;
    }
    if (_namesVersion != Loc::Version()) {
        // The callouts name the computer players by their personas in the language now chosen.
        NameSeats();
    }
    float now = static_cast<float>(Time::UnscaledNow());
    float dt = Time::UnscaledDelta();
    float scale = 1.0f;
    if (_actionLive) {
        // Playback has stopped, so the action ends here. FinishAction clears the live flag, which
        // is why it is tested again below; the scale then stays at 1 for this frame.
        if (!world->IsPlaying()) {
            FinishAction(session->State().get(), true);
        }
        if (_actionLive) {
            UpdateTelegraph(now);
            // Kill cam and landings run on scaled time, while the feeds and screen effects below
            // run on unscaled time and so keep their pace through slow motion.
            float scaledDt = Time::Delta();
            UpdateKillCam(scaledDt, now);
            UpdateLandings(scaledDt);
            // The kill cam wins over fast-forward; the two scales are not multiplied.
            scale = _killCam ? _killCamScale : _ffScale;
        }
    }
    world->ReplayScale = scale;
    FeelSignals::SetReplayScale(scale);
    Callouts.Tick(now);
    KillFeed.Prune(now);
    Popper.Tick(now);
    Quips.Tick(now);
    ScreenFx.Tick(dt);
}

void FeelDirector::LateUpdate() {
    FlushBucket();
}

// Merges all impacts of one frame into a single grade, so three shells landing together shake the
// camera once, by their joint score, and not three times.
void FeelDirector::FlushBucket() {
    if (_bBlast || _bKills > 0 || _bDirect) {
        ApplyGrade(ImpactGrader::Grade(ImpactGrader::Score(_bCells, _bDamage, _bRadius, _bFall, _bKills)), _bPos,
                   _bDirect);
    }
    // Cleared even when nothing was graded: cells lost in a frame without a blast, kill or direct
    // hit are not carried into the next one.
    _bBlast = false;
    _bDirect = false;
    _bRadius = 0;
    _bCells = 0;
    _bDamage = 0;
    _bFall = 0;
    _bKills = 0;
}

void FeelDirector::ApplyGrade(int grade, glm::vec3 pos, bool direct) {
    float s = FeelSettings::Strength();
    float now = static_cast<float>(Time::UnscaledNow());
    BattleWorld* world = World();
    if (world != nullptr && world->Rig() != nullptr) {
        // Higher grades also shake for longer: grade 1 passes 0.35 and grade 4 passes 0.65.
        world->Rig()->Shake(s * ImpactGrader::ShakeOf(grade), static_cast<float>(grade) * 0.1f + 0.25f);
    }
    GrantHitStop(s * ImpactGrader::HitStopOf(grade, direct), now);
    float p = s * ImpactGrader::PunchOf(grade, direct);
    CameraPunch* punch = Punch();
    if (p != 0.0f && punch != nullptr && FxQuality::CameraShake) {
        punch->Punch(p, grade <= 3 ? 0.35f : 0.70f);
    }
    // The strength setting may exceed 1 for shake and punch, but the vignette is capped, so it
    // adds 0.5 at most for grade 3 and 0.7 above that.
    float v = std::min(s, 1.0f);
    if (grade == 3) {
        ScreenFx.AddVignette(0.5f * v);
    } else if (grade >= 4) {
        ScreenFx.AddVignette(0.7f * v);
        ScreenFx.AddFlash(FxQuality::FlashScale() * 0.45f, now);
    }
    FeelSignals::RaiseImpactGraded(grade, pos);
}

void FeelDirector::GrantHitStop(float seconds, float now) {
    // Cuts the request to what is left of the action's budget: with 0.04 seconds left, a request
    // for 0.1 gets 0.04. Once the budget is spent the result is zero or less and the test below
    // drops it.
    float h = std::min(seconds, ImpactGrader::MaxHitStopPerAction - _hitStopSpent);
    BattleWorld* world = World();
    if (h > 0.005f && _slowOk && world != nullptr) {
        _hitStopSpent += h;
        // The later end wins, so a short stop never shortens a longer one already running.
        world->HitStopUntil = std::max(world->HitStopUntil, now + h);
    }
}

// --- Seat helpers ---

bool FeelDirector::IsLocalSeat(int seat) const {
    BattleSession* session = Session();
    if (seat < 0 || session == nullptr) {
        return false;
    }
    if (session->Driver() != nullptr) {
        // Online, only the player's own seat while the player still plays; any other driver has none.
        const auto* online = dynamic_cast<const IRemoteBattle*>(session->Driver());
        return online != nullptr && online->HasClient() && !online->Spectating() && seat == online->MySeat();
    }
    // Without a driver, the battle is played on this device and each seat not run by the computer
    // is local, so several can be.
    return !session->IsAiSeat(seat);
}

bool FeelDirector::IsAi(int seat) const {
    BattleSession* session = Session();
    // False for every seat when a driver is present, even if the session lists it as a computer
    // seat.
    return session != nullptr && session->Driver() == nullptr && session->IsAiSeat(seat);
}

bool FeelDirector::Allies(int a, int b) const {
    BattleSession* session = Session();
    // A seat is not its own ally here, so self-inflicted damage is not taken for friendly fire.
    if (a == b || session == nullptr || session->State() == nullptr) {
        return false;
    }
    return session->State()->AreAllies(a, b);
}

std::string FeelDirector::NameOf(int seat) const {
    if (seat < 0) {
        return Loc::T("award.ui.the_sky");
    }
    if (seat < static_cast<int>(_names.size())) {
        return _names[static_cast<size_t>(seat)];
    }
    // A seat beyond the named ones still gets a generic player name, so callers need no check of
    // their own.
    return Texts::SeatName(seat, false);
}

tarvik::Color FeelDirector::ColorOf(int seat) const {
    if (seat < 0) {
        return DamagePopper::NatureColor;
    }
    if (seat < static_cast<int>(_colors.size())) {
        return _colors[static_cast<size_t>(seat)];
    }
    return SeatColors::Seat(seat);
}

glm::vec3 FeelDirector::Anchor(int seat) const {
    BattleWorld* world = World();
    TankView* view = world != nullptr ? world->Tank(seat) : nullptr;
    // Falls back to the world origin when the seat has no tank view, so a caller cannot tell that
    // case from a real anchor there.
    return view != nullptr ? view->TagAnchor() : glm::vec3(0.0f);
}

}  // namespace tarvik
