/*
 * Polls the battle and the shop once a frame and sounds a cue when something differs from what was
 * remembered before. Update first plays a motif note that has come due, forgets the old battle's
 * values when the battle changes, then runs UpdateBattle and UpdateShop. Turn and end cues wait
 * until the world has finished its playback, while the countdown ticks do not wait.
 */
#include "client/app/audio/battle_cues.h"

#include <cmath>

#include "client/app/battle/battle_controller.h"
#include "client/app/game_app.h"
#include "client/match/match_set.h"
#include "client/match/session/battle_session.h"
#include "client/services/audio/feel_link.h"
#include "client/services/audio/music_director.h"
#include "client/services/audio/sfx_director.h"
#include "client/services/audio/sfx_id.h"
#include "client/services/audio/sfx_synth.h"
#include "client/world/scene/battle_world.h"
#include "core/battle/economy/set_economy.h"
#include "core/battle/state/battle_state.h"
#include "host/app/time.h"

namespace tarvik {
namespace {

// The last seconds of a human turn tick.
constexpr int TickSeconds = 5;
// Seconds between the two notes of an AI turn's motif.
constexpr float MotifGap = 0.13f;
// A shop opening or a purchase this soon after its signal was already sounded by the feel link.
constexpr float ShopOpenedGrace = 0.5f;
constexpr float ShopBoughtGrace = 0.3f;

template <class T>
bool SameObject(const std::weak_ptr<T>& seen, const std::shared_ptr<T>& now) {
    // Compared by owner: the weak handle keeps the old control block, so a new battle can never share it.
    return !seen.owner_before(now) && !now.owner_before(seen);
}

}  // namespace

BattleCues::BattleCues(SfxDirector& sfx, MusicDirector& music, FeelLink& feel)
    : _sfx(sfx), _music(music), _feel(feel) {}

// The double remainder is needed because % keeps the sign in C++: seat -1 gives -1, then 7, then
// 7, while seat 9 gives 1.
int BattleCues::MotifRow(int seat) {
    return ((seat % 8) + 8) % 8;
}

void BattleCues::Update(GameApp* app, const std::shared_ptr<BattleController>& battle) {
    const auto now = static_cast<float>(Time::UnscaledNow());
    if (_secondNoteAt > 0.0f && now >= _secondNoteAt) {
        _sfx.Play2D(SfxId::Chime, _secondNotePitch, 0.8f, 0.0f);
        _secondNoteAt = -1.0f;
    }
    // With the memory cleared to -1, the first turn shown of a new battle counts as a change and
    // is chimed.
    if (!SameObject(_battle, battle)) {
        _battle = battle;
        _endPlayed = false;
        _lastTick = -1;
        _turnNo = -1;
        _seat = -1;
    }
    // Cleared each frame, so a battle without a running clock cannot leave an old value for the
    // music.
    _secondsLeft = -1.0f;
    if (battle != nullptr) {
        UpdateBattle(app, *battle, now);
    }
    UpdateShop(app, now);
}

void BattleCues::UpdateBattle(GameApp* app, BattleController& battle, float now) {
    float left = 0.0f;
    float total = 0.0f;
    if (battle.TryGetTurnTime(left, total)) {
        _secondsLeft = left;
        // Rounded up, so 4.2 seconds left counts as 5. Each whole second sounds once because
        // _lastTick remembers it; 2 and 1 are pitched up, and 1 has its own sound.
        const int s = static_cast<int>(std::ceil(left));
        if (s <= TickSeconds && left > 0.0f && s != _lastTick) {
            _sfx.Play2D(s < 2 ? SfxId::TickFinal : SfxId::Tick, s < 3 ? 1.06f : 1.0f, 1.0f, 0.0f);
            _lastTick = s;
        }
        // Re-arms the countdown: if a turn ended just after its tick at 5, the next turn's tick at
        // 5 would otherwise be taken as already played.
        if (s > TickSeconds) {
            _lastTick = -1;
        }
    }
    const BattleWorld* world = battle.World();
    const bool busy = world == nullptr || world->IsPlaying() || battle.Hud().IsReplaying();
    if (battle.Session().IsOver()) {
        // While playback runs nothing is marked as played, so the sting is tried again each frame
        // and sounds once on the first idle one.
        if (busy || _endPlayed) {
            return;
        }
        _endPlayed = true;
        const MatchSet* match = app != nullptr ? app->Match() : nullptr;
        const bool setWon = match != nullptr && match->IsSet() && match->RoundNo >= match->Rounds();
        _music.PlaySting(setWon ? SfxId::StingSetWon : SfxId::StingRoundWon, 0);
        return;
    }
    // The new turn is not remembered yet either, so its chime is only delayed until playback ends.
    if (busy) {
        return;
    }
    const std::shared_ptr<const BattleState> shown = battle.Shown();
    if (shown == nullptr || (shown->TurnNo == _turnNo && shown->CurrentSeat == _seat)) {
        return;
    }
    _turnNo = shown->TurnNo;
    _seat = shown->CurrentSeat;
    if (battle.Session().IsHumanTurn()) {
        _sfx.Play2D(SfxId::YourTurn, 1.0f, 1.0f, 0.0f);
        return;
    }
    // Seat 2 plays 4 semitones now and 12 semitones 0.13 seconds later, from the check at the top
    // of Update.
    const int row = MotifRow(_seat);
    _sfx.Play2D(SfxId::Chime, SfxSynth::Semitones(static_cast<float>(SeatNotes[row][0])), 0.8f, 0.0f);
    _secondNoteAt = now + MotifGap;
    _secondNotePitch = SfxSynth::Semitones(static_cast<float>(SeatNotes[row][1]));
}

void BattleCues::UpdateShop(GameApp* app, float now) {
    const MatchSet* match = app != nullptr ? app->Match() : nullptr;
    const SetEconomy* economy = match != nullptr ? match->Economy() : nullptr;
    // Without a shop the sum is forgotten, so the next shop's first total is not compared with the
    // last one's.
    if (app == nullptr || app->Shop() == nullptr || economy == nullptr) {
        _shopOpen = false;
        _credits = -1;
        return;
    }
    if (!_shopOpen && now - _feel.LastShopOpened > ShopOpenedGrace) {
        _music.PlaySting(SfxId::StingShop, 0);
    }
    _shopOpen = true;
    long long sum = 0;
    for (const SeatWallet& wallet : economy->Wallets()) {
        sum += wallet.Credits;
    }
    // Only a falling total over all wallets counts as a purchase; income just moves the remembered
    // sum.
    if (_credits >= 0 && sum < _credits && now - _feel.LastShopBought > ShopBoughtGrace) {
        _sfx.Play2D(SfxId::ShopCoins, 1.0f, 1.0f, 0.0f);
    }
    _credits = sum;
}

}  // namespace tarvik
