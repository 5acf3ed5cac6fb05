/*
 * Connects the feel signals to the sound and music directors while subscribed. Each handler picks
 * a sound, its place and its strength from the signal's arguments; positions are looked up in the
 * router's current world at that moment. The three referenced objects are not owned and must
 * outlive this one. Purchase and shop-open times are also recorded for readers outside.
 */
#include "client/services/audio/feel_link.h"

#include <algorithm>

#include "client/services/audio/music_director.h"
#include "client/services/audio/sfx_director.h"
#include "client/services/audio/sfx_id.h"
#include "client/services/audio/sfx_router.h"
#include "client/services/audio/sfx_synth.h"
#include "client/services/feel/callout_kind.h"
#include "client/services/feel/feel_signals.h"
#include "client/world/camera/camera_rig.h"
#include "client/world/scene/battle_world.h"
#include "client/world/scene/world_space.h"
#include "client/world/terrain/tank_view.h"
#include "host/app/time.h"

namespace tarvik {
namespace {

// Prices from which a purchase rings heavier.
constexpr int BigPrice = 600;
constexpr float ChuteDelay = 0.25f;

// Unscaled time, so slow motion doesn't stretch intervals measured from these stamps.
float Now() {
    return static_cast<float>(Time::UnscaledNow());
}

}  // namespace

FeelLink::FeelLink(SfxDirector& sfx, MusicDirector& music, SfxRouter& router)
    : _sfx(sfx), _music(music), _router(router) {}

FeelLink::~FeelLink() {
    // The handlers capture this object, so they must be gone before it is.
    Unsubscribe();
}

void FeelLink::Subscribe() {
    // A second call would replace live subscriptions in the same slots, so it does nothing until
    // Unsubscribe has run.
    if (_subscribed) {
        return;
    }
    _subscribed = true;
    _subs[0] = FeelSignals::ImpactGraded().Subscribe([this](int grade, glm::vec3 pos) { OnGraded(grade, pos); });
    _subs[1] =
        FeelSignals::Callout().Subscribe([this](CalloutKind kind, int seat, int step) { OnCallout(kind, seat, step); });
    _subs[2] = FeelSignals::ThreatStarted().Subscribe([this](int seat, CellKey cell) { OnThreat(seat, cell); });
    _subs[3] = FeelSignals::NearMiss().Subscribe([this](int seat, CellKey cell) { OnNearMiss(seat, cell); });
    _subs[4] = FeelSignals::KillCam().Subscribe([this](bool on) { OnKillCam(on); });
    _subs[5] = FeelSignals::TankFall().Subscribe(
        [this](int seat, int layers, bool chute) { OnTankFall(seat, layers, chute); });
    _subs[6] = FeelSignals::TankLanded().Subscribe(
        [this](int seat, int layers, bool chute) { OnTankLanded(seat, layers, chute); });
    _subs[7] = FeelSignals::AwardCardShown().Subscribe([this](int index, bool mvp) { OnAward(index, mvp); });
    _subs[8] = FeelSignals::ShopBought().Subscribe([this](int seat, int price) { OnBought(seat, price); });
    _subs[9] = FeelSignals::ShopDenied().Subscribe([this](int seat, int price) { OnDenied(seat, price); });
    // The last of the eleven slots; another signal needs a larger array in the header.
    _subs[10] = FeelSignals::ShopOpened().Subscribe([this](int seat) { OnShopOpened(seat); });
}

void FeelLink::Unsubscribe() {
    for (Subscription& sub : _subs) {
        sub.Reset();
    }
    // Lets Subscribe attach the handlers again.
    _subscribed = false;
}

glm::vec3 FeelLink::TankPos(int seat) const {
    const BattleWorld* world = _router.World();
    if (world == nullptr) {
        return glm::vec3(0.0f);
    }
    if (const TankView* tank = world->Tank(seat)) {
        return tank->Center();
    }
    // A seat without a tank still gets a place the player is looking at, so its sound isn't lost
    // at the far origin.
    if (const CameraRig* rig = world->Rig()) {
        return rig->Focus();
    }
    return glm::vec3(0.0f);
}

glm::vec3 FeelLink::CellPos(CellKey cell) const {
    const BattleWorld* world = _router.World();
    return world != nullptr ? WorldSpace::CellCenter(world->Layout(), cell) : glm::vec3(0.0f);
}

void FeelLink::OnGraded(int grade, glm::vec3 pos) {
    // Grade 3 sounds from the impact and grade 4 or above plays unpositioned, never both. The
    // music hears of every grade, including those without an extra sound here.
    if (grade == 3) {
        _sfx.Play(SfxId::SubG3, pos, 1.0f, 1.0f, 1.0f, 0.0f);
    } else if (grade >= 4) {
        _sfx.Play2D(SfxId::DroneG4, 1.0f, 1.0f, 0.0f);
    }
    _music.OnGraded(grade, Now());
}

void FeelLink::OnCallout(CalloutKind kind, int /*seat*/, int step) {
    // Near misses have their own signal and chime, so a sting here would double them.
    if (kind == CalloutKind::None || kind == CalloutKind::NearMiss) {
        return;
    }
    // Steps beyond 7 repeat the highest one, and negative steps use the first.
    _music.PlaySting(SfxId::StingCallout, std::clamp(step, 0, 7));
}

void FeelLink::OnThreat(int /*seat*/, CellKey cell) {
    _sfx.Play(SfxId::LockBeep, CellPos(cell), 1.0f, 1.12f, 0.5f, 0.0f);
}

void FeelLink::OnNearMiss(int seat, CellKey /*cell*/) {
    _sfx.Play(SfxId::Chime, TankPos(seat), 1.0f, SfxSynth::Semitones(-5.0f), 0.6f, 0.0f);
}

void FeelLink::OnKillCam(bool on) {
    // The flag is cleared before the restore, so the music director already sees the kill cam as
    // over when it runs.
    _music.KillCam = on;
    if (!on) {
        _music.RestoreInstantly();
    }
}

void FeelLink::OnTankFall(int seat, int /*layers*/, bool chute) {
    if (chute) {
        // Falls without a chute make no sound here; their landing still does.
        _sfx.Play(SfxId::ChutePop, TankPos(seat), 1.0f, 1.0f, 1.0f, ChuteDelay);
    }
}

void FeelLink::OnTankLanded(int seat, int layers, bool chute) {
    // Two layers or fewer give 1, five give 2.5. There is no upper limit at this point.
    const float intensity = std::max(1.0f, static_cast<float>(layers) * 0.5f);
    _sfx.Play(SfxId::LandThud, TankPos(seat), intensity, chute ? 1.1f : 1.0f, chute ? 0.6f : 1.0f, 0.0f);
}

void FeelLink::OnAward(int index, bool mvp) {
    // Step 5 is kept for the MVP card; other cards stop at 4 however many there are.
    _music.PlaySting(SfxId::StingAward, mvp ? 5 : std::clamp(index, 0, 4));
}

void FeelLink::OnBought(int /*seat*/, int price) {
    LastShopBought = Now();
    // The limit itself counts as big: 600 rings lower and stronger, 599 does not.
    const bool big = price >= BigPrice;
    _sfx.Play2D(SfxId::ShopCoins, big ? 0.94f : 1.0f, big ? 1.2f : 1.0f, 0.0f);
}

void FeelLink::OnDenied(int /*seat*/, int /*price*/) {
    _sfx.Play2D(SfxId::ShopDenied, 1.0f, 1.0f, 0.0f);
}

void FeelLink::OnShopOpened(int /*seat*/) {
    LastShopOpened = Now();
    _music.PlaySting(SfxId::StingShop, 0);
}

}  // namespace tarvik
